// Directory and file helpers over the file system's entries, so they work in every mounted file system.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

/// When the path exists: whether it is a directory. Else creates it as a directory.
bool CreateDirectoryIfMissing(const char* path);
/// When the path exists: whether it is not a directory. Else creates an empty file.
bool CreateFileIfMissing(const char* path);
/// Deletes the path when it exists (directory contents too when `recursive`); false when it does not exist.
bool DeleteIfExists(const char* path, bool recursive);
/// Creates the directory and any missing parents. True for an empty path or an existing directory.
bool CreateDirectoryRecursive(const char* path);
/// Makes a directory named `basePath` + 32 random hexadecimal digits, trying up to `attempts` times.
/// The new path, or empty when every attempt failed (each failure is logged as a warning).
LabelledString CreateTemporaryCacheDirectory(const char* basePath, int attempts);
/// The text "Shared".
LabelledString GetSharedDataFolder();
/// The shell's documents folder when it is known and exists or can be created; else empty.
LabelledString GetDocumentsFolder();
