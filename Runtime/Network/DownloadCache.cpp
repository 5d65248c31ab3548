// The download cache's folders, entry names, the move of an entry into place, entry headers, sizes, the
// entries in use and the freeing of space.
#include "Runtime/Network/DownloadCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Platform/Shell/Digests.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileHandle.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/SafeMove.h"

namespace
{
/// Attempts at a unique temporary folder name.
constexpr int kTempFolderAttempts = 100;

// A hash of zero bytes counts as no hash, so GetEntryName leaves it out of the digested text.
bool IsZero(const Hash128& hash)
{
    for (uint8_t byte : hash.bytes)
        if (byte != 0)
            return false;
    return true;
}
} // namespace

LabelledString GetDownloadCacheFolder()
{
    const char* caches = QuarnGetCachesPath();
    // A null and an empty caches path both give the empty string, which callers test before
    // joining anything to it.
    if (caches == nullptr || caches[0] == '\0')
        return LabelledString();
    return JoinPath(caches, "QuarnCache");
}

DownloadCache::DownloadCache(const char* name) : m_Name(name != nullptr ? name : "")
{
    const LabelledString root = GetDownloadCacheFolder();
    if (root.empty())
        return;
    // "Temp" lies beside the named cache folders rather than inside one, so the sweep does not
    // depend on m_Name. A failed removal only warns, and the cache still opens.
    const LabelledString temp = JoinPath(root, "Temp");
    if (DirectoryExistsAtPath(temp.c_str()) && !DeletePathRecursive(temp.c_str()))
        WarningString(FormatString("Couldn't remove the temporary cache folder '%s'.", temp.c_str()));
}

LabelledString DownloadCache::GetFolderPath(const char* relativeName, bool create) const
{
    const LabelledString root = GetDownloadCacheFolder();
    if (root.empty())
        return LabelledString();
    // For the cache named "Shared" and the name "entry" this is QuarnCache/Shared/entry under the
    // caches folder. Without `create` the path is returned whether or not it exists on disk.
    const LabelledString path = JoinPath(JoinPath(root, m_Name), relativeName != nullptr ? relativeName : "");
    if (create && !CreateDirectoryRecursive(path.c_str()))
        return LabelledString();
    return path;
}

LabelledString DownloadCache::GetTempFolderPath() const
{
    const LabelledString root = GetDownloadCacheFolder();
    const LabelledString temp = root.empty() ? LabelledString() : JoinPath(root, "Temp");
    if (temp.empty() || !CreateDirectoryRecursive(temp.c_str()))
    {
        ErrorString("Failed to get Caching Temp directory!");
        return LabelledString();
    }
    // The unique part is appended to the base text: end it with the separator so the folder lies inside.
    LabelledString base = temp;
    base += "/";
    return CreateTemporaryCacheDirectory(base.c_str(), kTempFolderAttempts);
}

bool DownloadCache::MoveFolder(const char* from, const char* to) const
{
    if (from == nullptr || to == nullptr)
        return false;
    FileEntry source(from);
    FileEntry destination(to);
    // Refusing here keeps a finished entry as it was, and the source folder stays where it is for
    // the caller to deal with.
    if (destination.Exists())
    {
        ErrorString(FormatString("Unable to move cache folder '%s' to '%s': destination exists", from, to));
        return false;
    }
    if (!MoveEntry(source, destination, 0))
    {
        ErrorString(FormatString("Unable to move cache folder '%s' to '%s': error code - %d", from, to,
                                 int(source.GetError())));
        return false;
    }
    // The first argument selects the flag and the second gives its new value, so 0 clears it.
    destination.SetFlags(kFileFlagDontBackup, 0);
    return true;
}

LabelledString DownloadCache::GetEntryName(const char* url, const Hash128& hash) const
{
    // The last component is taken before the query is cut, so a "/" inside the query decides:
    // "b.bundle?path=a/2" gives "2", not "b.bundle". A null URL counts as empty text and still
    // gets a name.
    std::string text = GetFileNameFromPath(url != nullptr ? url : "").c_str();
    const size_t query = text.find('?');
    if (query != std::string::npos)
        text.resize(query);
    // "heroes.bundle" is 13 characters; with a non-zero hash 13 + 32 = 45 characters are digested,
    // so two versions of one bundle get different folders.
    if (!IsZero(hash))
        text += Hash128ToString(hash).c_str();
    return LabelledString(ComputeSHA1Hex(text.data(), text.size()).c_str());
}

namespace
{
/// Longest part of an entry header read back for its time.
constexpr size_t kEntryInfoReadSize = 256;

// Wall-clock time rather than a monotonic count, because the value is stored in entry headers and
// compared again in later runs.
uint64_t NowSeconds()
{
    return uint64_t(std::time(nullptr));
}

/// The second line of an entry header: its time; 0 when the header cannot be read.
uint64_t ReadEntryTime(const char* folder)
{
    FileHandle file;
    if (!file.Open(JoinPath(folder, "__info").c_str(), kFileOpenRead))
        return 0;
    // One byte longer than the longest read, so the terminator fits even when all 256 bytes are
    // filled. A long file list may be cut off, but the time stands near the start.
    char text[kEntryInfoReadSize + 1] = {};
    const uint64_t read = file.Read(text, kEntryInfoReadSize);
    text[read] = '\0';
    // In "-1\n1000\n1\n" the first line break is at index 2, and the number parsed after it stops
    // at the next break: 1000. Text without a line break gives 0, which AddEntry takes as an
    // unknown age.
    const char* line = std::strchr(text, '\n');
    return line != nullptr ? std::strtoull(line + 1, nullptr, 10) : 0;
}

int32_t FolderVersion(const char* folder)
{
    // "old@3" gives 3 and "used" gives 0; with several "@" the last one counts.
    const char* at = std::strrchr(folder, '@');
    return at != nullptr ? int32_t(std::strtol(at + 1, nullptr, 10)) : 0;
}

bool HasLockFile(const char* folder)
{
    return FileExistsAtPath(JoinPath(folder, "__lock").c_str());
}
} // namespace

uint64_t DownloadCache::GetFreeSpace() const
{
    AutoLock lock(m_Mutex);
    // The sizes are unsigned: comparing first avoids a wrap to a huge figure when the maximum was
    // lowered below the used size.
    return m_UsedSize >= m_MaximumSize ? 0 : m_MaximumSize - m_UsedSize;
}

bool DownloadCache::FreeSpace(uint64_t bytes)
{
    AutoLock lock(m_Mutex);
    // Repeats the formula of GetFreeSpace without locking, since m_Mutex is already held here.
    auto free = [this] { return m_UsedSize >= m_MaximumSize ? 0 : m_MaximumSize - m_UsedSize; };
    // This reorders m_Entries itself. Entries whose header could not be read have time 0 and go
    // first; entries of the same second keep their relative order.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (size_t i = 0; i < m_Entries.size() && free() < bytes;)
    {
        const Entry& entry = m_Entries[i];
        // The order of the tests matters: the deletion comes last and runs only for a folder that
        // is neither in use nor locked.
        if (m_InUse.count(entry.folder) != 0 || HasLockFile(entry.folder.c_str()) ||
            !DeletePathRecursive(entry.folder.c_str()))
        {
            // A kept entry, or one whose deletion failed, stays recorded and counted. Only this
            // branch advances the index, because after an erase the next entry has moved into
            // position i.
            ++i;
            continue;
        }
        // `entry` refers into the vector, so its size is read before the erase. The min keeps the
        // unsigned total from dropping below 0.
        m_UsedSize -= std::min(m_UsedSize, entry.size);
        m_Entries.erase(m_Entries.begin() + ptrdiff_t(i));
    }
    // On false, the entries already deleted stay deleted. A request above m_MaximumSize cannot be
    // met even by an empty cache.
    return free() >= bytes;
}

uint64_t DownloadCache::WriteEntryInfo(const char* folder, const char* const* files, size_t fileCount)
{
    if (folder == nullptr)
        return 0;
    // ReadEntryTime relies on the time being the second line, so new fields must not go in front
    // of it.
    std::string text = "-1\n" + std::to_string(NowSeconds()) + "\n" + std::to_string(fileCount) + "\n";
    for (size_t i = 0; i < fileCount; ++i)
    {
        // A null name still writes an empty line, so the number of lines matches the count above.
        text += files[i] != nullptr ? files[i] : "";
        text += "\n";
    }
    const LabelledString path = JoinPath(folder, "__info");
    FileHandle file;
    if (!file.Open(path.c_str(), kFileOpenWrite) || !file.Write(text.data(), text.size()) || !file.Close())
        return 0;
    SetPathFlags(path.c_str(), kFileFlagTemporary | kFileFlagExcludeFromBackup,
                 kFileFlagTemporary | kFileFlagExcludeFromBackup);
    return text.size();
}

void DownloadCache::MarkInUse(const char* folder)
{
    if (folder == nullptr)
        return;
    AutoLock lock(m_Mutex);
    // This is a set, not a counter: one ReleaseEntry undoes any number of marks. Folders are
    // matched by their text, so the path must be spelled as it was for AddEntry.
    m_InUse.insert(LabelledString(folder));
}

void DownloadCache::ReleaseEntry(const char* folder)
{
    if (folder == nullptr)
        return;
    AutoLock lock(m_Mutex);
    m_InUse.erase(LabelledString(folder));
}

bool DownloadCache::IsInUse(const char* folder) const
{
    AutoLock lock(m_Mutex);
    return folder != nullptr && m_InUse.count(LabelledString(folder)) != 0;
}

void DownloadCache::AddEntry(const char* folder, uint64_t size)
{
    if (folder == nullptr)
        return;
    // The header is read before the lock is taken, so other threads do not wait for the file
    // access.
    const uint64_t time = ReadEntryTime(folder);
    const uint64_t now = NowSeconds();
    AutoLock lock(m_Mutex);
    // An unknown time (0) never expires an entry. The test `now > time` guards the unsigned
    // subtraction when the clock was set back after the header was written.
    if (time != 0 && now > time && now - time > m_ExpirationSeconds)
    {
        DeletePathRecursive(folder);
        return;
    }
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].folder != folder)
            continue;
        // The old size leaves the total before the new one enters: with 900 used, recording a
        // folder of 300 again with 350 gives 600, then 950.
        m_UsedSize -= std::min(m_UsedSize, m_Entries[i].size);
        m_Entries.erase(m_Entries.begin() + ptrdiff_t(i));
        break;
    }
    m_UsedSize += size;
    m_Entries.push_back(Entry{LabelledString(folder), size, FolderVersion(folder), time});
}

uint64_t DownloadCache::GetUsedSize() const
{
    AutoLock lock(m_Mutex);
    return m_UsedSize;
}

uint64_t DownloadCache::GetMaximumSize() const
{
    AutoLock lock(m_Mutex);
    return m_MaximumSize;
}

void DownloadCache::SetMaximumSize(uint64_t bytes)
{
    AutoLock lock(m_Mutex);
    // Lowering the maximum deletes nothing by itself; entries go only when FreeSpace is called.
    m_MaximumSize = bytes;
}

size_t DownloadCache::GetEntryCount() const
{
    AutoLock lock(m_Mutex);
    return m_Entries.size();
}

DownloadCacheManager::DownloadCacheManager()
{
    m_CurrentCache = QUARN_NEW(DownloadCache, kMemNetwork)(GetSharedDataFolder().c_str());
}

DownloadCacheManager::~DownloadCacheManager()
{
    QuarnDelete(m_CurrentCache, kMemNetwork);
}

DownloadCacheManager& GetDownloadCacheManager()
{
    // Held through a pointer that is not deleted here, so the manager stays usable while other
    // static objects are destroyed at exit.
    static DownloadCacheManager* manager = QUARN_NEW(DownloadCacheManager, kMemNetwork)();
    return *manager;
}

namespace
{
IDownloadCache* CurrentCacheOfTheManager()
{
    return GetDownloadCacheManager().GetCurrentCache();
}

bool CompressionOfTheManager()
{
    return GetDownloadCacheManager().GetCompression();
}

void ReleaseEntryOfTheManager(const char* path)
{
    if (DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache())
        cache->ReleaseEntry(path);
}

// These functions ask for the manager at each call instead of storing a cache pointer. The table
// has static storage, so the address handed over stays valid.
const DownloadCacheHooks kDownloadCacheHooks{&CurrentCacheOfTheManager, &CompressionOfTheManager,
                                             &ReleaseEntryOfTheManager};
} // namespace

void InstallDownloadCacheHooks()
{
    SetDownloadCacheHooks(&kDownloadCacheHooks);
}
