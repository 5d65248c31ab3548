// PersistentManager: which paths read from a file may be opened as external references. A file names the
// files it refers to, so a crafted file could otherwise make the player open any file of the machine.
#include <string_view>
#include <vector>

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
constexpr std::string_view kArchivePrefix = "archive:/";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

/// Appends the components of `path` to `components`, resolving "." and ".."; false when a ".." climbs
/// above the first component already present (`floor`).
bool AppendComponents(std::string_view path, std::vector<std::string_view>& components, size_t floor)
{
    size_t i = 0;
    while (i < path.size())
    {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        size_t end = i;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view part = path.substr(i, end - i);
        i = end;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (components.size() <= floor)
                return false;
            components.pop_back();
            continue;
        }
        components.push_back(part);
    }
    return true;
}
} // namespace

bool PersistentManager::IsExternalPathAllowed(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return true;
    // The built-in resource files and every remapped path are the engine's own.
    if (StrICmp(path, "library/quarn default resources") == 0 || StrICmp(path, "library/quarn editor resources") == 0)
        return true;
    for (const PathPair& remap : m_Remaps)
        if (StrICmp(remap.first.c_str(), path) == 0)
            return true;

    const std::string_view text(path);
    std::vector<std::string_view> components;
    if (text.substr(0, kArchivePrefix.size()) == kArchivePrefix)
        return AppendComponents(text.substr(kArchivePrefix.size()), components, 0);
    if (text[0] == '~')
        return false;

    // Relative paths are based on the data folder, the file system's current directory.
    const LabelledString dataFolder = GetFileSystem().GetCurrentDirectory();
    if (!AppendComponents(dataFolder.c_str(), components, 0))
        return false;
    const size_t floor = components.size();
    if (IsSeparator(text[0]) || GetFileSystem().IsAbsolutePath(path))
    {
        // An absolute path must name a place inside the data folder.
        std::vector<std::string_view> target;
        if (!AppendComponents(text, target, 0) || target.size() <= floor || dataFolder.empty() ||
            !IsSeparator(dataFolder.c_str()[0]) || !IsSeparator(text[0]))
            return false;
        for (size_t i = 0; i < floor; ++i)
            if (target[i] != components[i])
                return false;
        return true;
    }
    return AppendComponents(text, components, floor);
}
