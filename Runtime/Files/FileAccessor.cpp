// FileAccessor: forwards every operation to the access handler of its own entry.
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileAccessorHandler.h"

// Keeps a private copy of a FileEntry and sends each file operation to the access handler bound to
// that copy. Open has to come first, since it supplies the entry and thereby the handler; until
// then operations find no handler and return false or zero. m_Open records that an open was
// attempted, and the destructor relies on it to close the file.
FileAccessor::FileAccessor() : m_Open(false)
{
}

FileAccessor::~FileAccessor()
{
    if (m_Open && m_Entry.GetAccessHandler() != nullptr)
        m_Entry.GetAccessHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileEntry& entry, int mode, uint32_t flags)
{
    // Reopening must not lose the stream of an earlier open.
    if (m_Open && m_Entry.GetFile() != nullptr && m_Entry.GetAccessHandler() != nullptr)
        m_Entry.GetAccessHandler()->Close(m_Entry);
    // Assignment releases the old entry from its handler, so the earlier file has to be closed
    // before this.
    m_Entry = entry;
    // Needed when the caller passes this accessor's own entry: self-assignment returns early and
    // would keep the old file.
    m_Entry.SetFile(nullptr);
    // Set before the handler runs, so a failed open is still followed by a Close from the
    // destructor.
    m_Open = true;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, int mode, uint32_t flags)
{
    // A path that cannot be bound leaves the entry without a handler, and the other overload then
    // returns false.
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_Open || m_Entry.GetAccessHandler() == nullptr)
        return true;
    // m_Open stays set, so the destructor calls Close again and handlers have to accept the
    // repeat.
    return m_Entry.GetAccessHandler()->Close(m_Entry);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    // Cleared first so that the count is also valid when there is no handler to write it.
    bytesRead = 0;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, int origin)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

bool FileAccessor::SetSize(uint64_t size)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->SetSize(m_Entry, size);
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}
