// FileSystemHandler: what a handler that does not provide an operation answers.
#include "Runtime/Files/FileSystemHandler.h"

#include "Runtime/Files/FileEntry.h"

void FileSystemHandler::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

void FileSystemHandler::ReleaseEntry(FileEntry&)
{
}

bool FileSystemHandler::GetParentPath(const char*, LabelledString&)
{
    return false;
}

const char* FileSystemHandler::GetLastComponent(const char*)
{
    return nullptr;
}

static bool NotSupported(FileEntry& entry)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

bool FileSystemHandler::QueryEntryAttribute(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsSymbolicLink(FileEntry& entry)
{
    return NotSupported(entry);
}

FileTime FileSystemHandler::GetModificationTime(FileEntry& entry)
{
    NotSupported(entry);
    return FileTime();
}

bool FileSystemHandler::IsLocked(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::SetEntryAttribute(FileEntry&, int32_t)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntry&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateFile(FileEntry&)
{
    return false;
}

bool FileSystemHandler::DeleteAll(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::ResolveSymbolicLink(FileEntry& entry, FileEntry&)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Lock(FileEntry& entry, int)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Copy(FileEntry& source, FileEntry&)
{
    return NotSupported(source);
}

bool FileSystemHandler::Move(FileEntry& source, FileEntry&)
{
    return NotSupported(source);
}

FileIdentity FileSystemHandler::GetIdentity(FileEntry&)
{
    return FileIdentity();
}

bool FileSystemHandler::CanAccess(FileEntry& entry, int)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Unlock(FileEntry& entry)
{
    return NotSupported(entry);
}

FileEntryKind FileSystemHandler::GetEntryKind(FileEntry& entry)
{
    if (!Exists(entry))
        return kFileEntryMissing;
    return IsDirectory(entry) ? kFileEntryDirectory : kFileEntryFile;
}
