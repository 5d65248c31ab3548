// AsyncReadManager: the one background thread that performs file reads for the loading code, and the
// small cache of files it keeps open between reads.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Files/FileHandle.h"

/// Performs queued commands in order on its thread "AsyncReadManager". The static operations act on the
/// global manager and may be called from any thread.
class AsyncReadManager
{
public:
    /// Files kept open between reads.
    static constexpr int kCachedFileCount = 5;

    AsyncReadManager();
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    /// Marks the command queued, appends it to the pending list and wakes the thread. Without a manager,
    /// or for a command that is already queued, logs an error; the former also fails the command.
    static void Request(AsyncReadCommand& command);
    /// Returns at once unless the command is queued; otherwise blocks until it completes (no time-out).
    static void WaitDone(AsyncReadCommand& command);
    /// Closes the thread's cached file of `path` and waits for that to happen.
    static void CloseCachedFile(const char* path);

    const Thread& GetThread() const { return m_Thread; }

private:
    friend bool CreateAsyncReadManager();
    friend void DestroyAsyncReadManager();

    struct CachedFile
    {
        FileHandle file;
        LabelledString path;
        int32_t lastUse = 0;
        /// The last read through the handle was complete, so the file stands at the handle's position and
        /// a read starting there needs no seek.
        bool positioned = false;
    };

    bool Start();
    void Stop();
    void Enqueue(AsyncReadCommand& command);
    void Wait(AsyncReadCommand& command);

    static void* ThreadEntry(void* manager);
    void ThreadLoop();
    /// Returns once commands are pending or the thread is asked to quit, sleeping on the wake-up semaphore
    /// while there are none.
    void WaitForWork();
    void Perform(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, int32_t status);

    CachedFile* GetCachedFile(const LabelledString& path);
    /// Reads `size` bytes at `offset` through the entry's file; returns the bytes read.
    static uint64_t ReadCachedFile(CachedFile& entry, uint64_t offset, void* buffer, uint64_t size);
    void NextUse();
    static void CloseCachedEntry(CachedFile& entry);
    void CloseAllCachedFiles();

    dynamic_array<AsyncReadCommand*> m_Pending{kMemDynamicArray};
    Mutex m_Mutex;
    Thread m_Thread;
    Semaphore m_WakeUp;
    /// The thread sleeps (or is about to) on the wake-up semaphore; guarded by the mutex. Requests signal
    /// the semaphore only then, so its count never runs ahead of the thread.
    bool m_Sleeping = false;
    CachedFile m_Files[kCachedFileCount];
    int32_t m_UseCounter = 0;
};

/// Creates the global manager and starts its thread. False (nothing created) when one exists already or
/// the thread could not be started; both are logged.
bool CreateAsyncReadManager();
/// Stops the thread, fails any command still pending, closes the cached files and frees the manager.
void DestroyAsyncReadManager();
/// The global manager; null before CreateAsyncReadManager and after DestroyAsyncReadManager.
AsyncReadManager* GetAsyncReadManager();
