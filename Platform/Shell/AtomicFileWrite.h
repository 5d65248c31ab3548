// AtomicFileWrite: replaces a file's contents so that a crash leaves either the old file or the new one, never
// a cut one: the bytes go to a temporary file beside it (opened exclusively, without following a link), are
// flushed to the disk and renamed over the file, and then the folder is flushed so the rename survives too.
// The temporary's name carries the writer's process ID; temporaries of processes that no longer run are
// removed when the file is opened again.
#pragma once

#include <string>
#include <sys/types.h>

/// Writes `bytes` to `path` by atomic replace; false (the old file as it was, no temporary left) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
/// The temporary name of `path` for process `pid`: "<path>.tmp<pid>".
std::string AtomicWriteTemporaryName(const std::string& path, pid_t pid);
/// Removes the temporaries of `path` whose process no longer runs, and this process's own (a writer of this
/// process is not running when the file is opened).
void RemoveStaleAtomicWriteTemporaries(const std::string& path);
