// SerializedFileSlot: the persistent manager's record of one file index: the open file, the objects
// destroyed from it and the outcome of the last attempt to open it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class SerializedFile;

/// Load results of a slot.
enum SerializedFileLoadResult : int32_t
{
    kSerializedFileLoadSuccess = 0,
    /// The file's format version is newer than this player reads.
    kSerializedFileLoadNewerVersion = 1,
    /// Any other failure to read the file.
    kSerializedFileLoadFailed = -1,
    /// No file exists at the path.
    kSerializedFileLoadMissing = -2,
};

struct SerializedFileSlot
{
    /// The open file (the slot holds one reference), null while closed.
    SerializedFile* file = nullptr;
    /// Local IDs of objects destroyed from this file (never loaded from it again); null when none.
    dynamic_array<int64_t>* destroyed = nullptr;
    int32_t loadResult = kSerializedFileLoadSuccess;
    /// Set once a reference of the wrong class met in this file has been logged; cleared when it closes.
    bool mistypedReferenceReported = false;

    /// True when `localID` is in the destroyed list.
    bool IsDestroyed(int64_t localID) const;
    /// Appends `localID` to the destroyed list, creating it.
    void RecordDestroyed(int64_t localID);
    /// Frees the destroyed list.
    void FreeDestroyed();
    /// Releases the file and clears the pointer.
    void CloseFile();
};
