// AssetBundleFileSystem: the "archive:/" handler that serves the archives of loaded asset bundles.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

/// Sits in the file system's handler list only while at least one bundle archive is mounted, and hands every
/// entry on its paths to the archive file system it keeps.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    /// Leaves the file system's handler list when still in it, then frees the archive file system.
    ~AssetBundleFileSystem() override;
    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

    /// Serves the reader's nodes (not owned) under the prefix; registers the handler on the first mount.
    bool MountArchive(ArchiveStorageReader* reader);
    /// Stops serving the reader; the last unmount takes the handler out of the file system.
    void UnmountArchive(ArchiveStorageReader* reader);

    bool IsRegistered() const { return m_Registered; }
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem; }

    bool Open(FileEntry&, int, uint32_t) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead) override;
    bool Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetSize(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return 0; }

    /// The path begins with the prefix (case-sensitive).
    bool HandlesPath(const char* path) override;
    LabelledString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    /// Hands the entry to the archive file system, or to the default handler before the first mount.
    void AttachEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry&) override {}
    const char* GetName() override { return "ArchiveRedirect"; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Exists(FileEntry&) override { return false; }
    /// Error 15, false.
    bool CanAccess(FileEntry& entry, int) override;
    bool Enumerate(FileEntry&, FileList&, bool, uint32_t) override { return false; }

private:
    void UnmountIfEmpty();

    ArchiveFileSystem* m_ArchiveFileSystem = nullptr;
    LabelledString m_Prefix;
    bool m_Registered = false;
};

/// The process's instance, created with the prefix "archive:/" on first call and destroyed with the runtime
/// statics.
AssetBundleFileSystem* GetAssetBundleFileSystem();
