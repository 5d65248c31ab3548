#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
ThreadID s_MainThreadID;

// The thread that loads the program is the main thread until start-up says again.
[[maybe_unused]] const bool s_MainThreadRecorded = (SetMainThreadID(), true);
} // namespace

ThreadID GetCurrentThreadID()
{
    return pthread_self();
}

void SetMainThreadID()
{
    s_MainThreadID = pthread_self();
}

ThreadID GetMainThreadID()
{
    return s_MainThreadID;
}

bool IsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThreadID) != 0;
}
