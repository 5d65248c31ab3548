// ArchiveFileSystem: mounting archives, the node table and the handler operations over it.
#include "Runtime/Files/Archive/ArchiveFileSystem.h"

#include <cstring>

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveReadFile.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/IFileEntryAccess.h"

size_t ArchivePathHash::operator()(const LabelledString& text) const
{
    size_t h = 5381;
    for (unsigned char c : text)
        h = (h * 33) ^ c;
    return h;
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint) : m_MountPoint(mountPoint != nullptr ? mountPoint : "")
{
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
    m_Mounted.set_empty_key(LabelledString());
    m_Mounted.set_deleted_key(LabelledString("<>"));
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& mounted : m_Mounted)
        mounted.second->Release(kMemFile);
    m_Mounted.clear();
    m_Nodes.clear();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* prefix)
{
    if (archivePath == nullptr)
        return false;
    ArchiveStorageReader* storage = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    if (storage->Open(archivePath) != 0)
    {
        storage->Release(kMemFile);
        return false;
    }
    storage->SetPrefix(prefix);
    AutoLock lock(m_Mutex);
    if (!m_Mounted.insert(std::make_pair(LabelledString(archivePath), storage)).second)
    {
        storage->Release(kMemFile);
        return false;
    }
    AddStorage(storage);
    storage->CloseFile();
    return true;
}

bool ArchiveFileSystem::AddStorage(ArchiveStorageReader* storage)
{
    if (storage == nullptr)
        return false;
    AutoLock lock(m_Mutex);
    if (!m_Storages.push_back(storage))
        return false;
    for (const ArchiveNode& node : storage->GetNodes())
        m_Nodes[storage->GetPrefix() + node.path] = NodeRef{storage, &node};
    return true;
}

bool ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* storage)
{
    AutoLock lock(m_Mutex);
    size_t kept = 0;
    bool found = false;
    for (size_t i = 0; i < m_Storages.size(); ++i)
    {
        if (m_Storages[i] == storage)
            found = true;
        else
            m_Storages[kept++] = m_Storages[i];
    }
    if (!found)
        return true;
    m_Storages.resize_uninitialized(kept);
    for (const ArchiveNode& node : storage->GetNodes())
        m_Nodes.erase(storage->GetPrefix() + node.path);
    return true;
}

bool ArchiveFileSystem::HasStorages()
{
    AutoLock lock(m_Mutex);
    return !m_Storages.empty();
}

const char* ArchiveFileSystem::SkipMountPoint(const char* path) const
{
    if (path == nullptr || m_MountPoint.empty() ||
        std::strncmp(path, m_MountPoint.c_str(), m_MountPoint.size()) != 0)
        return nullptr;
    const char* rest = path + m_MountPoint.size();
    // "/data" is not a prefix of "/dataFoo"; a mount point such as "archive:" ends its own component.
    const char last = m_MountPoint.back();
    if (*rest == '\0' || *rest == '/' || last == '/' || last == ':')
        return rest;
    return nullptr;
}

LabelledString ArchiveFileSystem::GetRelativeKey(const char* path) const
{
    if (path == nullptr)
        return LabelledString();
    if (const char* rest = SkipMountPoint(path))
        path = rest;
    if (path[0] == '/')
        ++path;
    return LabelledString(path);
}

const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path)
{
    auto it = m_Nodes.find(GetRelativeKey(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntry& entry, int mode, uint32_t)
{
    if (mode != kFileOpenRead)
        return false;
    AutoLock lock(m_Mutex);
    const NodeRef* ref = FindNode(entry.GetPath());
    if (ref == nullptr)
        return false;
    ArchiveReadFile* file = QUARN_NEW(ArchiveReadFile, kMemFile)(ref->storage, ref->node);
    if (!file->IsOpen())
    {
        QuarnDelete(file, kMemFile);
        entry.SetError(kFileErrorFailed);
        return false;
    }
    entry.SetHandlers(this, this);
    entry.SetFile(file);
    return true;
}

static ArchiveReadFile* ArchiveFileOf(FileEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.GetFile());
}

bool ArchiveFileSystem::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return IFileEntryAccess::ReadAt(entry, position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return IFileEntryAccess::Read(entry, size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                                uint64_t& bytesWritten)
{
    return IFileEntryAccess::WriteAt(entry, position, size, data, bytesWritten);
}

bool ArchiveFileSystem::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return IFileEntryAccess::Write(entry, size, data, bytesWritten);
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    ArchiveReadFile* file = ArchiveFileOf(entry);
    if (file == nullptr)
        return false;
    QuarnDelete(file, kMemFile);
    entry.SetFile(nullptr);
    entry.SetError(kFileErrorNone);
    return true;
}

bool ArchiveFileSystem::Seek(FileEntry& entry, int64_t offset, int origin)
{
    return IFileEntryAccess::Seek(entry, offset, origin);
}

uint64_t ArchiveFileSystem::Position(FileEntry& entry)
{
    return IFileEntryAccess::Position(entry);
}

uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (ArchiveReadFile* file = ArchiveFileOf(entry))
        return file->Size();
    // The node table may change on another thread, so even this lookup takes the mutex.
    AutoLock lock(m_Mutex);
    const NodeRef* ref = FindNode(entry.GetPath());
    return ref != nullptr ? ref->node->size : 0;
}

bool ArchiveFileSystem::HandlesPath(const char* path)
{
    return IsAbsolutePath(path);
}

LabelledString ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPath(m_MountPoint, path != nullptr ? path : "");
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path)
{
    return SkipMountPoint(path) != nullptr;
}

bool ArchiveFileSystem::GetParentPath(const char* path, LabelledString& parent)
{
    parent = ParentPath(path != nullptr ? path : "");
    AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileEntry& entry)
{
    AutoLock lock(m_Mutex);
    const NodeRef* ref = FindNode(entry.GetPath());
    return ref != nullptr && (ref->node->flags & 1) != 0;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    AutoLock lock(m_Mutex);
    return FindNode(entry.GetPath()) != nullptr;
}

FileEntryKind ArchiveFileSystem::GetEntryKind(FileEntry& entry)
{
    AutoLock lock(m_Mutex);
    const NodeRef* ref = FindNode(entry.GetPath());
    if (ref == nullptr)
        return kFileEntryMissing;
    return (ref->node->flags & 1) != 0 ? kFileEntryDirectory : kFileEntryFile;
}

bool ArchiveFileSystem::Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags)
{
    LabelledString key = GetRelativeKey(entry.GetPath());
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    const bool absolute = IsAbsolutePath(entry.GetPath());

    AutoLock lock(m_Mutex);
    NodeMap::iterator it = m_Nodes.begin();
    LabelledString directory;
    bool listed = true;
    if (!key.empty())
    {
        if (m_Nodes.find(key) == m_Nodes.end())
            return false;
        // Start at the first key below "key/": keys such as "key.ext" sort between "key" and "key/".
        directory = key + "/";
        it = m_Nodes.lower_bound(directory);
    }
    for (; it != m_Nodes.end(); ++it)
    {
        const LabelledString& nodeKey = it->first;
        if (nodeKey.compare(0, directory.size(), directory) != 0)
            break;
        if (!recursive && nodeKey.find('/', directory.size()) != LabelledString::npos)
            continue;
        const LabelledString path = absolute ? m_MountPoint + "/" + nodeKey : nodeKey;
        // A path too long for an entry is left out with a logged error (a cut one would name another file),
        // and the listing reports the failure.
        if (!AppendFileListEntry(list, path.c_str(), (it->second.node->flags & 1) != 0))
        {
            listed = false;
            continue;
        }
        if (IsFileListEntryFiltered(list.back(), filterFlags))
            list.pop_back();
    }
    return listed;
}
