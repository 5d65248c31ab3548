// Mutex: the engine's recursive mutex, and a scoped lock over it.
#pragma once

#include <pthread.h>

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    /// True when the lock was taken.
    bool TryLock();

private:
    pthread_mutex_t m_Mutex;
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
