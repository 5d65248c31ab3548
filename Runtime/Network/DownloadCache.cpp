// The download cache's folders, entry names and the move of an entry into place.
#include "Runtime/Network/DownloadCache.h"

#include <cstring>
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
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/SafeMove.h"

namespace
{
/// Attempts at a unique temporary folder name.
constexpr int kTempFolderAttempts = 100;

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
    if (caches == nullptr || caches[0] == '\0')
        return LabelledString();
    return JoinPath(caches, "QuarnCache");
}

DownloadCache::DownloadCache(const char* name) : m_Name(name != nullptr ? name : "")
{
}

LabelledString DownloadCache::GetFolderPath(const char* relativeName, bool create) const
{
    const LabelledString root = GetDownloadCacheFolder();
    if (root.empty())
        return LabelledString();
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
    destination.SetFlags(kFileFlagDontBackup, 0);
    return true;
}

LabelledString DownloadCache::GetEntryName(const char* url, const Hash128& hash) const
{
    std::string text = GetFileNameFromPath(url != nullptr ? url : "").c_str();
    const size_t query = text.find('?');
    if (query != std::string::npos)
        text.resize(query);
    if (!IsZero(hash))
        text += Hash128ToString(hash).c_str();
    return LabelledString(ComputeSHA1Hex(text.data(), text.size()).c_str());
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

const DownloadCacheHooks kDownloadCacheHooks{&CurrentCacheOfTheManager, &CompressionOfTheManager};
} // namespace

void InstallDownloadCacheHooks()
{
    SetDownloadCacheHooks(&kDownloadCacheHooks);
}
