// FileObjectIDMap: creating look-ups, reverse look-ups and the preallocated range.
#include "Runtime/Serialize/PersistentManager/FileObjectIDMap.h"

#include <cinttypes>
#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Hands out instance IDs in steps of 2 and keeps two ordered maps as mirrors of each other, so an
// insertion or removal has to touch both. One file at a time can have an active range instead,
// whose IDs are computed from the local ID and entered in neither map; look-ups test the range
// before they search the maps. Single IDs and ranges both advance m_HighestID, which keeps them
// apart. The class takes no lock of its own, so callers must serialize access.
constexpr int64_t kLargestInstanceID = std::numeric_limits<int32_t>::max();
}

bool FileObjectIDMap::InRange(int32_t fileIndex, int64_t localID) const
{
    // Compared as a local ID, not as start + 2 x ID: a file's path ID may be any 64-bit value, and twice a
    // large one overflows.
    return m_RangeFile != -1 && m_RangeFile == fileIndex && localID >= 0 &&
           localID <= (int64_t(m_RangeEnd) - int64_t(m_RangeStart)) / 2;
}

InstanceID FileObjectIDMap::GetOrCreate(int32_t fileIndex, int64_t localID)
{
    if (fileIndex == -1)
        return 0;
    // ActivateRange checked that every ID of the file's range fits.
    if (InRange(fileIndex, localID))
        return InstanceID(int64_t(m_RangeStart) + 2 * localID);
    const FileObjectKey key{fileIndex, localID};
    auto found = m_KeyToID.find(key);
    if (found != m_KeyToID.end())
        return found->second;
    // The sum is formed in 64 bits because it could overflow an int32. From 2147483644 the next ID
    // 2147483646 still fits; from there the following one would not, and the request fails.
    if (int64_t(m_HighestID) + 2 > kLargestInstanceID)
    {
        ErrorString(FormatString("No instance ID is left for object %" PRId64 " of file index %d.", localID,
                                 fileIndex));
        return 0;
    }
    m_HighestID += 2;
    m_KeyToID.emplace(key, m_HighestID);
    m_IDToKey.emplace(m_HighestID, key);
    return m_HighestID;
}

InstanceID FileObjectIDMap::Find(int32_t fileIndex, int64_t localID) const
{
    if (InRange(fileIndex, localID))
        return InstanceID(int64_t(m_RangeStart) + 2 * localID);
    auto found = m_KeyToID.find(FileObjectKey{fileIndex, localID});
    return found != m_KeyToID.end() ? found->second : 0;
}

bool FileObjectIDMap::FindKey(InstanceID id, FileObjectKey& key) const
{
    if (m_RangeFile != -1 && m_RangeStart <= id && id <= m_RangeEnd)
    {
        key = FileObjectKey{m_RangeFile, int64_t(id - m_RangeStart) / 2};
        return true;
    }
    auto found = m_IDToKey.find(id);
    if (found == m_IDToKey.end())
    {
        key = FileObjectKey{-1, 0};
        return false;
    }
    key = found->second;
    return true;
}

void FileObjectIDMap::Remove(InstanceID id)
{
    auto found = m_IDToKey.find(id);
    if (found == m_IDToKey.end())
        return;
    // The key map goes first: found->second is the key and lives in the node that the next line
    // frees.
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

void FileObjectIDMap::RemoveFile(int32_t fileIndex)
{
    // Keys sort by file index and then by local ID, so the smallest local ID leads to the start of
    // the file's contiguous run.
    auto first = m_KeyToID.lower_bound(FileObjectKey{fileIndex, std::numeric_limits<int64_t>::min()});
    auto it = first;
    for (; it != m_KeyToID.end() && it->first.serializedFileIndex == fileIndex; ++it)
        m_IDToKey.erase(it->second);
    m_KeyToID.erase(first, it);
}

void FileObjectIDMap::Clear()
{
    m_KeyToID.clear();
    m_IDToKey.clear();
}

bool FileObjectIDMap::ActivateRange(int32_t fileIndex, int64_t largestLocalID)
{
    // With a highest ID of 100 and a largest local ID of 4, the range runs from 102 to 110, local
    // ID 3 becomes 108, and the next single ID is 112. The bound on largestLocalID is tested
    // before it is doubled, so the doubling cannot overflow.
    const int64_t start = int64_t(m_HighestID) + 2;
    // Every ID of the range, start + 2 x local ID, must be an int32: a wrapped ID would collide.
    if (largestLocalID < 0 || largestLocalID > kLargestInstanceID || start + 2 * largestLocalID > kLargestInstanceID)
    {
        ErrorString(FormatString("The objects of file index %d cannot be given instance IDs: local ID %" PRId64
                                 " does not fit in the instance-ID range.",
                                 fileIndex, largestLocalID));
        return false;
    }
    m_RangeStart = InstanceID(start);
    m_RangeEnd = InstanceID(start + 2 * largestLocalID);
    m_HighestID = m_RangeEnd;
    m_RangeFile = fileIndex;
    return true;
}

void FileObjectIDMap::ClearRange()
{
    // m_HighestID stays at the end of the old range, so its IDs are not handed out a second time.
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
}
