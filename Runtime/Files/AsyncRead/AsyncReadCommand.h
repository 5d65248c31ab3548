// AsyncReadCommand: one request to the asynchronous read manager (read a file range, or close cached files).
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Shell/Semaphore.h"
#include "Runtime/Core/Containers/LabelledString.h"

/// Life of a command: not queued -> queued -> done or failed. A finished command may be requested again.
enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadQueued = 1,
    kAsyncReadFailed = 2,
    kAsyncReadNotQueued = 3,
};

/// What the read thread does with a command.
enum AsyncReadKind : int32_t
{
    kAsyncReadFile = 0,           ///< read `size` bytes at `offset` of `path` into `buffer`
    kAsyncReadCloseFile = 1,      ///< close the cached file of `path`
    kAsyncReadCloseAllFiles = 2,  ///< close every cached file
};

/// Owned by the caller, which keeps it alive and untouched from AsyncReadManager::Request until
/// AsyncReadManager::WaitDone has returned.
struct AsyncReadCommand
{
    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    LabelledString path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    /// Written under the manager's mutex; read without it by the waiting fast path.
    std::atomic<int32_t> status{kAsyncReadNotQueued};
    int32_t kind = kAsyncReadFile;
    /// Signalled at completion when a caller waits.
    Semaphore semaphore;
    /// A caller blocks on the semaphore; guarded by the manager's mutex.
    bool waiting = false;

    int32_t GetStatus() const { return status.load(std::memory_order_acquire); }
};
