// Path-level file functions, each over a FileEntry for its path.
#include "Runtime/Files/FileUtilities.h"

#include <new>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileListEntry.h"
#include "Runtime/Files/FileSystem.h"

bool DirectoryExistsAtPath(const char* path)
{
    FileEntry entry(GetFileSystem().ToAbsolutePath(path).c_str());
    return entry.DirectoryExists();
}

bool FileExistsAtPath(const char* path)
{
    // One query: asking "is it a directory" and then "does it exist" reads a directory created in between
    // as a file.
    FileEntry entry(GetFileSystem().ToAbsolutePath(path).c_str());
    return entry.GetKind() == kFileEntryFile;
}

bool IsAbsoluteFilePath(const char* path)
{
    return GetFileSystem().IsAbsolutePath(path);
}

LabelledString MakeAbsolutePath(const char* path)
{
    return GetFileSystem().ToAbsolutePath(path);
}

bool GetFolderContentsAtPath(const char* path, uint32_t filterFlags, FilePathSet& paths)
{
    FileList list;
    bool listed = GetFileSystem().Enumerate(path, list, false, filterFlags);
    for (const FileListEntry& item : list)
        paths.insert(item.path);
    // A listing that failed is reported as such, not as an empty folder.
    return listed;
}

bool ReadStringFromFile(std::string& text, const char* path)
{
    FileEntry entry(path);
    uint64_t size = entry.Size();
    FileAccessor file;
    if (!file.Open(entry, kFileOpenRead))
        return false;
    // An empty file reads as an empty string; reading 0 bytes would look like a failed read.
    if (size == 0)
    {
        text.clear();
        return file.Close();
    }
    if (size > text.max_size())
    {
        ErrorString(FormatString("ReadStringFromFile: '%s' is too large to read into memory", entry.GetPath()));
        text.clear();
        file.Close();
        return false;
    }
    try
    {
        text.resize(size_t(size));
    }
    catch (const std::bad_alloc&)
    {
        ErrorString(FormatString("ReadStringFromFile: no memory for the %llu bytes of '%s'",
                                 static_cast<unsigned long long>(size), entry.GetPath()));
        text.clear();
        file.Close();
        return false;
    }
    uint64_t bytesRead = 0;
    bool read = file.Read(size, text.data(), bytesRead);
    file.Close();
    if (!read || bytesRead != size)
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, uint64_t size, const char* path)
{
    FileAccessor file;
    if (!file.Open(path, kFileOpenWrite))
        return false;
    uint64_t bytesWritten = 0;
    bool written = size == 0 || file.Write(size, data, bytesWritten);
    // Closing flushes buffered bytes: a failed close loses data just like a short write.
    bool closed = file.Close();
    return written && bytesWritten == size && closed;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor file;
    if (!file.Open(path, kFileOpenRead))
        return false;
    uint64_t bytesRead = 0;
    bool read = file.ReadAt(position, size, buffer, bytesRead);
    file.Close();
    // A short read would leave part of the caller's buffer unfilled.
    return read && bytesRead == size;
}

bool DeletePathRecursive(const char* path)
{
    return GetFileSystem().Delete(path, true);
}

bool CreateDirectoryAtPath(const char* path)
{
    LabelledString absolute = GetFileSystem().ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(), GetFileSystem().GetLastErrorText().c_str());
    return false;
}

uint64_t GetFileLength(const char* path)
{
    FileEntry entry(path);
    return entry.Size();
}

bool SetPathFlags(const char* path, uint32_t mask, uint32_t values)
{
    FileEntry entry(path);
    return entry.SetFlags(mask, values);
}

bool PathExists(const char* path)
{
    FileEntry entry(path);
    return entry.Exists();
}

bool IsPathLocked(const char* path)
{
    FileEntry entry(path);
    return entry.IsLocked();
}
