// Thread: the engine's long-lived thread record (entry function, argument, priority, name and the
// running and quit flags the owner and the thread agree on shutdown with).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "Runtime/Core/Threads/PlatformThread.h"

/// Engine thread priorities.
enum ThreadPriority : int32_t
{
    kLowestPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 3,
    kHighestPriority = 4,
};

/// An engine thread. Owned by the subsystem that runs it, which joins it before destroying the record.
class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    Thread() = default;
    /// Releases nothing of the platform thread: the owner joins first.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Clears the quit request, stores the entry and its argument, sets the running flag and starts the
    /// platform thread (stack size in bytes, 0 for the default; processor -1 for any). False, with the
    /// running flag cleared again, when the thread could not be created.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int32_t processor = -1);
    /// Flags bit 0 on a running thread requests it to quit first; then joins and clears the running flag.
    void WaitForExit(uint32_t flags = 1);
    /// Requests the thread to quit without joining it.
    void SignalQuit();

    bool IsRunning() const;
    bool IsQuitSignaled() const;

    /// Stores a new priority; a running thread gets it at once, a stopped one at creation.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }

    /// The name given to the platform thread; set it before Run (a later name is not applied).
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    /// Sleeps the calling thread, at microsecond resolution; an interruption is not resumed.
    static void Sleep(double seconds);

    PlatformThread& GetPlatformThread() { return m_Thread; }
    const PlatformThread& GetPlatformThread() const { return m_Thread; }

private:
    friend class PlatformThread;
    friend void* ThreadEntryTrampoline(void* thread);

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    // Bytes written by one side and read by the other, each write followed by a full barrier.
    std::atomic<uint8_t> m_Running{0};
    std::atomic<uint8_t> m_QuitRequested{0};
    int32_t m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

/// The start routine every engine thread enters through: attaches the thread's temporary allocator,
/// names the thread, runs the entry function, clears the running flag and detaches again.
void* ThreadEntryTrampoline(void* thread);

/// The interval Thread::Sleep waits for `seconds`: negative values go toward minus infinity in whole
/// seconds, the fraction is kept to whole microseconds.
timespec GetSleepInterval(double seconds);
