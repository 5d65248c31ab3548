/*
 * Builds a shader's program blob in two passes over its text. The text is first scanned for
 * sub-program blocks, and an index counting from 0 is written into each one while its API name is
 * kept at the same position in a list. The rewritten text is then parsed, and the index that comes
 * back on each parsed program selects both the API name that gives its type and the record it is
 * serialized into. The result stands only if every block filled exactly one record. Compression is
 * a separate step on the finished blob.
 */
#include "Tools/DataBuilder/ShaderProgramBlob.h"

#include <cctype>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Tools/BinaryShaderWriter/BinaryShaderWriter.h"

namespace
{
/// Renderer code of the device that keeps every sub-program (none).
constexpr int32_t kRendererNone = 4;

bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Only the text is upper-cased, so `word` must be given in capitals. The lengths are compared
// first, which keeps a longer identifier that merely starts with the word from matching.
bool EqualsIgnoringCase(const std::string& text, size_t begin, size_t end, const char* word)
{
    if (end - begin != std::strlen(word))
        return false;
    for (size_t i = begin; i < end; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i - begin])
            return false;
    return true;
}

/// Moves `pos` past white space and comments; false when a comment does not end.
bool SkipSpace(const std::string& text, size_t& pos)
{
    while (pos < text.size())
    {
        if (std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        else if (text.compare(pos, 2, "//") == 0)
            pos = std::min(text.find('\n', pos), text.size());
        else if (text.compare(pos, 2, "/*") == 0)
        {
            const size_t close = text.find("*/", pos + 2);
            if (close == std::string::npos)
                return false;
            pos = close + 2;
        }
        else
            return true;
    }
    return true;
}

/// Copies `text` into `out`, inserting the index entries; the API name of each block in `apis`.
bool InsertProgramIndices(const std::string& text, std::string& out, std::vector<std::string>& apis, std::string& error)
{
    // `copied` marks how much of the text is already in `out`. It moves only when an entry is
    // inserted, so everything between two entries is copied over unchanged.
    out.clear();
    size_t pos = 0;
    size_t copied = 0;
    while (pos < text.size())
    {
        const size_t start = pos;
        // A comment that does not end stops the scan without an error here; the rest of the text
        // is still copied below and the parser gets to judge it.
        if (!SkipSpace(text, pos))
            break;
        if (pos != start || pos >= text.size())
            continue;
        const char c = text[pos];
        if (c == '"')
        {
            // Quoted strings are stepped over whole, so the word inside a name or inside inline
            // GLSL does not count as a block.
            const size_t close = text.find('"', pos + 1);
            pos = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        if (!IsIdentifierStart(c))
        {
            ++pos;
            continue;
        }
        // The identifier is consumed as a whole, so a longer name such as "MySubProgram" is not
        // taken for the block's keyword.
        const size_t wordEnd = [&] {
            size_t end = pos;
            while (end < text.size() && IsIdentifierPart(text[end]))
                ++end;
            return end;
        }();
        const bool isBlock = EqualsIgnoringCase(text, pos, wordEnd, "SUBPROGRAM");
        pos = wordEnd;
        if (!isBlock)
            continue;
        // SubProgram "<api>" {
        if (!SkipSpace(text, pos) || pos >= text.size() || text[pos] != '"')
        {
            error = "a sub-program block has no API name";
            return false;
        }
        const size_t close = text.find('"', pos + 1);
        if (close == std::string::npos)
        {
            error = "a sub-program block's API name does not end";
            return false;
        }
        apis.push_back(text.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        if (!SkipSpace(text, pos) || pos >= text.size() || text[pos] != '{')
        {
            error = "a sub-program block does not open";
            return false;
        }
        ++pos;
        // The entry goes directly behind the brace. The API name was pushed just before, so the
        // first block gets " GpuProgramIndex 0" and the second 1, matching their places in `apis`.
        out.append(text, copied, pos - copied);
        out += " GpuProgramIndex " + std::to_string(apis.size() - 1);
        copied = pos;
    }
    out.append(text, copied, std::string::npos);
    return true;
}
} // namespace

int32_t GpuProgramTypeForApi(const std::string& api)
{
    size_t begin = 0;
    size_t end = api.size();
    while (begin < end && api[begin] == ' ')
        ++begin;
    while (end > begin && api[end - 1] == ' ')
        --end;
    // Only spaces at the ends are cut: "gles3 " becomes "gles3" and gives 4, while "gles31"
    // matches neither word and gives 0.
    const std::string word = api.substr(begin, end - begin);
    if (word == "gles3")
        return 4;
    if (word == "gles")
        return 5;
    return 0;
}

bool BuildShaderProgramBlob(const std::string& text, ShaderProgramBlob& out, std::string& error)
{
    std::vector<std::string> apis;
    if (!InsertProgramIndices(text, out.text, apis, error))
        return false;

    ShaderErrors errors;
    Lumenkit::ParsedShader* tree =
        Lumenkit::ParseShaderText(out.text.data(), out.text.size(), kRendererNone, errors);
    if (tree == nullptr || errors.HasErrors())
    {
        error = errors.GetRecords().empty() ? "it does not parse" : errors.GetRecords().begin()->message.c_str();
        Lumenkit::DestroyParsedShader(tree);
        return false;
    }
    out.name = tree->name.c_str();

    // One record and one flag for each block, both addressed by the index that was written into
    // the text.
    std::vector<std::vector<uint8_t>> records(apis.size());
    std::vector<bool> written(apis.size(), false);
    bool matched = true;
    for (const Lumenkit::ParsedSubShader* subShader : tree->subShaders)
        for (const Lumenkit::ParserBasePass* base : subShader->passes)
        {
            if (base->kind != Lumenkit::kParserPassNormal)
                continue;
            const auto* pass = static_cast<const Lumenkit::ParserPass*>(base);
            for (const Lumenkit::ParsedProgramList* list : pass->programs)
                for (size_t i = 0; list != nullptr && i < list->size(); ++i)
                {
                    ParsedSubProgram& program = *(*list)[i];
                    // The cast through unsigned turns a negative index into a huge one, -1 into
                    // 4294967295, so the range check below rejects it together with indices past
                    // the end.
                    const size_t index = size_t(uint32_t(program.binaryIndex));
                    if (index >= apis.size() || written[index] || GpuProgramTypeForApi(apis[index]) == 0)
                    {
                        matched = false;
                        continue;
                    }
                    // The type has to be set before the program is written, as inline text gives
                    // the parser none.
                    program.programType = GpuProgramTypeForApi(apis[index]);
                    WriteBinarySubProgram(program, records[index]);
                    written[index] = true;
                }
        }
    Lumenkit::DestroyParsedShader(tree);
    // A block whose program never turned up in the tree leaves its flag false, and that fails the
    // build as well.
    for (size_t i = 0; i < apis.size() && matched; ++i)
        matched = written[i];
    if (!matched)
    {
        error = "a sub-program block names no GLSL API or does not match its record";
        return false;
    }
    out.blob = apis.empty() ? std::vector<uint8_t>() : WriteBinaryShaderBlob(records);
    return true;
}

std::vector<uint8_t> CompressShaderProgramBlob(const std::vector<uint8_t>& blob)
{
    if (blob.empty())
        return {};
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    if (compressor == nullptr)
        return {};
    // The buffer starts at the compressor's worst case; `size` goes in as that capacity and
    // afterwards gives the length to keep. A failed compression returns an empty vector, as an
    // empty blob does.
    std::vector<uint8_t> out(compressor->GetMaxCompressedSize(blob.size()));
    size_t size = out.size();
    const bool compressed = compressor->Compress(blob.data(), blob.size(), out.data(), size, 1);
    QuarnDelete(compressor, kMemTempAlloc);
    out.resize(compressed ? size : 0);
    return out;
}
