// Mount names of bundle archives and the check of names taken from bundles.
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"

#include <cstring>

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

LabelledString GetArchiveMountName(const char* path)
{
    if (path == nullptr)
        return LabelledString();
    // Case-sensitive prefix tests. The whole path becomes the folder name here, so "CAB-12" gives
    // "CAB-12/".
    if (StartsWith(path, "CustomAssetBundle") || StartsWith(path, "CAB"))
    {
        LabelledString name = path;
        name += "/";
        return name;
    }
    if (StartsWith(path, "BuildPlayer"))
    {
        // Only the file name without its extension is kept, so "BuildPlayer-Main.assets" mounts as
        // "BuildPlayer-Main/".
        LabelledString name = StripFileExtension(GetFileNameFromPath(path));
        name += "/";
        return name;
    }
    // With an empty name, GetArchiveMountPath returns the bare "archive:/".
    return LabelledString();
}

LabelledString GetArchiveMountPath(const char* path)
{
    LabelledString mount = "archive:/";
    mount += GetArchiveMountName(path);
    return mount;
}

bool IsSafeArchiveName(const char* name, size_t length)
{
    if (name == nullptr || length == 0 || name[0] == '/')
        return false;
    size_t componentStart = 0;
    // Runs one step past the last byte so that the end closes the final component just as a '/'
    // does. For "a/..", i = 4 closes the component that starts at 2 with length 2, which is
    // refused; "a/" ends in an empty component and is refused too. The i < length test keeps
    // name[length] from being read.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length)
        {
            const char c = name[i];
            if (c == '\0' || c == '\\' || c == ':')
                return false;
            if (c != '/')
                continue;
        }
        const size_t componentLength = i - componentStart;
        const char* component = name + componentStart;
        if (componentLength == 0 || (componentLength == 1 && component[0] == '.') ||
            (componentLength == 2 && component[0] == '.' && component[1] == '.'))
            return false;
        componentStart = i + 1;
    }
    return true;
}
