// IFileAdapter: an access handler that makes an IFile readable and writable through a FileEntry.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/IFile.h"

/// Made by CreateEntry; the entry has no file-system handler. Opening the entry puts the file into it; closing
/// it closes and deletes an owned file, then deletes the adapter itself.
class IFileAdapter : public FileAccessorHandler
{
public:
    /// A FileEntry whose access handler is a new adapter over `file` (allocated under `label`).
    static FileEntry CreateEntry(MemoryLabel label, IFile* file, bool ownsFile)
    {
        FileEntry entry;
        IFileAdapter* adapter = QUARN_NEW(IFileAdapter, label)(label, file, ownsFile);
        entry.SetHandlers(nullptr, adapter);
        return entry;
    }

    IFileAdapter(MemoryLabel label, IFile* file, bool ownsFile) : m_Label(label), m_File(file), m_OwnsFile(ownsFile) {}

    bool Open(FileEntry& entry, int, uint32_t) override
    {
        entry.SetFile(m_File);
        return true;
    }
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        IFile* file = FileOf(entry);
        return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        IFile* file = FileOf(entry);
        return file != nullptr && file->Read(size, buffer, bytesRead);
    }
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        IFile* file = FileOf(entry);
        return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
    }
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        IFile* file = FileOf(entry);
        return file != nullptr && file->Write(size, data, bytesWritten);
    }
    /// Ends the adapter: the entry loses its access handler and file.
    bool Close(FileEntry& entry) override
    {
        bool result = true;
        if (m_OwnsFile && m_File != nullptr)
        {
            result = m_File->Close();
            QuarnDelete(m_File, m_Label);
        }
        entry.SetHandlers(nullptr, nullptr);
        entry.SetFile(nullptr);
        QuarnDelete(this, m_Label);
        return result;
    }
    bool Seek(FileEntry& entry, int64_t offset, int origin) override
    {
        IFile* file = FileOf(entry);
        return file != nullptr && file->Seek(offset, origin);
    }
    uint64_t Position(FileEntry& entry) override
    {
        IFile* file = FileOf(entry);
        return file != nullptr ? file->Position() : 0;
    }
    bool SetSize(FileEntry& entry, uint64_t size) override
    {
        IFile* file = FileOf(entry);
        return file != nullptr && file->SetSize(size);
    }
    uint64_t Size(FileEntry& entry) override
    {
        IFile* file = FileOf(entry);
        return file != nullptr ? file->Size() : 0;
    }

private:
    static IFile* FileOf(FileEntry& entry) { return static_cast<IFile*>(entry.GetFile()); }

    MemoryLabel m_Label;
    IFile* m_File;
    bool m_OwnsFile;
};
