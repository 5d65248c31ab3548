/*
 * Blocks the calling thread through Thread::Sleep, which counts in seconds.
 */
#include "Runtime/Player/Shared/PreloadWaitSleep.h"

#include "Runtime/Core/Threads/Thread.h"

void PreloadWaitSleep()
{
    Thread::Sleep(0.01);
}
