// The managed class generator: reads one declaration file per managed image and writes the C++ header
// (structs, layout checks, slot numbers) and source (registration) for it.
//
//   QuarnManagedClassGenerator <declarations> <source root> <header out> <source out>
//
// Imports are found relative to the declaration file; every file's generated header is included by its path
// below the source root with ".h" in place of ".decl". An import that declares the same image is a part of
// this file: its types, includes and instances are emitted here, and its own imports are followed. An import
// of another image brings that image's parts too, so all of its types are known by name.
#include <algorithm>
#include <cstdio>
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

std::string Directory(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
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
        if (!ReadFile(partPath, text) || !mcg::ParseDeclarations(partPath, text, part, error))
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
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s <declarations> <source root> <header out> <source out>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string root = argv[2];
    std::string text, error;
    if (!ReadFile(path, text))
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
    input.headerInclude = HeaderInclude(path, root);
    // Same-image parts are merged into `file`; their imports join the list as it is walked.
    std::vector<std::pair<std::string, std::string>> pending; // (directory, name)
    for (const std::string& name : file.imports)
        pending.emplace_back(Directory(path), name);
    for (size_t next = 0; next < pending.size(); ++next)
    {
        const std::string importPath = pending[next].first + "/" + pending[next].second;
        std::string importText;
        if (!ReadFile(importPath, importText))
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
    if (!mcg::EmitImage(input, header, source, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!WriteIfChanged(argv[3], header) || !WriteIfChanged(argv[4], source))
    {
        std::fprintf(stderr, "%s: the output cannot be written\n", path.c_str());
        return 1;
    }
    return 0;
}
