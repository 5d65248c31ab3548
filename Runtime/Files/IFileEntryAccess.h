// IFileEntryAccess: the access operations of a handler whose open entries hold an IFile in their file field.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/IFile.h"

/// Each forwards to the entry's IFile; false or 0 (with the out count 0) when the entry holds none.
namespace IFileEntryAccess
{
inline IFile* FileOf(FileEntry& entry)
{
    return static_cast<IFile*>(entry.GetFile());
}
inline bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    IFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}
inline bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}
inline bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    IFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}
inline bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}
inline bool Seek(FileEntry& entry, int64_t offset, int origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}
inline uint64_t Position(FileEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}
inline bool SetSize(FileEntry& entry, uint64_t size)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->SetSize(size);
}
} // namespace IFileEntryAccess
