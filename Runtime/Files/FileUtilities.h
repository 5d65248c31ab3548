// Path-level file functions: existence, whole-file reads and writes, directories, flags and listings.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"

/// Listed paths in byte order, without duplicates.
using FilePathSet = std::set<std::string>;

bool DirectoryExistsAtPath(const char* path);
bool FileExistsAtPath(const char* path);
bool IsAbsoluteFilePath(const char* path);
LabelledString MakeAbsolutePath(const char* path);
/// Lists `path` (not recursive) into `paths`; false when the listing failed.
bool GetFolderContentsAtPath(const char* path, uint32_t filterFlags, FilePathSet& paths);
/// The whole file into `text`; false (text emptied) on a short or failed read, false (text kept) when the
/// file cannot be opened.
bool ReadStringFromFile(std::string& text, const char* path);
/// Creates or truncates `path` and writes the buffer; true only when every byte was written.
bool WriteBytesToFile(const void* data, uint64_t size, const char* path);
/// One read of `size` bytes at `position`; the read's success.
bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size);
bool DeletePathRecursive(const char* path);
/// True when the path is (or becomes) a directory; a failed creation is printed on the console.
bool CreateDirectoryAtPath(const char* path);
uint64_t GetFileLength(const char* path);
bool SetPathFlags(const char* path, uint32_t mask, uint32_t values);
bool PathExists(const char* path);
bool IsPathLocked(const char* path);
