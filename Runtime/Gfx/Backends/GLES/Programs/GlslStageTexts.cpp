/*
 * Turns one combined GLSL text into per-stage texts and adjusts fragment texts by plain string
 * search, without parsing GLSL. Cutting comes first and yields trimmed texts; the precision and
 * cube-lookup helpers then work on a single stage text. No state is kept between calls.
 */
#include "Runtime/Gfx/Backends/GLES/Programs/GlslStageTexts.h"

#include "Runtime/Gfx/Core/Programs/ExtractDefineBlock.h"

namespace
{
std::string Trim(const std::string& text)
{
    const char* const blanks = " \n\t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

void CutGlslStages(const std::string& source, std::string texts[6])
{
    // What one cut leaves outside its block is the input of the next, so after five passes `rest`
    // holds just the text shared by the stages.
    std::string rest = source;
    std::string remainder;
    const char* const names[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    std::string blocks[5];
    for (int i = 0; i < 5; ++i)
    {
        remainder.clear(); // the cutter appends what stays outside the blocks
        blocks[i] = ExtractDefineBlock(names[i], rest, &remainder);
        rest.swap(remainder);
    }
    texts[0].clear();
    texts[1] = Trim(rest + blocks[0]);
    texts[2] = Trim(rest + blocks[1]);
    // A block of at most two characters, such as a lone line end, gets no shared text and trims to
    // empty, so an absent stage does not look like a real one.
    texts[3] = Trim(blocks[2].size() > 2 ? rest + blocks[2] : blocks[2]);
    // The cut order differs from the stage numbers: block 3 is DOMAIN and goes to slot 5, block 4
    // is HULL and goes to slot 4.
    texts[5] = Trim(blocks[3].size() > 2 ? rest + blocks[3] : blocks[3]);
    texts[4] = Trim(blocks[4].size() > 2 ? rest + blocks[4] : blocks[4]);
}

std::string AddDefaultFragmentPrecision(const std::string& text, bool highp)
{
    if (text.find("precision highp float") != std::string::npos ||
        text.find("precision mediump float") != std::string::npos)
        return text;
    // The head ends after the last leading directive line (white space before a directive belongs to it).
    size_t head = 0;
    size_t scan = 0;
    while (true)
    {
        while (scan < text.size() && (text[scan] == ' ' || text[scan] == '\t' || text[scan] == '\n' ||
                                      text[scan] == '\r'))
            ++scan;
        if (scan >= text.size() || text[scan] != '#')
            break;
        const size_t end = text.find('\n', scan);
        // For "#version 100\nvoid main()" head becomes 13, so the precision line lands after
        // #version, which GLSL requires to come first.
        head = scan = end == std::string::npos ? text.size() : end + 1;
    }
    std::string result = text.substr(0, head);
    if (!result.empty() && result.back() != '\n')
        result += '\n';
    result += highp ? "precision highp float;\n" : "precision mediump float;\n";
    result += text.substr(head);
    return result;
}

bool RewriteCubeLodLookups(std::string& text)
{
    bool found = false;
    for (size_t at = text.find("textureCube"); at != std::string::npos; at = text.find("textureCube", at + 1))
    {
        const size_t suffix = at + 11;
        // Both replacements swap three characters for three, so offsets stay valid while the
        // search goes on.
        if (text.compare(suffix, 6, "LodEXT") == 0)
            text.replace(suffix + 3, 3, "   "), found = true;
        else if (text.compare(suffix, 7, "GradEXT") == 0)
            text.replace(suffix + 4, 3, "ARB"), found = true;
    }
    return found;
}
