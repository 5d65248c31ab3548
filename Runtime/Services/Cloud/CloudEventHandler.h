// CloudEventHandler: turns the events scripts queue into data blocks. Each event goes to the service's worker
// thread, which appends it to the current block of four slots; a block closes when an event asks for it, when
// it holds the configured number of events, when it has been open for the configured seconds, or on a pause
// with flush or a stop. A closed block is stored in the archive folder and handed to the listener (the data
// dispatcher) while the handler runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Runtime/Services/Cloud/DataBlock.h"

namespace QuarnEngine::CloudWebService
{
class ICloudJobScheduler;

/// Told of blocks on the worker thread.
class IDataProducerListener
{
public:
    virtual ~IDataProducerListener() = default;
    /// The block is on disk while still being filled.
    virtual void OnDataBlockOpened(DataBlock* block) = 0;
    /// The block is complete; the listener may take it (its sending flag).
    virtual void OnDataBlockClosed(DataBlock* block) = 0;
};

class CloudEventHandler
{
public:
    enum State : uint32_t
    {
        kStateNone = 0,
        kStateStarted = 1,
        kStatePaused = 2,
        kStateStopped = 3,
    };
    static constexpr uint32_t kBlockCount = 4;
    static constexpr uint32_t kNoBlock = 4;

    CloudEventHandler() = default;
    CloudEventHandler(const CloudEventHandler&) = delete;
    CloudEventHandler& operator=(const CloudEventHandler&) = delete;

    /// Only from state none: prepares the four slots in `archiveFolder`; state stopped.
    bool Initialize(const std::string& archiveFolder, ICloudJobScheduler* scheduler);
    /// State none; false when it was none already.
    bool Shutdown();
    /// From stopped or paused (takes the three values), true without change when started.
    bool Start(const std::string& sessionInfo, int32_t maxEventsPerBlock, int32_t maxBlockAgeSeconds);
    /// Only from started; with `flush` the current block closes on the worker.
    bool Pause(bool flush);
    /// Only from started or paused; the current block closes on the worker after what is queued.
    bool Stop();
    /// Only while started or paused: queues the event for the worker (which takes a reference of its own);
    /// a text holding a line feed is refused (logged), for it would come back as two events.
    bool QueueEvent(EventRecord* event);
    /// Per frame (main thread): closes the watched block once it has been seen open for the maximum age.
    void UpdateTimer();

    void SetListener(IDataProducerListener* listener) { m_Listener.store(listener, std::memory_order_release); }
    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    uint32_t GetPendingEvents() const { return m_Pending.load(std::memory_order_acquire); }
    /// The slot the worker fills; kNoBlock when none.
    uint32_t GetCurrentBlock() const { return m_Current.load(std::memory_order_acquire); }
    /// A slot, for the worker's own work (the dispatcher's) and for tests once the worker is idle.
    DataBlock& GetBlock(uint32_t slot) { return m_Blocks[slot]; }

private:
    struct Job;
    static void ProcessEventJob(void* data);
    static void FlushJob(void* data);
    static void TimedCloseJob(void* data);
    static void StopCloseJob(void* data);
    bool Schedule(void (*function)(void*), uint32_t slot);

    void ProcessEvent(EventRecord* event);
    bool OpenBlock();
    void CloseBlock(DataBlock& block);
    void DisarmTimer() { m_TimerArmed.store(false, std::memory_order_release); }

    std::atomic<uint32_t> m_State{kStateNone};
    std::atomic<int32_t> m_MaxEventsPerBlock{0};
    std::atomic<int32_t> m_MaxBlockAge{0};
    /// Written by Start on the main thread, read by the worker when it opens a block.
    std::mutex m_SessionLock;
    std::string m_SessionInfo;
    ICloudJobScheduler* m_Scheduler = nullptr;
    std::atomic<IDataProducerListener*> m_Listener{nullptr};
    DataBlock m_Blocks[kBlockCount];
    std::atomic<uint32_t> m_Current{kNoBlock};
    std::atomic<uint32_t> m_Pending{0};
    std::atomic<bool> m_TimerArmed{false};
    /// The watched block: its creation seconds in the high word, its slot in the low 16 bits.
    std::atomic<uint64_t> m_TimerToken{0};
    // The main thread's own: the token it last saw and when it first saw it.
    uint64_t m_SeenToken = 0;
    double m_SeenTime = 0;
};
} // namespace QuarnEngine::CloudWebService
