// AssetBundleFileSystem: registration in the file system while bundles are mounted, and entry redirection.
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
AssetBundleFileSystem* g_AssetBundleFileSystem = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    QuarnDelete(g_AssetBundleFileSystem, kMemFile);
    g_AssetBundleFileSystem = nullptr;
}

const bool g_AssetBundleFileSystemRegistered =
    (RegisterRuntimeStatic(nullptr, &DestroyAssetBundleFileSystem, 0, nullptr), true);
} // namespace

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    (void)g_AssetBundleFileSystemRegistered;
    if (g_AssetBundleFileSystem == nullptr)
        g_AssetBundleFileSystem = QUARN_NEW(AssetBundleFileSystem, kMemFile)("archive:/");
    return g_AssetBundleFileSystem;
}

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // A handler left in the file system's list would be called after it is gone.
    if (m_Registered && GetFileSystemPointer() != nullptr)
        GetFileSystemPointer()->UnmountHandler(this);
    m_Registered = false;
    QuarnDelete(m_ArchiveFileSystem, kMemFile);
    m_ArchiveFileSystem = nullptr;
}

bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    if (!m_Registered)
    {
        GetFileSystem().MountHandler(this);
        m_Registered = true;
    }
    if (m_ArchiveFileSystem == nullptr)
        m_ArchiveFileSystem = QUARN_NEW(ArchiveFileSystem, kMemFile)(m_Prefix.c_str());
    bool added = m_ArchiveFileSystem->AddStorage(reader);
    if (!added)
        UnmountIfEmpty();
    return added;
}

void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->RemoveStorage(reader);
    UnmountIfEmpty();
}

void AssetBundleFileSystem::UnmountIfEmpty()
{
    if (m_Registered && m_ArchiveFileSystem != nullptr && !m_ArchiveFileSystem->HasStorages())
    {
        GetFileSystem().UnmountHandler(this);
        m_Registered = false;
    }
}

bool AssetBundleFileSystem::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetBundleFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

LabelledString AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        path = "";
    return IsAbsolutePath(path) ? LabelledString(path) : JoinPath(m_Prefix, path);
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path)
{
    return HandlesPath(path);
}

void AssetBundleFileSystem::AttachEntry(FileEntry& entry)
{
    if (m_ArchiveFileSystem != nullptr)
    {
        m_ArchiveFileSystem->AttachEntry(entry);
        return;
    }
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem != nullptr && fileSystem->GetDefaultHandler() != nullptr)
        fileSystem->GetDefaultHandler()->AttachEntry(entry);
}

bool AssetBundleFileSystem::CanAccess(FileEntry& entry, int)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
