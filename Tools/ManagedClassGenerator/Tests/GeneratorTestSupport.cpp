#include "Tools/ManagedClassGenerator/Tests/GeneratorTestSupport.h"

#include "Tools/ManagedClassGenerator/Emitter.h"
#include "Tools/ManagedClassGenerator/Parser.h"

namespace mcg_tests
{
Generated Generate(const std::string& text, const std::vector<std::string>& imports)
{
    Generated out;
    mcg::DeclarationFile file;
    if (!mcg::ParseDeclarations("Test.decl", text, file, out.error))
        return out;
    std::vector<mcg::DeclarationFile> imported(imports.size());
    mcg::EmitInput input;
    input.file = &file;
    input.headerInclude = "Test.h";
    for (size_t i = 0; i < imports.size(); ++i)
    {
        const std::string path = "Import" + std::to_string(i) + ".decl";
        if (!mcg::ParseDeclarations(path, imports[i], imported[i], out.error))
            return out;
        input.imports.push_back(&imported[i]);
        input.importHeaders.push_back("Import" + std::to_string(i) + ".h");
    }
    std::vector<std::string> parts;
    out.ok = mcg::EmitImage(input, out.header, out.source, parts, out.error);
    return out;
}

std::string Block(const std::string& text, const std::string& first, const std::string& last)
{
    size_t start = text.find("\n" + first);
    if (start == std::string::npos)
        return "";
    ++start;
    const size_t end = text.find("\n" + last + "\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + last.size() + 1 - start);
}

std::string LinesWith(const std::string& text, const std::string& needle)
{
    std::string lines;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(needle) != std::string::npos)
            lines += line.substr(line.find_first_not_of(' ')) + "\n";
        start = end + 1;
    }
    return lines;
}
} // namespace mcg_tests
