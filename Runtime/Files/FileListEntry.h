// FileListEntry: one result of a directory listing, and the listing filter shared by every handler.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/FileTime.h"
#include "Runtime/Files/FileTypes.h"

/// Listing filter flags (Enumerate's last argument; 0 keeps everything).
enum FileListFilter : uint32_t
{
    kFileListSkipHiddenFiles = 0x02,
    kFileListSkipHiddenDirectories = 0x04,
    kFileListSkipVisibleFiles = 0x08,
    kFileListSkipVisibleDirectories = 0x10,
    kFileListSkipJunk = 0x20,     ///< names beginning with ".", "cvs" in any case, names ending with "~"
    kFileListSkipTempFiles = 0x40, ///< files whose name ends with ".tmp" in any case
};

struct FileListEntry
{
    char path[kFilePathCapacity];
    FileTime modificationTime;
    bool isDirectory;
    bool isSymbolicLink;
    bool isHidden;

    /// Stores `text` as the path. A text longer than kMaxFilePathLength is refused: false, path left empty.
    bool SetPath(const char* text);
};

/// A listing: grows by doubling from 1, label "DynamicArray".
using FileList = dynamic_array<FileListEntry>;

/// True when `filterFlags` drop this entry (a dropped directory is also not descended into).
bool IsFileListEntryFiltered(const FileListEntry& entry, uint32_t filterFlags);

/// Appends a zeroed entry with the given path, directory flag and time; false when the path is too long or
/// the list cannot grow (nothing is appended then).
bool AppendFileListEntry(FileList& list, const char* path, bool isDirectory, FileTime time = FileTime());
