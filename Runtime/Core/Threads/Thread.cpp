#include "Runtime/Core/Threads/Thread.h"

#include <cerrno>

#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
// A sequentially consistent store: the write is followed by a full barrier.
void WriteFlag(std::atomic<uint8_t>& flag, uint8_t value)
{
    flag.store(value, std::memory_order_seq_cst);
}
} // namespace

bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int32_t processor)
{
    WriteFlag(m_QuitRequested, 0);
    m_UserData = userData;
    m_EntryPoint = entry;
    WriteFlag(m_Running, 1);
    if (!PlatformThread::Create(*this, stackSize, processor))
    {
        // Nothing runs: a later WaitForExit must find neither a running flag nor a handle.
        WriteFlag(m_Running, 0);
        return false;
    }
    return true;
}

void Thread::WaitForExit(uint32_t flags)
{
    if (IsRunning() && (flags & 1) != 0)
        WriteFlag(m_QuitRequested, 1);
    PlatformThread::Join(*this);
    WriteFlag(m_Running, 0);
}

void Thread::SignalQuit()
{
    WriteFlag(m_QuitRequested, 1);
}

bool Thread::IsRunning() const
{
    return m_Running.load(std::memory_order_acquire) != 0;
}

bool Thread::IsQuitSignaled() const
{
    return m_QuitRequested.load(std::memory_order_acquire) != 0;
}

void Thread::SetPriority(int32_t priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        PlatformThread::UpdatePriority(*this);
}

timespec GetSleepInterval(double seconds)
{
    // Keep the conversions below defined for any input: NaN sleeps nothing, huge values are bounded.
    constexpr double kLongestSleep = 1e12;
    if (!(seconds == seconds))
        seconds = 0.0;
    else if (seconds > kLongestSleep)
        seconds = kLongestSleep;
    else if (seconds < -kLongestSleep)
        seconds = -kLongestSleep;
    // The value is taken in single precision; negative values round toward minus infinity.
    double whole = static_cast<double>(static_cast<float>(seconds));
    if (seconds < 0.0)
        whole += -0.99999994;
    timespec interval;
    interval.tv_sec = static_cast<time_t>(whole);
    const double fraction = seconds - static_cast<double>(interval.tv_sec);
    int64_t microseconds = static_cast<int64_t>(fraction * 1000000.0);
    // Past 2^24 seconds single precision loses the fraction; keep the interval a valid one.
    if (microseconds < 0)
        microseconds = 0;
    else if (microseconds > 999999)
        microseconds = 999999;
    interval.tv_nsec = static_cast<long>(microseconds * 1000);
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec interval = GetSleepInterval(seconds);
    nanosleep(&interval, nullptr);
}

void* ThreadEntryTrampoline(void* argument)
{
    Thread& thread = *static_cast<Thread*>(argument);
    thread.m_Thread.WaitForCreator();
    GetMemoryManager().AttachCurrentThread(0);
    // No thread affinity on this platform: the recorded processor is not applied.
    PlatformThread::ApplyName(thread);
    void* result = thread.m_EntryPoint(thread.m_UserData);
    WriteFlag(thread.m_Running, 0);
    GetMemoryManager().DetachCurrentThread();
    return result;
}
