// FileObjectIDMap: the two-way mapping between (file index, local ID) keys and the positive even
// InstanceIDs the persistent manager hands out, with the preallocated range of whole-file loads.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

/// An object of a serialized file: its file index and its local ID in that file.
struct FileObjectKey
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    friend bool operator<(const FileObjectKey& a, const FileObjectKey& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
    friend bool operator==(const FileObjectKey& a, const FileObjectKey& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
};

class FileObjectIDMap
{
public:
    using KeyToID = std::map<FileObjectKey, InstanceID, std::less<FileObjectKey>,
                             stl_allocator<std::pair<const FileObjectKey, InstanceID>, kMemSerialization>>;
    using IDToKey = std::map<InstanceID, FileObjectKey, std::less<InstanceID>,
                             stl_allocator<std::pair<const InstanceID, FileObjectKey>, kMemSerialization>>;

    /// The ID of (fileIndex, localID), created when new; 0 for file index -1 and for an ID that cannot be
    /// handed out (logged).
    InstanceID GetOrCreate(int32_t fileIndex, int64_t localID);
    /// The ID of an existing mapping, 0 when none; the preallocated range counts.
    InstanceID Find(int32_t fileIndex, int64_t localID) const;
    /// False and (-1, 0) when the ID is not mapped.
    bool FindKey(InstanceID id, FileObjectKey& key) const;
    /// Removes the ID from both maps; an unmapped ID is ignored.
    void Remove(InstanceID id);
    /// Removes every mapping of a file index.
    void RemoveFile(int32_t fileIndex);
    void Clear();

    /// Activates the range of a whole-file load whose largest local ID is `largestLocalID`; false (nothing
    /// changed, logged) when the range cannot be expressed in instance IDs.
    bool ActivateRange(int32_t fileIndex, int64_t largestLocalID);
    void ClearRange();
    InstanceID GetRangeStart() const { return m_RangeStart; }
    bool IsRangeActive() const { return m_RangeFile != -1; }

    InstanceID GetHighestID() const { return m_HighestID; }
    void SetHighestID(InstanceID id) { m_HighestID = id; }

    const KeyToID& GetKeyToID() const { return m_KeyToID; }
    const IDToKey& GetIDToKey() const { return m_IDToKey; }

private:
    /// Whether (fileIndex, localID) lies in the active range.
    bool InRange(int32_t fileIndex, int64_t localID) const;

    KeyToID m_KeyToID;
    IDToKey m_IDToKey;
    InstanceID m_HighestID = 0;
    InstanceID m_RangeStart = 0;
    InstanceID m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
};
