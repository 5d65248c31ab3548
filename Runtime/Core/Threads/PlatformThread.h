// PlatformThread: the POSIX side of an engine thread (handle, creation priority, processor) and the
// calls that create, name, prioritise and join it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <pthread.h>

class Thread;

/// Longest thread name the system takes (16 bytes with the terminator); longer names are cut.
inline constexpr size_t kMaxPlatformThreadNameLength = 15;

/// Platform part of a Thread record.
class PlatformThread
{
public:
    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    /// Starts the platform thread of `thread` (0: default stack size). False, with an error logged and no
    /// handle kept, when the system refuses the stack size or the thread. The new thread enters its entry
    /// only once the handle and the first priority are recorded, so it may use its own record at once.
    static bool Create(Thread& thread, size_t stackSize, int32_t processor);
    /// Maps the record's engine priority onto the thread's current scheduling policy and applies it.
    static void UpdatePriority(Thread& thread);
    /// Joins the thread when it has a handle and forgets the handle.
    static void Join(Thread& thread);
    /// Names the calling thread after the record (cut to kMaxPlatformThreadNameLength characters).
    static void ApplyName(Thread& thread);

    /// Blocks the new thread until Create has recorded its handle.
    void WaitForCreator() const { m_Published.wait(false, std::memory_order_acquire); }

    bool HasHandle() const { return m_HasHandle; }
    pthread_t GetHandle() const { return m_Handle; }
    int32_t GetCreationPriority() const { return m_CreationPriority; }
    int32_t GetProcessor() const { return m_Processor; }

private:
    pthread_t m_Handle{};
    bool m_HasHandle = false;
    int32_t m_CreationPriority = 0;
    int32_t m_Processor = -1;
    /// Set once Create has written the fields above for the thread it started.
    std::atomic<bool> m_Published{false};
};

/// The platform priority for an engine priority (0-4) under a policy with the given range:
/// 4 the maximum, 2 the creation priority, 1 halfway from the minimum to the creation priority
/// (truncating toward zero), any other value the minimum.
int32_t MapEnginePriority(int32_t enginePriority, int32_t policyMinimum, int32_t policyMaximum,
                          int32_t creationPriority);
