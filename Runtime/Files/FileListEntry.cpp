// FileListEntry: path storage and the listing filter rules every handler applies.
#include "Runtime/Files/FileListEntry.h"

#include <cstring>
#include <strings.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

bool FileListEntry::SetPath(const char* text)
{
    path[0] = '\0';
    if (text == nullptr)
        return false;
    size_t length = strnlen(text, kFilePathCapacity);
    if (length > kMaxFilePathLength)
    {
        ErrorString(FormatString("Directory listing: path is longer than %d characters and is skipped: '%.100s...'",
                                 int(kMaxFilePathLength), text));
        return false;
    }
    std::memcpy(path, text, length);
    path[length] = '\0';
    return true;
}

static bool EndsWithNoCase(const char* text, size_t length, const char* suffix)
{
    size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && strcasecmp(text + length - suffixLength, suffix) == 0;
}

bool IsFileListEntryFiltered(const FileListEntry& entry, uint32_t filterFlags)
{
    if (filterFlags == 0)
        return false;
    if (entry.isDirectory)
    {
        if ((filterFlags & kFileListSkipHiddenDirectories) && entry.isHidden)
            return true;
        if ((filterFlags & kFileListSkipVisibleDirectories) && !entry.isHidden)
            return true;
    }
    else
    {
        if ((filterFlags & kFileListSkipHiddenFiles) && entry.isHidden)
            return true;
        if ((filterFlags & kFileListSkipVisibleFiles) && !entry.isHidden)
            return true;
    }

    const char* name = std::strrchr(entry.path, '/');
    name = name != nullptr ? name + 1 : entry.path;
    size_t length = std::strlen(name);
    if (filterFlags & kFileListSkipJunk)
    {
        if (name[0] == '.' || strcasecmp(name, "cvs") == 0 || (length != 0 && name[length - 1] == '~'))
            return true;
    }
    if ((filterFlags & kFileListSkipTempFiles) && !entry.isDirectory && EndsWithNoCase(name, length, ".tmp"))
        return true;
    return false;
}

bool AppendFileListEntry(FileList& list, const char* path, bool isDirectory, FileTime time)
{
    FileListEntry entry{};
    if (!entry.SetPath(path))
        return false;
    entry.isDirectory = isDirectory;
    entry.modificationTime = time;
    return list.push_back(entry);
}
