// The managed class generator: reads one declaration file per managed image and writes the C++ header
// (structs, layout checks, slot numbers) and source (registration) for it.
//
//   QuarnManagedClassGenerator <declarations> <source root> <header out> <source out>
//       [--depfile <file>] [--part <family declarations> <source out>]...
//
// Imports are found relative to the declaration file; every file's generated header is included by its path
// below the source root with ".h" in place of ".decl". An import that declares the same image is a part of
// this file: its types, includes and instances are emitted here, and its own imports are followed. An import
// of another image brings that image's parts too, so all of its types are known by name.
//
// A family given with --part has its registration written to a source of its own, so that no translation
// unit holds the whole image; families without one are registered in the image's source. --depfile writes
// the declaration files read (every import, followed), so the build regenerates the image when any changes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/Emitter.h"
#include "Tools/ManagedClassGenerator/Parser.h"

namespace
{
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

/// Writes the text unless the file holds it already, so unchanged output does not rebuild its users.
bool WriteIfChanged(const std::string& path, const std::string& text)
{
    std::string existing;
    if (ReadFile(path, existing) && existing == text)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

/// Every declaration file read, for the depfile.
std::vector<std::string> gInputs;

bool ReadInput(const std::string& path, std::string& text)
{
    if (!ReadFile(path, text))
        return false;
    gInputs.push_back(std::filesystem::path(path).lexically_normal().string());
    return true;
}

/// "<output>: <input> ..." with spaces escaped, as make and ninja read it.
bool WriteDepfile(const std::string& path, const std::string& output)
{
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text)
        {
            if (c == ' ' || c == '#')
                out.push_back('\\');
            else if (c == '$')
                out.push_back('$');
            out.push_back(c);
        }
        return out;
    };
    std::string text = escaped(output) + ":";
    for (const std::string& input : gInputs)
        text += " \\\n  " + escaped(input);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << "\n";
    return static_cast<bool>(out);
}

std::string NormalPath(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

/// The fill function's name of a family part: its path beside the root, ".decl" dropped, as one identifier.
std::string PartName(const std::string& partPath, const std::string& rootPath)
{
    std::string relative =
        std::filesystem::path(partPath).lexically_normal().lexically_relative(std::filesystem::path(rootPath).parent_path()).string();
    const size_t dot = relative.rfind('.');
    if (dot != std::string::npos)
        relative.resize(dot);
    for (char& c : relative)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return relative;
}

std::string Directory(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

/// The path below the root (a path outside it as it is given), normalized.
std::string BelowRoot(const std::string& path, const std::string& root)
{
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    const std::filesystem::path relative = normal.lexically_relative(std::filesystem::path(root).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return normal.string();
    return relative.string();
}

std::string HeaderInclude(const std::string& path, const std::string& root)
{
    std::string relative = path;
    const std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
    if (relative.compare(0, prefix.size(), prefix) == 0)
        relative = relative.substr(prefix.size());
    const size_t dot = relative.rfind('.');
    return (dot == std::string::npos ? relative : relative.substr(0, dot)) + ".h";
}
/// Merges into `imported` (read from `importPath`) the types and instances of the files of its own image that
/// it imports, followed through their imports; false with the message printed when one cannot be read.
bool MergeImageParts(const std::string& importPath, mcg::DeclarationFile& imported)
{
    std::vector<std::pair<std::string, std::string>> parts; // (directory, name)
    for (const std::string& name : imported.imports)
        parts.emplace_back(Directory(importPath), name);
    for (size_t next = 0; next < parts.size(); ++next)
    {
        const std::string partPath = parts[next].first + "/" + parts[next].second;
        std::string text, error;
        mcg::DeclarationFile part;
        if (!ReadInput(partPath, text) || !mcg::ParseDeclarations(partPath, text, part, error))
        {
            std::fprintf(stderr, "%s: the import %s cannot be read %s\n", importPath.c_str(), partPath.c_str(), error.c_str());
            return false;
        }
        if (part.imageName != imported.imageName)
            continue;
        const std::string directory = Directory(partPath);
        for (const std::string& name : part.imports)
            if (std::find(parts.begin(), parts.end(), std::make_pair(directory, name)) == parts.end())
                parts.emplace_back(directory, name);
        imported.types.insert(imported.types.end(), part.types.begin(), part.types.end());
        imported.instantiations.insert(imported.instantiations.end(), part.instantiations.begin(),
                                       part.instantiations.end());
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: %s <declarations> <source root> <header out> <source out> [--depfile <file>] "
                        "[--part <family declarations> <source out>]...\n";
    if (argc < 5)
    {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string root = argv[2];
    std::string depfile;
    std::vector<std::string> partDeclarations, partOutputs;
    for (int i = 5; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (option == "--part" && i + 2 < argc)
        {
            partDeclarations.push_back(NormalPath(argv[i + 1]));
            partOutputs.push_back(argv[i + 2]);
            i += 2;
        }
        else
        {
            std::fprintf(stderr, usage, argv[0]);
            return 2;
        }
    }
    std::string text, error;
    if (!ReadInput(path, text))
    {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    mcg::DeclarationFile file;
    if (!mcg::ParseDeclarations(path, text, file, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<mcg::DeclarationFile>> imports;
    mcg::EmitInput input;
    input.file = &file;
    input.sourcePath = BelowRoot(path, root);
    input.headerInclude = HeaderInclude(path, root);
    for (const std::string& partPath : partDeclarations)
        input.partNames.push_back(PartName(partPath, path));
    // Same-image parts are merged into `file`; their imports join the list as it is walked.
    std::vector<std::pair<std::string, std::string>> pending; // (directory, name)
    for (const std::string& name : file.imports)
        pending.emplace_back(Directory(path), name);
    for (size_t next = 0; next < pending.size(); ++next)
    {
        const std::string importPath = pending[next].first + "/" + pending[next].second;
        std::string importText;
        if (!ReadInput(importPath, importText))
        {
            std::fprintf(stderr, "%s: the import %s cannot be read\n", path.c_str(), importPath.c_str());
            return 1;
        }
        imports.push_back(std::make_unique<mcg::DeclarationFile>());
        if (!mcg::ParseDeclarations(importPath, importText, *imports.back(), error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        mcg::DeclarationFile& imported = *imports.back();
        if (imported.imageName == file.imageName)
        {
            const std::string directory = Directory(importPath);
            for (const std::string& name : imported.imports)
                if (std::find(pending.begin(), pending.end(), std::make_pair(directory, name)) == pending.end())
                    pending.emplace_back(directory, name);
            const auto found = std::find(partDeclarations.begin(), partDeclarations.end(), NormalPath(importPath));
            const int part = found == partDeclarations.end() ? -1 : static_cast<int>(found - partDeclarations.begin());
            for (mcg::TypeDecl& type : imported.types)
                type.part = part;
            for (mcg::Instantiation& instantiation : imported.instantiations)
                instantiation.part = part;
            file.includes.insert(file.includes.end(), imported.includes.begin(), imported.includes.end());
            file.types.insert(file.types.end(), imported.types.begin(), imported.types.end());
            file.instantiations.insert(file.instantiations.end(), imported.instantiations.begin(),
                                       imported.instantiations.end());
            continue;
        }
        if (!MergeImageParts(importPath, imported))
            return 1;
        input.imports.push_back(imports.back().get());
        input.importHeaders.push_back(HeaderInclude(importPath, root));
    }
    std::string header, source;
    std::vector<std::string> parts;
    if (!mcg::EmitImage(input, header, source, parts, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bool written = WriteIfChanged(argv[3], header) && WriteIfChanged(argv[4], source);
    for (size_t i = 0; i < parts.size() && written; ++i)
        written = WriteIfChanged(partOutputs[i], parts[i]);
    if (written && !depfile.empty())
        written = WriteDepfile(depfile, argv[3]);
    if (!written)
    {
        std::fprintf(stderr, "%s: the output cannot be written\n", path.c_str());
        return 1;
    }
    return 0;
}
