// SafeMove: moving and copying files and directory trees between any two handlers, cleaning up or rolling
// back whatever a failure leaves behind.
#pragma once

#include "Runtime/Files/FileEntry.h"

/// Move flags.
enum SafeMoveFlags : int
{
    kSafeMoveDeleteDestination = 0x1, ///< delete the destination (recursively) before copying
    kSafeMoveKeepBackup = 0x2,        ///< without 0x1: keep an existing destination at "<destination>.bak" until done
};

/// Copies a file or a directory tree. A destination equal to the source or inside it is refused (logged).
bool CopyEntry(FileEntry& source, FileEntry& destination, int flags);
/// Copies, then deletes the source; the copy is removed again (or the source rebuilt) when that fails.
bool MoveEntryByCopy(FileEntry& source, FileEntry& destination, int flags);
/// Renames when both entries share a handler, else moves by copying. On failure the source's error tells
/// why. A destination inside the source directory is refused (logged).
bool MoveEntry(FileEntry& source, FileEntry& destination, int flags);
