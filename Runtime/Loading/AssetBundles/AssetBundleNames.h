// The names a bundle archive brings along: the folder its files mount under ("archive:/" and a name taken
// from the archive's first file) and the check that keeps every name taken from a bundle inside that folder.
#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/LabelledString.h"

/// The mount folder name of an archive whose first file has this path: the path and "/" for "CustomAssetBundle"
/// and "CAB" prefixes, the file name without extension and "/" for "BuildPlayer", else empty (case-sensitive).
LabelledString GetArchiveMountName(const char* path);
/// "archive:/" followed by the mount name.
LabelledString GetArchiveMountPath(const char* path);

/// Whether a name taken from a bundle (the first file's path, a directory entry's path, a streamed scene's
/// name) keeps every path built from it under "archive:/": not empty, not absolute, no empty, "." or ".."
/// component, and no "\\", ":" or NUL. `length` counts the stored bytes, so an embedded NUL is seen.
bool IsSafeArchiveName(const char* name, size_t length);
inline bool IsSafeArchiveName(const LabelledString& name)
{
    return IsSafeArchiveName(name.data(), name.size());
}
