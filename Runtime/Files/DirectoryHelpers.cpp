// Directory and file helpers over the file system's entries.
#include "Runtime/Files/DirectoryHelpers.h"

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/UniqueIdentifier.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"

bool CreateDirectoryIfMissing(const char* path)
{
    FileEntry entry;
    if (!entry.Set(path))
        return false;
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.CreateDirectory();
}

bool CreateFileIfMissing(const char* path)
{
    FileEntry entry;
    if (!entry.Set(path))
        return false;
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeleteIfExists(const char* path, bool recursive)
{
    FileEntry entry;
    if (!entry.Set(path) || !entry.Exists())
        return false;
    return entry.Delete(recursive);
}

namespace
{
/// Creates one directory. Another thread or process may create the same one at the same moment, so a
/// failed creation still succeeds when the directory exists afterwards.
bool CreateDirectoryOrFindIt(const char* path)
{
    FileEntry entry;
    if (!entry.Set(path))
        return false;
    return entry.CreateDirectory() || DirectoryExistsAtPath(path);
}
} // namespace

bool CreateDirectoryRecursive(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return true;
    const LabelledString absolute = GetFileSystem().ToAbsolutePath(path);
    if (DirectoryExistsAtPath(absolute.c_str()))
        return true;

    const LabelledString parent = ParentPath(path);
    // A file in the way makes the creation fail and is no directory either: no separate look for it, which
    // another thread's creation of the same directory could fool between its two steps.
    if (DirectoryExistsAtPath(parent.c_str()))
        return CreateDirectoryOrFindIt(path);
    if (parent.empty())
        return true;
    // ParentPath of the root is the root: a root that is not a directory cannot be created.
    if (parent == path)
        return false;
    if (!CreateDirectoryRecursive(parent.c_str()))
        return false;
    return CreateDirectoryOrFindIt(path);
}

LabelledString CreateTemporaryCacheDirectory(const char* basePath, int attempts)
{
    const LabelledString base(basePath != nullptr ? basePath : "");
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const LabelledString path = base + MakeUniqueIdentifierString().c_str();
        FileEntry entry;
        if (entry.Set(path.c_str()) && entry.Exists())
        {
            WarningString(FormatString("Temporary cache directory '%s' exists", path.c_str()));
            continue;
        }
        if (entry.GetHandler() == nullptr || !entry.CreateDirectory())
        {
            WarningString(FormatString("Failed to create temporary cache directory '%s'", path.c_str()));
            continue;
        }
        return path;
    }
    return LabelledString();
}

LabelledString GetSharedDataFolder()
{
    return LabelledString("Shared");
}

LabelledString GetDocumentsFolder()
{
    const char* documents = QuarnGetDocumentsPath();
    if (documents == nullptr || documents[0] == '\0')
        return LabelledString();
    if (!DirectoryExistsAtPath(documents) && !CreateDirectoryRecursive(documents))
        return LabelledString();
    return LabelledString(documents);
}
