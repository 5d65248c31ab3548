/*
 * Carries events from the calling thread to one worker and groups them there into blocks.
 * QueueEvent counts an event as pending and schedules it; ProcessEvent appends it to the current
 * block and decides whether CloseBlock should store it and hand it on. The state, limits and timer
 * flags are atomics, because both threads read them, while the blocks are filled and closed by
 * jobs. UpdateTimer only watches the age and schedules the close. Initialize must come before
 * Start, and events are accepted only while started or paused.
 */
#include "Runtime/Services/Cloud/CloudEventHandler.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"

namespace QuarnEngine::CloudWebService
{
/// What a block job of this handler carries: the handler and a slot.
struct CloudEventHandler::Job
{
    CloudEventHandler* handler;
    uint32_t slot;
};

bool CloudEventHandler::Initialize(const std::string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (GetState() != kStateNone)
        return false;
    // Borrowed, not owned: the scheduler must outlive each job that this handler queues.
    m_Scheduler = scheduler;
    m_Current.store(kNoBlock, std::memory_order_release);
    for (uint32_t slot = 0; slot < kBlockCount; ++slot)
    {
        DataBlock& block = m_Blocks[slot];
        block.Reset();
        block.slotIndex = static_cast<uint16_t>(slot);
        block.owner = this;
        block.SetFolder(archiveFolder);
    }
    // Stored last, with release order, so a thread that sees the stopped state also sees the
    // prepared slots.
    m_State.store(kStateStopped, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Shutdown()
{
    if (GetState() == kStateNone)
        return false;
    // Only the state changes. Events already queued still run, and the last of them closes the
    // block.
    m_State.store(kStateNone, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Start(const std::string& sessionInfo, int32_t maxEventsPerBlock, int32_t maxBlockAgeSeconds)
{
    const uint32_t state = GetState();
    if (state == kStateNone)
        return false;
    if (state == kStateStarted)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_SessionLock);
        m_SessionInfo = sessionInfo;
    }
    m_MaxEventsPerBlock.store(maxEventsPerBlock, std::memory_order_relaxed);
    m_MaxBlockAge.store(maxBlockAgeSeconds, std::memory_order_relaxed);
    // The timer is disarmed and both tokens cleared so that an age measured in an earlier run
    // cannot close a block in this one.
    DisarmTimer();
    m_TimerToken.store(0, std::memory_order_relaxed);
    m_SeenToken = 0;
    m_State.store(kStateStarted, std::memory_order_release);
    return true;
}

bool CloudEventHandler::Schedule(void (*function)(void*), uint32_t slot)
{
    // Ownership of the record passes to the job function, which deletes it when it ends. It is
    // deleted here only when scheduling failed and no job will run.
    Job* job = QUARN_NEW(Job, kMemCloudService){this, slot};
    if (m_Scheduler != nullptr && m_Scheduler->ScheduleJob(function, job))
        return true;
    QuarnDelete(job, kMemCloudService);
    return false;
}

bool CloudEventHandler::Pause(bool flush)
{
    if (GetState() != kStateStarted)
        return false;
    m_State.store(kStatePaused, std::memory_order_release);
    if (flush)
        Schedule(&FlushJob, 0);
    return true;
}

bool CloudEventHandler::Stop()
{
    const uint32_t state = GetState();
    if (state != kStateStarted && state != kStatePaused)
        return false;
    // The state changes before the close is scheduled, so no new event is accepted from here on.
    // CloseBlock also sees the stopped state and then stores the block without telling the
    // listener.
    m_State.store(kStateStopped, std::memory_order_release);
    DisarmTimer();
    // The close runs on the worker, after the events queued before it, so that it never meets a timed or a
    // flushing close of the same block; the last pending event closes the block itself.
    if (!Schedule(&StopCloseJob, 0) && GetPendingEvents() == 0)
    {
        const uint32_t current = GetCurrentBlock();
        if (current != kNoBlock)
            CloseBlock(m_Blocks[current]);
    }
    return true;
}

bool CloudEventHandler::QueueEvent(EventRecord* event)
{
    const uint32_t state = GetState();
    if (event == nullptr || (state != kStateStarted && state != kStatePaused))
        return false;
    // Checked before anything is counted or retained, so a refusal has nothing to undo.
    if (event->GetText().find('\n') != std::string::npos)
    {
        ErrorString("CloudEventHandler: an event text holding a line feed is refused");
        return false;
    }
    // Counted before scheduling, because the worker could otherwise finish the event and subtract
    // it before it was added.
    m_Pending.fetch_add(1, std::memory_order_acq_rel);
    event->Retain();
    // The record is the job's data (its owner names this handler): an event costs no job record of its own.
    event->SetOwner(this);
    if (m_Scheduler == nullptr || !m_Scheduler->ScheduleJob(&ProcessEventJob, event))
    {
        // Undoes the retain and the count, since no job will run to do it.
        event->Release();
        m_Pending.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    return true;
}

void CloudEventHandler::ProcessEventJob(void* data)
{
    EventRecord* event = static_cast<EventRecord*>(data);
    // Read from the event before its release, which may free the event. The count drops last, so
    // during ProcessEvent the event still counts itself as pending.
    CloudEventHandler* handler = static_cast<CloudEventHandler*>(event->GetOwner());
    handler->ProcessEvent(event);
    event->Release();
    handler->m_Pending.fetch_sub(1, std::memory_order_acq_rel);
}

void CloudEventHandler::FlushJob(void* data)
{
    Job* job = static_cast<Job*>(data);
    CloudEventHandler& handler = *job->handler;
    const uint32_t current = handler.GetCurrentBlock();
    if (current != kNoBlock)
    {
        // Disarmed first, so the main thread does not ask for a timed close of a block that is
        // closing now.
        handler.DisarmTimer();
        handler.CloseBlock(handler.m_Blocks[current]);
    }
    QuarnDelete(job, kMemCloudService);
}

void CloudEventHandler::StopCloseJob(void* data)
{
    // Runs after every event queued before the stop, so nothing is pending for this handler's block.
    FlushJob(data);
}

void CloudEventHandler::TimedCloseJob(void* data)
{
    Job* job = static_cast<Job*>(data);
    CloudEventHandler& handler = *job->handler;
    DataBlock& block = handler.m_Blocks[job->slot];
    const uint32_t state = handler.GetState();
    // The block may have closed, and its slot been filled again, after this job was scheduled.
    // CloseBlock clears both flags, so a stale request finds them unset and leaves the new block
    // open.
    if (block.timerRunning && block.flushRequested.load(std::memory_order_acquire) &&
        (state == kStateStarted || state == kStatePaused))
        handler.CloseBlock(block);
    QuarnDelete(job, kMemCloudService);
}

// Takes the lowest free slot and makes it current. The session text is copied under the lock
// because Start may be replacing it on another thread.
bool CloudEventHandler::OpenBlock()
{
    for (uint32_t slot = 0; slot < kBlockCount; ++slot)
    {
        DataBlock& block = m_Blocks[slot];
        if (block.inUse)
            continue;
        block.inUse = true;
        {
            std::lock_guard<std::mutex> lock(m_SessionLock);
            block.SetSessionHeader(m_SessionInfo);
        }
        m_Current.store(slot, std::memory_order_release);
        return true;
    }
    m_Current.store(kNoBlock, std::memory_order_release);
    return false;
}

void CloudEventHandler::ProcessEvent(EventRecord* event)
{
    // With every slot held by the dispatcher the event is dropped.
    if (GetCurrentBlock() == kNoBlock && !OpenBlock())
        return;
    DataBlock& block = m_Blocks[GetCurrentBlock()];
    block.AddEvent(event);
    IDataProducerListener* listener = m_Listener.load(std::memory_order_acquire);
    const uint32_t state = GetState();
    bool close = false;
    if (state == kStateStarted || state == kStatePaused)
    {
        // Bit 1 of the flags closes the block right after this event. It wins over bit 2, as
        // CloseBlock stores a dirty block anyway.
        close = (event->GetFlags() & 1u) != 0;
        if (!close)
        {
            if ((event->GetFlags() & 2u) != 0)
            {
                // Bit 2 writes the block to disk while it stays open. The listener hears of it
                // only when this is the block's first event.
                block.Store();
                if (block.Events().Count() == 1 && listener != nullptr)
                    listener->OnDataBlockOpened(&block);
            }
            if (!block.timerRunning)
            {
                // The creation time keeps tokens of a reused slot apart. A block created at second
                // 5 in slot 2 gives 5 * 4294967296 + 2 = 21474836482.
                m_TimerToken.store((static_cast<uint64_t>(block.GetCreationTime()) << 32) | block.slotIndex,
                                   std::memory_order_relaxed);
                block.timerRunning = true;
                block.flushRequested.store(false, std::memory_order_relaxed);
                m_TimerArmed.store(true, std::memory_order_release);
            }
        }
    }
    else
        close = GetPendingEvents() == 1;
    // A negative maximum, as an unsigned 64-bit number, is never reached; 0 closes after every event.
    const uint64_t maximum = static_cast<uint64_t>(static_cast<int64_t>(m_MaxEventsPerBlock.load(std::memory_order_relaxed)));
    if (close || block.Events().Count() >= maximum)
    {
        DisarmTimer();
        CloseBlock(block);
    }
}

void CloudEventHandler::CloseBlock(DataBlock& block)
{
    uint32_t expected = block.slotIndex;
    // Clears the current slot only if it is this block's, so closing an older block does not
    // detach the one being filled.
    m_Current.compare_exchange_strong(expected, kNoBlock, std::memory_order_acq_rel);
    block.timerRunning = false;
    block.flushRequested.store(false, std::memory_order_relaxed);
    if (block.IsDirty())
        block.Store();
    IDataProducerListener* listener = m_Listener.load(std::memory_order_acquire);
    const uint32_t state = GetState();
    if (listener != nullptr && (state == kStateStarted || state == kStatePaused))
        listener->OnDataBlockClosed(&block);
    // The listener may have taken the block by setting its sending flag. The slot then stays in
    // use; otherwise it is emptied here for the next OpenBlock.
    if (!block.sending)
        block.Reset();
}

void CloudEventHandler::UpdateTimer()
{
    if (GetState() != kStateStarted || !m_TimerArmed.load(std::memory_order_acquire))
        return;
    const double now = GetMonotonicSeconds();
    const uint64_t token = m_TimerToken.load(std::memory_order_relaxed);
    // A new token means a different block, so its age counts from the first frame that saw it and
    // not from its creation.
    if (token != m_SeenToken)
    {
        m_SeenToken = token;
        m_SeenTime = now;
    }
    // The age is cut to whole seconds: with a maximum of 60, 59.9 counts as 59 and waits, and 60.0
    // closes. A maximum of 0 or less asks for the close on the frame that first sees the block.
    if (static_cast<int64_t>(now - m_SeenTime) < m_MaxBlockAge.load(std::memory_order_relaxed))
        return;
    DisarmTimer();
    // The low 16 bits hold the slot, and the remainder keeps the index inside the array.
    const uint32_t slot = static_cast<uint32_t>(m_SeenToken & 0xffffu) % kBlockCount;
    m_Blocks[slot].flushRequested.store(true, std::memory_order_release);
    Schedule(&TimedCloseJob, slot);
}
} // namespace QuarnEngine::CloudWebService
