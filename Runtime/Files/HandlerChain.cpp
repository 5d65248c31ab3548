// HandlerChain: every operation walks the handlers from the last added to the first.
#include "Runtime/Files/HandlerChain.h"

#include <cstring>

#include "Runtime/Files/FileEntry.h"

HandlerChain::HandlerChain() = default;

void HandlerChain::AddHandler(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

// Calls `call` on each handler, last to first, until one answers true.
#define QUARN_CHAIN_ANY(call)                                                                                         \
    for (size_t i = m_Handlers.size(); i-- > 0;)                                                                      \
    {                                                                                                                 \
        if (m_Handlers[i]->call)                                                                                      \
            return true;                                                                                              \
    }                                                                                                                 \
    return false

FileSystemHandler* HandlerChain::FirstExisting(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, int mode, uint32_t flags)
{
    QUARN_CHAIN_ANY(Open(entry, mode, flags));
}

// A chain never holds an open file: the handler that opened the entry bound it to itself.
bool HandlerChain::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Close(FileEntry&)
{
    return true;
}

bool HandlerChain::Seek(FileEntry&, int64_t, int)
{
    return false;
}

uint64_t HandlerChain::Position(FileEntry&)
{
    return 0;
}

bool HandlerChain::SetSize(FileEntry&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr ? handler->Size(entry) : 0;
}

bool HandlerChain::HandlesPath(const char* path)
{
    QUARN_CHAIN_ANY(HandlesPath(path));
}

LabelledString HandlerChain::ToAbsolutePath(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        LabelledString result = m_Handlers[i]->ToAbsolutePath(path);
        if (result != path)
            return result;
    }
    return LabelledString(path);
}

bool HandlerChain::IsAbsolutePath(const char* path)
{
    QUARN_CHAIN_ANY(IsAbsolutePath(path));
}

bool HandlerChain::GetParentPath(const char* path, LabelledString& parent)
{
    QUARN_CHAIN_ANY(GetParentPath(path, parent));
}

const char* HandlerChain::GetLastComponent(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (const char* component = m_Handlers[i]->GetLastComponent(path))
            return component;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::QueryEntryAttribute(FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->QueryEntryAttribute(entry);
}

bool HandlerChain::IsSymbolicLink(FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsSymbolicLink(entry);
}

FileTime HandlerChain::GetModificationTime(FileEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr ? handler->GetModificationTime(entry) : FileTime();
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    QUARN_CHAIN_ANY(IsLocked(entry));
}

bool HandlerChain::SetEntryAttribute(FileEntry& entry, int32_t value)
{
    QUARN_CHAIN_ANY(SetEntryAttribute(entry, value));
}

bool HandlerChain::SetFlags(FileEntry& entry, uint32_t mask, uint32_t values)
{
    QUARN_CHAIN_ANY(SetFlags(entry, mask, values));
}

bool HandlerChain::CreateFile(FileEntry& entry)
{
    QUARN_CHAIN_ANY(CreateFile(entry));
}

bool HandlerChain::CreateDirectory(FileEntry& entry)
{
    QUARN_CHAIN_ANY(CreateDirectory(entry));
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    QUARN_CHAIN_ANY(Delete(entry, recursive));
}

bool HandlerChain::DeleteAll(FileEntry& entry)
{
    return Delete(entry, true);
}

bool HandlerChain::ResolveSymbolicLink(FileEntry& entry, FileEntry& target)
{
    QUARN_CHAIN_ANY(ResolveSymbolicLink(entry, target));
}

bool HandlerChain::Lock(FileEntry& entry, int operation)
{
    QUARN_CHAIN_ANY(Lock(entry, operation));
}

bool HandlerChain::Copy(FileEntry& source, FileEntry& destination)
{
    QUARN_CHAIN_ANY(Copy(source, destination));
}

bool HandlerChain::Move(FileEntry& source, FileEntry& destination)
{
    QUARN_CHAIN_ANY(Move(source, destination));
}

FileIdentity HandlerChain::GetIdentity(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        FileIdentity identity = m_Handlers[i]->GetIdentity(entry);
        if (!identity.IsZero())
            return identity;
    }
    return FileIdentity();
}

bool HandlerChain::CanAccess(FileEntry& entry, int flags)
{
    QUARN_CHAIN_ANY(CanAccess(entry, flags));
}

bool HandlerChain::Enumerate(FileEntry& entry, FileList& list, bool recursive, uint32_t filterFlags)
{
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Enumerate(entry, list, recursive, filterFlags))
            any = true;
    }
    return any;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    QUARN_CHAIN_ANY(Exists(entry));
}

FileEntryKind HandlerChain::GetEntryKind(FileEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        const FileEntryKind kind = m_Handlers[i]->GetEntryKind(entry);
        if (kind != kFileEntryMissing)
            return kind;
    }
    return kFileEntryMissing;
}
