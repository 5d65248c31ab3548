// MemoryFileSystem: the "mem:" handler's table of nodes, its opens, listings, deletes and moves.
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileListEntry.h"
#include "Runtime/Files/IFileEntryAccess.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

namespace
{
// Keeps a whole file tree in one sorted table from normalised path to node, where a node with data
// is a file and one without is a directory. Open looks up or creates the node and attaches a
// MemoryFile that shares its data; Close deletes that file and resets the node's state once no
// other handle holds the data. One mutex guards the table and node states, while operations on an
// open file go through the entry without taking it. Sorted keys keep a directory's contents side
// by side, which deleting and listing depend on.
MemoryFile* FileOf(FileEntry& entry)
{
    return static_cast<MemoryFile*>(entry.GetFile());
}

/// `key` continues the directory key `directory` with '/' (every non-empty key continues the root).
bool IsBelow(const LabelledString& key, const LabelledString& directory)
{
    if (directory.empty())
        return !key.empty();
    // The size test comes first so that reading key[directory.size()] stays in bounds. The '/'
    // test keeps "ab/x" out of directory "a".
    return key.size() > directory.size() && key.compare(0, directory.size(), directory) == 0 &&
           key[directory.size()] == '/';
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    // Listing adds its own '/' after the prefix, so a prefix stored with one would give doubled
    // slashes.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
        FreeNode(node);
    m_Nodes.clear();
}

MemoryFileNode* MemoryFileSystem::NewNode(MemoryFileData* data)
{
    // The node takes over the caller's reference on `data` without adding one; null makes it a
    // directory.
    MemoryFileNode* node = QUARN_NEW(MemoryFileNode, kMemFile)();
    node->data = data;
    return node;
}

void MemoryFileSystem::FreeNode(MemoryFileNode* node)
{
    if (node == nullptr)
        return;
    // Only the node's reference is dropped. A file still open on the data holds its own, so the
    // bytes outlive the node until that file closes.
    if (node->data != nullptr)
        node->data->Release();
    QuarnDelete(node, kMemFile);
}

MemoryFileData* MemoryFileSystem::NewFileData()
{
    return QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFileNode* MemoryFileSystem::FindNode(const LabelledString& key)
{
    auto it = m_Nodes.find(key);
    return it != m_Nodes.end() ? it->second : nullptr;
}

// Lookups go through this form, so paths that differ in ASCII case, leading slashes or one
// trailing slash reach the same node. With prefix "mem:", "mem:/Dir/File.TXT/" becomes
// "dir/file.txt". Null, the bare prefix and "/" give the empty key, which stands for the root.
// Letters outside A to Z keep their case.
LabelledString MemoryFileSystem::KeyOf(const char* path) const
{
    if (path == nullptr)
        return LabelledString();
    const char* rest = path;
    if (!m_Prefix.empty())
    {
        if (const char* found = std::strstr(path, m_Prefix.c_str()))
            rest = found + m_Prefix.size();
    }
    while (*rest == '/')
        ++rest;
    LabelledString key(rest);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// ---- Opening and closing ----

bool MemoryFileSystem::Open(FileEntry& entry, int mode, uint32_t)
{
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
        return false;
    const LabelledString key = KeyOf(entry.GetPath());
    MemoryFile* file = nullptr;
    {
        // The lock covers the lookup, the state change and the taking of the data reference
        // together; otherwise a Delete on another thread could free the node between them. The
        // entry itself is filled in after the lock is released.
        AutoLock lock(m_Mutex);
        MemoryFileNode* node = FindNode(key);
        if (mode == kFileOpenRead)
        {
            if (node == nullptr || (node->data != nullptr && node->state == MemoryFileNode::kOpenForWriting))
                return false;
            node->state = MemoryFileNode::kOpenForReading;
            file = QUARN_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kFileOpenRead);
        }
        else
        {
            // The root is a directory by definition: it never becomes a file.
            if (node == nullptr && key.empty())
                return false;
            if (node == nullptr)
            {
                node = NewNode(NewFileData());
                m_Nodes.emplace(key, node);
            }
            // Directories and files with a writer are refused. A file that is only being read
            // passes, so readers opened earlier share the data with the new writer.
            if (node->data == nullptr || node->state == MemoryFileNode::kOpenForWriting)
                return false;
            node->state = MemoryFileNode::kOpenForWriting;
            file = QUARN_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
            // Write mode empties the file and append mode starts at its end; read-write keeps the
            // contents and starts at 0. Closing the file marks failure and also gives back its
            // reference, which the count below relies on.
            if (mode == kFileOpenWrite && !file->SetSize(0))
                file->Close();
            else if (mode == kFileOpenAppend && !file->Seek(0, kSeekEnd))
                file->Close();
            // A count of 1 means only the node still holds the data. With a reader open the count
            // is higher and the state is left alone.
            if (!file->IsOpen() && node->data->GetRefCount() == 1)
                node->state = MemoryFileNode::kClosed;
        }
    }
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

bool MemoryFileSystem::Close(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    // Must come before the count is tested below: deleting the file releases its reference.
    QuarnDelete(file, kMemFile);
    entry.SetError(kFileErrorNone);
    entry.SetFile(nullptr);

    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(key);
    // The node may be gone if the path was deleted while open. Otherwise the state resets only
    // with the last handle: with a reader and a writer open, closing the writer leaves the count
    // at 2, so the file stays marked as being written until the reader closes too.
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = MemoryFileNode::kClosed;
    return true;
}

// ---- Open-file operations ----

bool MemoryFileSystem::ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    // This and the forwards below do not take m_Mutex, which protects the table and not the bytes
    // of a file.
    return IFileEntryAccess::ReadAt(entry, position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return IFileEntryAccess::Read(entry, size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data,
                               uint64_t& bytesWritten)
{
    return IFileEntryAccess::WriteAt(entry, position, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return IFileEntryAccess::Write(entry, size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileEntry& entry, int64_t offset, int origin)
{
    return IFileEntryAccess::Seek(entry, offset, origin);
}

uint64_t MemoryFileSystem::Position(FileEntry& entry)
{
    return IFileEntryAccess::Position(entry);
}

bool MemoryFileSystem::SetSize(FileEntry& entry, uint64_t size)
{
    return IFileEntryAccess::SetSize(entry, size);
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    // An open file answers from its own data, so the size is still right after its path was
    // deleted. Without one the node is asked, and directories and missing paths give 0.
    if (MemoryFile* file = FileOf(entry))
        return file->Size();
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data != nullptr ? node->data->GetDataSize() : 0;
}

// ---- Paths ----

bool MemoryFileSystem::HandlesPath(const char* path)
{
    // Only paths that begin with the prefix: "x/mem:/a" is a local path that merely contains the text.
    return IsAbsolutePath(path);
}

LabelledString MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPath(m_Prefix, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    // The prefix is compared with its case, unlike the keys, which are lowercased.
    return path != nullptr && !m_Prefix.empty() && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParentPath(const char* path, LabelledString& parent)
{
    // `parent` is filled in even when the result is false; the result only tells whether that
    // parent has a node.
    parent = ParentPath(path != nullptr ? path : "");
    const LabelledString key = KeyOf(parent.c_str());
    AutoLock lock(m_Mutex);
    return FindNode(key) != nullptr;
}

const char* MemoryFileSystem::GetLastComponent(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // A backslash counts only when the path has no '/': "a\b/c" gives "c" and "a\b" gives "b". A
    // path ending in '/' gives an empty string.
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

// ---- Queries ----

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data == nullptr;
}

FileTime MemoryFileSystem::GetModificationTime(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr ? node->time : FileTime();
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data != nullptr && node->state == MemoryFileNode::kOpenForWriting;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    return FindNode(key) != nullptr;
}

FileEntryKind MemoryFileSystem::GetEntryKind(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    const MemoryFileNode* node = FindNode(key);
    if (node == nullptr)
        return kFileEntryMissing;
    return node->data == nullptr ? kFileEntryDirectory : kFileEntryFile;
}

bool MemoryFileSystem::Lock(FileEntry&, int)
{
    // No file locks are kept here, so Lock and Unlock fail for every entry.
    AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Unlock(FileEntry&)
{
    AutoLock lock(m_Mutex);
    return false;
}

// ---- Creating, deleting, moving ----

bool MemoryFileSystem::CreateFile(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    // The empty key is the root, which can't be a file. CreateDirectory has no such test and may
    // give the root a node of its own.
    if (key.empty())
        return false;
    AutoLock lock(m_Mutex);
    if (FindNode(key) != nullptr)
        return false;
    m_Nodes.emplace(key, NewNode(NewFileData()));
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileEntry& entry)
{
    const LabelledString key = KeyOf(entry.GetPath());
    AutoLock lock(m_Mutex);
    if (FindNode(key) != nullptr)
        return false;
    // Parents are neither required nor created: "a/b" can exist without a node for "a".
    m_Nodes.emplace(key, NewNode(nullptr));
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    const LabelledString key = KeyOf(entry.GetPath());
    if (key.empty())
        return false;
    AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data == nullptr)
    {
        // Children sort from key + "/" on; siblings such as "a.txt" may sit between "a" and "a/x".
        auto below = m_Nodes.lower_bound(key + "/");
        auto end = below;
        while (end != m_Nodes.end() && IsBelow(end->first, key))
            ++end;
        // Refused before anything is freed, so a failed delete leaves the table as it was.
        if (below != end && !recursive)
            return false;
        for (auto child = below; child != end; ++child)
            FreeNode(child->second);
        // The table holds plain pointers, so the nodes are freed first and their slots erased
        // after. `it` lies outside the range, since a directory isn't below itself, and is used
        // again below.
        m_Nodes.erase(below, end);
    }
    FreeNode(it->second);
    m_Nodes.erase(it);
    return true;
}

bool MemoryFileSystem::Move(FileEntry& source, FileEntry& destination)
{
    const LabelledString from = KeyOf(source.GetPath());
    const LabelledString to = KeyOf(destination.GetPath());
    if (from.empty() || to.empty())
        return false;
    AutoLock lock(m_Mutex);
    auto fromIt = m_Nodes.find(from);
    // Only files move. Moving a directory would mean renaming each key below it, so it is refused.
    if (fromIt == m_Nodes.end() || fromIt->second->data == nullptr)
        return false;
    MemoryFileNode* target = FindNode(to);
    if (target != nullptr)
    {
        // Two spellings of one key, such as "A.txt" and "a.txt", find the same node; going on
        // would release the very data being moved. Directories and files being written are not
        // replaced either.
        if (target == fromIt->second || target->data == nullptr || target->state == MemoryFileNode::kOpenForWriting)
            return false;
        // Readers of the replaced file keep their own references and go on seeing the old bytes.
        target->data->Release();
    }
    else
    {
        target = NewNode(nullptr);
        // `fromIt` is used after this insertion, so the table's type must keep iterators valid
        // when it grows.
        m_Nodes.emplace(to, target);
    }
    target->data = fromIt->second->data;
    fromIt->second->data = nullptr; // the reference moved to the destination
    FreeNode(fromIt->second);
    m_Nodes.erase(fromIt);
    return true;
}

// ---- Listing ----

bool MemoryFileSystem::Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags)
{
    const LabelledString directory = KeyOf(entry.GetPath());
    // Results take the form of the request: a path with the prefix lists prefixed paths, another
    // lists bare keys. Both carry the lowercased names.
    const bool absolute = IsAbsolutePath(entry.GetPath());
    AutoLock lock(m_Mutex);
    NodeMap::iterator it;
    bool listed = true;
    if (directory.empty())
    {
        it = m_Nodes.begin();
    }
    else
    {
        if (m_Nodes.find(directory) == m_Nodes.end())
            return false;
        // Children sort from key + "/" on; siblings such as "a.txt" may sit between "a" and "a/x".
        it = m_Nodes.lower_bound(directory + "/");
    }
    for (; it != m_Nodes.end(); ++it)
    {
        const LabelledString& key = it->first;
        if (key.empty())
            continue; // the root's own node
        // Keys below one directory are contiguous, so the first one outside ends the listing.
        if (!IsBelow(key, directory))
            break;
        // The search starts after the directory's own '/'. Listing "a", key "a/b/c" is searched
        // from index 2 and the '/' at 3 marks it as deeper, while "a/b" is kept.
        const size_t restStart = directory.empty() ? 0 : directory.size() + 1;
        if (!recursive && key.find('/', restStart) != LabelledString::npos)
            continue;
        const LabelledString path = absolute ? m_Prefix + "/" + key : key;
        // A path too long for an entry is left out with a logged error (a cut one would name another file),
        // and the listing reports the failure.
        if (!AppendFileListEntry(list, path.c_str(), it->second->data == nullptr, it->second->time))
        {
            listed = false;
            continue;
        }
        // The filter judges a finished list entry, so the entry is appended first and taken off
        // again when filtered.
        if (IsFileListEntryFiltered(list.back(), filterFlags))
            list.pop_back();
    }
    return listed;
}
