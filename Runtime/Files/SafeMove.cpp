// SafeMove: rename, copy-and-delete, backup and roll-back steps of the safe move, and the tree copy.
#include "Runtime/Files/SafeMove.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
// Moves and copies files or whole trees, within one file system handler or between two. MoveEntry
// first tries the handler's own rename and falls back to MoveEntryByCopy only when the handlers
// differ or the rename reports cross-device or not supported. That fallback copies with CopyEntry,
// which recurses through directories, and removes the source only once the copy has succeeded. An
// existing destination can be renamed aside beforehand and put back on failure. The error stored
// on the source entry steers these choices and tells the caller why a rename was not possible.
constexpr uint64_t kCopyChunk = 65536;

bool OnSameHandler(const FileEntry& a, const FileEntry& b)
{
    return a.GetHandler() == b.GetHandler() && a.GetAccessHandler() == b.GetAccessHandler();
}

/// The path as the file system sees it, without trailing '/' (memory paths lower-cased like their keys).
LabelledString ComparablePath(const FileEntry& entry)
{
    LabelledString path;
    if (MemoryFileSystem* memory = dynamic_cast<MemoryFileSystem*>(entry.GetHandler()))
        return memory->KeyOf(entry.GetPath());
    path = GetFileSystem().ToAbsolutePath(entry.GetPath());
    // Stopping at one character keeps the root "/" from becoming an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// The destination is the source itself or lies inside it: copying or moving there would destroy the source
/// (deleting the destination first) or recurse into its own copy.
bool IsSameOrInside(const FileEntry& source, const FileEntry& destination)
{
    // Paths on different handlers are not comparable, so such a pair does not count as nested.
    if (!OnSameHandler(source, destination) || source.GetHandler() == nullptr)
        return false;
    const LabelledString from = ComparablePath(source);
    const LabelledString to = ComparablePath(destination);
    if (to == from)
        return true;
    if (from.empty()) // the memory root holds everything
        return true;
    // The character after the common part must be a separator: "/a/b/c" is inside "/a/b", but
    // "/a/bc" is not. A source that itself ends in '/', such as the root, already includes the
    // separator.
    return to.size() > from.size() && to.compare(0, from.size(), from) == 0 &&
           (to[from.size()] == '/' || from.back() == '/');
}

void LogCleanupFailure(const FileEntry& source, const FileEntry& destination)
{
    ErrorString(FormatString("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                             source.GetPath(), destination.GetPath()));
}

void LogRollbackFailure(const FileEntry& source, const FileEntry& destination, const char* backup)
{
    ErrorString(FormatString(
        "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'",
        source.GetPath(), destination.GetPath(), backup));
}

/// Deletes what was copied to the destination, logging when that fails (nothing copied: nothing to do).
void CleanUpCopy(const FileEntry& source, FileEntry& destination, bool recursive)
{
    FileSystemHandler* handler = destination.GetHandler();
    // A copy can fail before it creates anything, and that should not be logged as a failed
    // cleanup.
    if (handler == nullptr || !handler->Exists(destination))
        return;
    if (!handler->Delete(destination, recursive))
        LogCleanupFailure(source, destination);
}

/// Copies one file between handlers through two accessors in chunks of at most 64 KiB.
bool CopyFileContents(const FileEntry& source, const FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileOpenRead) || !writer.Open(destination, kFileOpenWrite))
        return false;
    const uint64_t size = reader.Size();
    // Both accessors are open by now, so an empty source needs no copy loop and no buffer.
    if (size == 0)
        return true;

    // A small file gets a buffer of its own size. A file of 150000 bytes goes in pieces of 65536,
    // 65536 and 18928.
    const size_t chunk = size_t(std::min(size, kCopyChunk));
    void* buffer = AllocateLabelled(chunk, 16, kMemTempAlloc, kAllocateOptionNone, "", __LINE__);
    if (buffer == nullptr)
        return false;
    bool ok = true;
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t got = 0;
        // Reading nothing before the expected size is reached, for instance because the source
        // shrank, counts as failure; otherwise the loop would never end.
        if (!reader.Read(std::min<uint64_t>(chunk, size - done), buffer, got) || got == 0)
        {
            ok = false;
            break;
        }
        uint64_t written = 0;
        if (!writer.Write(got, buffer, written) || written != got)
        {
            ok = false;
            break;
        }
        done += written;
    }
    FreeLabelled(buffer, kMemTempAlloc);
    // The result of the close counts as part of the copy, because MoveEntryByCopy deletes the
    // source on the strength of a true return.
    const bool closed = writer.Close();
    return ok && closed;
}
} // namespace

bool CopyEntry(FileEntry& source, FileEntry& destination, int flags)
{
    FileSystemHandler* from = source.GetHandler();
    FileSystemHandler* to = destination.GetHandler();
    if (from == nullptr || to == nullptr)
        return false;
    // This has to come before the deletion below, which would otherwise take the source along with
    // the destination.
    if (IsSameOrInside(source, destination))
    {
        ErrorString(FormatString("Cannot copy '%s' to '%s': the destination is the source or inside it.",
                                 source.GetPath(), destination.GetPath()));
        source.SetError(kFileErrorFailed);
        return false;
    }
    // Without this flag an existing destination directory is merged into: its entries stay unless
    // the source has one of the same name.
    if ((flags & kSafeMoveDeleteDestination) != 0)
        to->Delete(destination, true);

    if (from->IsDirectory(source))
    {
        to->CreateDirectory(destination);
        FileList children;
        from->Enumerate(source, children, false, 0);
        const LabelledString base(destination.GetPath());
        for (const FileListEntry& child : children)
        {
            FileEntry childEntry;
            FileEntry target;
            const LabelledString targetPath = base + "/" + GetFileNameFromPath(child.path).c_str();
            // Children are always copied with the delete flag, so a same-named entry in the
            // destination is replaced, not merged. The first child that fails ends the copy and
            // leaves the earlier ones in place for the caller to clean up.
            if (!childEntry.Set(child.path) || !target.Set(targetPath.c_str()) ||
                !CopyEntry(childEntry, target, kSafeMoveDeleteDestination))
                return false;
        }
        return true;
    }
    if (OnSameHandler(source, destination))
        return from->Copy(source, destination);
    // The handlers differ, so neither can copy by itself and the bytes go through this process.
    return CopyFileContents(source, destination);
}

bool MoveEntryByCopy(FileEntry& source, FileEntry& destination, int flags)
{
    if (!CopyEntry(source, destination, flags))
    {
        CleanUpCopy(source, destination, true);
        return false;
    }

    FileSystemHandler* handler = source.GetHandler();
    if (handler != nullptr && handler->IsDirectory(source))
    {
        // The tree is renamed before it is deleted, so the source path disappears in one step and
        // a deletion that stops halfway does not leave a partial tree under the original name.
        const LabelledString temporaryPath = AppendFileExtension(source.GetPath(), "tmp");
        FileEntry temporary(temporaryPath.c_str());
        // Points at the tree to delete: the renamed one, or the source itself when renaming is not
        // possible.
        FileEntry* doomed = &temporary;
        // The temporary path may resolve to another handler, and a rename cannot cross handlers.
        // The source is then deleted in place.
        if (!OnSameHandler(temporary, source))
        {
            source.SetError(kFileErrorCrossDevice);
            doomed = &source;
        }
        else if (const int32_t before = source.GetError(); handler->Move(source, temporary))
        {
            source.SetError(before); // a successful rename does not hide why the move went by copy
        }
        else
        {
            const int32_t error = source.GetError();
            // Another kind of error means the source could not be moved at all, so the copy is
            // removed and the source stays as it was.
            if (error != kFileErrorCrossDevice && error != kFileErrorNotSupported)
            {
                CleanUpCopy(source, destination, true);
                return false;
            }
            doomed = &source;
        }
        if (doomed->GetHandler()->Delete(*doomed, true))
            return true;

        // The source tree is (partly) still there: rebuild it from the copy.
        source.SetError(doomed->GetError());
        // Flag 0 keeps whatever is left at the source path and fills in the rest from the copy. If
        // that fails too, the copy at the destination is the complete one, so its path is logged
        // as the backup.
        if (!CopyEntry(destination, source, 0))
            LogRollbackFailure(source, destination, destination.GetPath());
        return false;
    }

    // A file needs no temporary name, as its deletion has no halfway state. If it fails, the copy
    // is removed so that the file does not end up in both places.
    if (handler != nullptr && handler->Delete(source, false))
        return true;
    CleanUpCopy(source, destination, false);
    return false;
}

bool MoveEntry(FileEntry& source, FileEntry& destination, int flags)
{
    // Only a destination strictly inside the source is refused here; equal paths go on to the
    // handler's Move.
    if (source.GetHandler() != nullptr && IsSameOrInside(source, destination) &&
        ComparablePath(source) != ComparablePath(destination))
    {
        ErrorString(FormatString("Cannot move '%s' to '%s': the destination is inside the source.", source.GetPath(),
                                 destination.GetPath()));
        source.SetError(kFileErrorFailed);
        return false;
    }

    if (OnSameHandler(source, destination) && source.GetHandler() != nullptr)
    {
        if (source.GetHandler()->Move(source, destination))
            return true;
        const int32_t error = source.GetError();
        // Only these two errors mean that copying could succeed where the rename did not. After
        // another error the move ends before anything has been copied or deleted.
        if (error != kFileErrorCrossDevice && error != kFileErrorNotSupported)
            return false;
    }
    else
    {
        // Records why the move goes by copy, as a failed rename would have done.
        source.SetError(kFileErrorCrossDevice);
    }

    FileSystemHandler* destinationHandler = destination.GetHandler();
    // A backup is made only when the keep flag is set without the delete flag and something exists
    // at the destination. With both flags set, CopyEntry deletes the old destination and nothing
    // can bring it back.
    const bool backup = (flags & (kSafeMoveDeleteDestination | kSafeMoveKeepBackup)) == kSafeMoveKeepBackup &&
                        destinationHandler != nullptr && destinationHandler->Exists(destination);
    FileEntry backupEntry;
    if (backup)
    {
        const LabelledString backupPath = AppendFileExtension(destination.GetPath(), "bak");
        backupEntry.Set(backupPath.c_str());
        // The backup is made and restored by rename, so it has to be on the destination's handler.
        // Stopping here leaves both source and destination untouched.
        if (!OnSameHandler(backupEntry, destination))
        {
            destination.SetError(kFileErrorCrossDevice);
            return false;
        }
        if (!destinationHandler->Move(destination, backupEntry))
            return false;
        backupEntry.SetFlags(kFileFlagDontBackup | kFileFlagTemporary | kFileFlagExcludeFromBackup,
                             kFileFlagDontBackup | kFileFlagTemporary);
    }

    if (MoveEntryByCopy(source, destination, flags))
    {
        // The backup lasts only as long as the move. Failing to delete it is logged, but the move
        // still counts as done.
        if (backup && !destinationHandler->Delete(backupEntry, true))
            ErrorString(FormatString("Unable to delete backup after file move operation from '%s' to '%s'.",
                                     source.GetPath(), destination.GetPath()));
        return true;
    }
    // Renames the old destination back into place. If that fails, its data exists only under the
    // backup path, so the log gives that path.
    if (backup && !destinationHandler->Move(backupEntry, destination))
        LogRollbackFailure(source, destination, backupEntry.GetPath());
    return false;
}
