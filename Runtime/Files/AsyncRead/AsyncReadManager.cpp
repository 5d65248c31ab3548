#include "Runtime/Files/AsyncRead/AsyncReadManager.h"

#include <atomic>
#include <climits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
std::atomic<AsyncReadManager*> g_AsyncReadManager{nullptr};
/// Status checks a waiter makes before it blocks on the command's semaphore.
constexpr int kWaitSpinCount = 4000;
} // namespace

AsyncReadManager* GetAsyncReadManager()
{
    return g_AsyncReadManager.load(std::memory_order_acquire);
}

AsyncReadManager::AsyncReadManager()
{
    m_Pending.reserve(16);
}

AsyncReadManager::~AsyncReadManager()
{
    CloseAllCachedFiles();
}

bool CreateAsyncReadManager()
{
    if (GetAsyncReadManager() != nullptr)
    {
        ErrorString("The asynchronous read manager exists already");
        return false;
    }
    AsyncReadManager* manager = QUARN_NEW(AsyncReadManager, kMemNewDelete)();
    if (manager == nullptr)
        return false;
    if (!manager->Start())
    {
        ErrorString("Could not start the AsyncReadManager thread");
        QuarnDelete(manager, kMemNewDelete);
        return false;
    }
    g_AsyncReadManager.store(manager, std::memory_order_release);
    return true;
}

void DestroyAsyncReadManager()
{
    AsyncReadManager* manager = g_AsyncReadManager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager == nullptr)
        return;
    manager->Stop();
    QuarnDelete(manager, kMemNewDelete);
}

bool AsyncReadManager::Start()
{
    m_Thread.SetName("AsyncReadManager");
    return m_Thread.Run(ThreadEntry, this, 0, -1);
}

void AsyncReadManager::Stop()
{
    m_Thread.SignalQuit();
    m_WakeUp.Signal();
    m_Thread.WaitForExit(0);

    // A command queued after the thread took its last list would otherwise keep its waiter blocked forever.
    dynamic_array<AsyncReadCommand*> leftover(kMemFile);
    {
        AutoLock lock(m_Mutex);
        leftover.assign(m_Pending.begin(), m_Pending.end());
        m_Pending.clear();
    }
    for (AsyncReadCommand* command : leftover)
        Complete(*command, kAsyncReadFailed);
    CloseAllCachedFiles();
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        ErrorString(FormatString("No asynchronous read manager exists to read '%s'", command.path.c_str()));
        command.status.store(kAsyncReadFailed, std::memory_order_release);
        return;
    }
    manager->Enqueue(command);
}

void AsyncReadManager::Enqueue(AsyncReadCommand& command)
{
    bool wake = false;
    {
        AutoLock lock(m_Mutex);
        if (command.GetStatus() == kAsyncReadQueued)
        {
            // Queuing it twice would complete it twice and reuse it while the thread still holds it.
            ErrorString(FormatString("The read command for '%s' is already queued", command.path.c_str()));
            return;
        }
        if (!m_Pending.push_back(&command))
        {
            command.status.store(kAsyncReadFailed, std::memory_order_release);
            return;
        }
        command.status.store(kAsyncReadQueued, std::memory_order_release);
        wake = m_Sleeping;
        m_Sleeping = false;
    }
    if (wake)
        m_WakeUp.Signal();
}

void AsyncReadManager::WaitDone(AsyncReadCommand& command)
{
    // Block reads usually finish within microseconds: spin a bounded number of times before blocking.
    for (int spin = 0; spin < kWaitSpinCount && command.GetStatus() == kAsyncReadQueued; ++spin)
        __builtin_ia32_pause();
    if (command.GetStatus() != kAsyncReadQueued)
        return;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        // Only reachable when the manager is destroyed while a caller still waits; that completes the command.
        ErrorString("No asynchronous read manager exists to wait for");
        return;
    }
    manager->Wait(command);
}

void AsyncReadManager::Wait(AsyncReadCommand& command)
{
    m_Mutex.Lock();
    if (command.GetStatus() != kAsyncReadQueued)
    {
        m_Mutex.Unlock();
        return;
    }
    command.waiting = true;
    m_Mutex.Unlock();
    command.semaphore.WaitForSignal();
    // Taking the mutex here also keeps the caller from freeing the command before the thread let go of it.
    AutoLock lock(m_Mutex);
    command.waiting = false;
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadCommand command;
    command.path = path != nullptr ? path : "";
    command.kind = kAsyncReadCloseFile;
    Request(command);
    WaitDone(command);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    dynamic_array<AsyncReadCommand*> commands(kMemFile);
    while (!m_Thread.IsQuitSignaled())
    {
        WaitForWork();
        {
            AutoLock lock(m_Mutex);
            commands.assign(m_Pending.begin(), m_Pending.end());
            m_Pending.clear();
        }
        for (AsyncReadCommand* command : commands)
            Perform(*command);
        commands.clear();
    }
}

void AsyncReadManager::WaitForWork()
{
    {
        AutoLock lock(m_Mutex);
        if (!m_Pending.empty() || m_Thread.IsQuitSignaled())
            return;
        m_Sleeping = true;
    }
    // Stop signals unconditionally after asking the thread to quit, so no wake-up is lost.
    m_WakeUp.WaitForSignal();
}

void AsyncReadManager::Perform(AsyncReadCommand& command)
{
    switch (command.kind)
    {
    case kAsyncReadCloseAllFiles:
        CloseAllCachedFiles();
        Complete(command, kAsyncReadDone);
        return;
    case kAsyncReadCloseFile:
        for (CachedFile& entry : m_Files)
            if (!entry.path.empty() && entry.path == command.path)
                CloseCachedEntry(entry);
        Complete(command, kAsyncReadDone);
        return;
    case kAsyncReadFile:
    {
        if (command.buffer == nullptr && command.size != 0)
        {
            ErrorString(FormatString("A read of '%s' has no destination buffer", command.path.c_str()));
            Complete(command, kAsyncReadFailed);
            return;
        }
        CachedFile* entry = GetCachedFile(command.path);
        int32_t status = kAsyncReadFailed;
        if (entry != nullptr && ReadCachedFile(*entry, command.offset, command.buffer, command.size) == command.size)
            status = kAsyncReadDone;
        Complete(command, status);
        return;
    }
    default:
        Complete(command, kAsyncReadFailed);
        return;
    }
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    AutoLock lock(m_Mutex);
    // Read the flag before publishing the status: a caller that sees the status without waiting may free
    // the command at once.
    const bool waiting = command.waiting;
    command.status.store(status, std::memory_order_release);
    if (waiting)
        command.semaphore.Signal();
}

void AsyncReadManager::NextUse()
{
    if (m_UseCounter == INT_MAX)
    {
        // Renumber the entries by age so that the counter never overflows and the order survives.
        int32_t rank = 0;
        for (int32_t round = 0; round < kCachedFileCount; ++round)
        {
            CachedFile* oldest = nullptr;
            for (CachedFile& entry : m_Files)
                if (entry.lastUse > 0 && (oldest == nullptr || entry.lastUse < oldest->lastUse))
                    oldest = &entry;
            if (oldest == nullptr)
                break;
            oldest->lastUse = -(++rank);
        }
        for (CachedFile& entry : m_Files)
            entry.lastUse = entry.lastUse < 0 ? -entry.lastUse : 0;
        m_UseCounter = rank;
    }
    ++m_UseCounter;
}

uint64_t AsyncReadManager::ReadCachedFile(CachedFile& entry, uint64_t offset, void* buffer, uint64_t size)
{
    // Consecutive blocks of a file follow each other: reading on from where the last read ended spares
    // the seek, which costs a system call and throws away the stream's buffered bytes.
    const bool onward = entry.positioned && entry.file.GetPosition() == offset;
    const uint64_t got = onward ? entry.file.Read(buffer, size) : entry.file.ReadAt(offset, buffer, size);
    entry.positioned = got == size;
    return got;
}

AsyncReadManager::CachedFile* AsyncReadManager::GetCachedFile(const LabelledString& path)
{
    NextUse();
    for (CachedFile& entry : m_Files)
    {
        if (!entry.path.empty() && entry.path == path && entry.file.IsOpen())
        {
            entry.lastUse = m_UseCounter;
            return &entry;
        }
    }

    CachedFile* oldest = &m_Files[0];
    for (CachedFile& entry : m_Files)
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    CloseCachedEntry(*oldest);
    if (oldest->file.Open(path.c_str(), kFileOpenRead, 0))
    {
        oldest->path = path;
        oldest->lastUse = m_UseCounter;
        return oldest;
    }
    ErrorString(FormatString("Could not open file %s for read", path.c_str()));
    return nullptr;
}

void AsyncReadManager::CloseCachedEntry(CachedFile& entry)
{
    entry.file.Close();
    entry.path.clear();
    entry.lastUse = 0;
    entry.positioned = false;
}

void AsyncReadManager::CloseAllCachedFiles()
{
    for (CachedFile& entry : m_Files)
        CloseCachedEntry(entry);
}
