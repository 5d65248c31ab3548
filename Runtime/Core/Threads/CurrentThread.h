// Identity of the calling thread and of the main thread.
#pragma once

#include <pthread.h>

using ThreadID = pthread_t;

/// The calling thread's handle.
ThreadID GetCurrentThreadID();
/// Records the calling thread as the main thread (at program load, and again by the runtime start-up).
void SetMainThreadID();
ThreadID GetMainThreadID();
/// Whether the calling thread is the recorded main thread.
bool IsMainThread();
