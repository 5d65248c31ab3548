// The owner-thread check of the GL entry points. In checking builds (debug and test builds) every resolved
// entry of a dispatch table is replaced by a forwarder that makes sure the calling thread is the one that
// owns the GL context, as the dispatch object last recorded it, and ends the program with a report naming
// the function otherwise; the forwarder then calls the real function. Other builds call GL directly.
#pragma once

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"

/// Whether this build checks the thread of every GL call.
bool GLOwnerThreadChecksEnabled();
/// Wraps the resolved entries of `table` (checking builds only) and records `owner` as the owner thread.
void InstallGLOwnerThreadCheck(GLEntryPoints& table, ThreadID owner);
/// Records the thread that owns the GL context from now on.
void NoteGLOwnerThread(ThreadID owner);
/// The GL function a table entry calls: the one behind the entry's forwarder, else the entry itself.
void* GLFunctionBehindOwnerThreadCheck(void* address);
