// Mutex: the engine's recursive mutex, and a scoped lock over it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

/// A recursive mutex over a plain system mutex: the owning thread re-enters by counting, with no call and no
/// atomic read-modify-write, so nested locks (a loader taking a lock its caller already holds, once per
/// reference it reads) cost next to nothing. Unlocking a mutex this thread does not hold does nothing.
class Mutex
{
public:
    Mutex() { pthread_mutex_init(&m_Mutex, nullptr); }
    ~Mutex() { pthread_mutex_destroy(&m_Mutex); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentThreadTag();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        pthread_mutex_lock(&m_Mutex);
        Acquired(self);
    }
    void Unlock()
    {
        // Only the owner ever stores its own tag here, so no other thread can see it.
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadTag())
            return;
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&m_Mutex);
    }
    /// True when the lock was taken.
    bool TryLock()
    {
        const uintptr_t self = CurrentThreadTag();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return true;
        }
        if (pthread_mutex_trylock(&m_Mutex) != 0)
            return false;
        Acquired(self);
        return true;
    }

private:
    /// A value unique to the calling thread while it runs (never 0).
    static uintptr_t CurrentThreadTag()
    {
        static thread_local char t_Tag;
        return reinterpret_cast<uintptr_t>(&t_Tag);
    }
    void Acquired(uintptr_t self)
    {
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    pthread_mutex_t m_Mutex;
    std::atomic<uintptr_t> m_Owner{0};
    uint32_t m_Depth = 0; ///< changed by the owner only
};

/// Holds a Mutex for the lifetime of the scope.
class AutoLock
{
public:
    explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~AutoLock() { m_Mutex.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    Mutex& m_Mutex;
};
