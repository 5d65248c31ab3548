#include "Runtime/Services/Cloud/DataDispatcher.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"

namespace QuarnEngine::CloudWebService
{
namespace
{
std::string Decimal(uint64_t value)
{
    return std::to_string(value);
}

std::string LastComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

/// The wait after a failed attempt at `index` of the intervals (60 seconds when there are none).
uint32_t IntervalAt(const std::vector<int32_t>& intervals, uint64_t index)
{
    if (intervals.empty())
        return 60;
    const int32_t seconds = intervals[index < intervals.size() ? index : intervals.size() - 1];
    return seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
}
} // namespace

bool DataDispatcher::Initialize(const std::string& archiveFolder, void* readBuffer, uint64_t readBufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (GetState() != kStateNone)
        return false;
    m_ArchiveFolder = archiveFolder;
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Scheduler = scheduler;
    m_CurrentBlock = nullptr;
    m_StoredBlock.Reset();
    m_StoredBlock.SetFolder(archiveFolder);
    m_ProducingBlockId.clear();
    m_Idle.store(true, std::memory_order_release);
    {
        // What an earlier run left in flight or waiting is forgotten: its block is still in the archive.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Downloader.SetListener(this);
        m_Client->SetDownloader(&m_Downloader);
        m_Client->Reset();
        m_WaitSeconds = 0;
        m_RetryIndex = 0;
    }
    m_State.store(kStateStopped, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetState() == kStateNone)
        return false;
    m_State.store(kStateNone, std::memory_order_release);
    return true;
}

bool DataDispatcher::Start(const CloudServiceConfig& config)
{
    const uint32_t state = GetState();
    if (state == kStateNone)
        return false;
    if (state == kStateRunning)
        return true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Config = config;
        m_Client->SetUrl(config.eventUrl);
        m_Client->SetRequestHeader("Accept", "*/*");
        m_Client->SetRequestHeader("Content-Type", "application/json");
    }
    m_State.store(kStateRunning, std::memory_order_release);
    if (IsIdle())
        ScheduleSelf(&SendPendingBlocksJob);
    return true;
}

bool DataDispatcher::Pause()
{
    uint32_t expected = kStateRunning;
    return m_State.compare_exchange_strong(expected, kStatePaused, std::memory_order_acq_rel);
}

bool DataDispatcher::Stop()
{
    const uint32_t state = GetState();
    if (state != kStateRunning && state != kStatePaused)
        return false;
    m_State.store(kStateStopped, std::memory_order_release);
    return true;
}

void DataDispatcher::SetConfig(const CloudServiceConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Config = config;
}

void DataDispatcher::ReplaceRequestHeaders(const WWWRestHeaderMap& headers)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Client->ClearRequestHeaders();
    for (const auto& [name, value] : headers)
        m_Client->SetRequestHeader(name, value);
}

CloudServiceConfig DataDispatcher::Config() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Config;
}

uint32_t DataDispatcher::GetWaitSeconds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_WaitSeconds;
}

void DataDispatcher::ResetNetworkRetryIndex()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_RetryIndex = 0;
    if (m_WaitSeconds != 0)
        m_WaitSeconds = IntervalAt(m_Config.retryIntervals, 0);
}

void DataDispatcher::ScheduleSelf(void (*function)(void*))
{
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(function, this);
}

void DataDispatcher::SendPendingBlocksJob(void* data)
{
    static_cast<DataDispatcher*>(data)->SendPendingBlocks();
}

void DataDispatcher::PostRequestJob(void* data)
{
    static_cast<DataDispatcher*>(data)->PostRequest();
}

void DataDispatcher::OnRequestSucceededJob(void* data)
{
    static_cast<DataDispatcher*>(data)->OnRequestSucceeded();
}

void DataDispatcher::OnDataBlockOpened(DataBlock* block)
{
    m_ProducingBlockId = block->GetBlockId();
}

void DataDispatcher::OnDataBlockClosed(DataBlock* block)
{
    m_ProducingBlockId.clear();
    if (IsIdle())
        SendDataBlock(block);
}

bool DataDispatcher::SendDataBlock(DataBlock* block)
{
    const uint32_t state = GetState();
    if (state != kStateRunning && state != kStatePaused)
        return false;
    m_Idle.store(false, std::memory_order_release);
    block->inUse = true;
    block->sending = true;
    m_CurrentBlock = block;
    if (SendNextPart(block) != 0)
        return true;
    // A block without events has nothing to deliver.
    block->DeleteStored(block->GetBlockId());
    block->Reset();
    m_CurrentBlock = nullptr;
    m_Idle.store(true, std::memory_order_release);
    return false;
}

uint64_t DataDispatcher::SendNextPart(DataBlock* block)
{
    const CloudServiceConfig config = Config();
    uint64_t count = block->Events().Count();
    if (config.maxEventsPerRequest != 0 && count > config.maxEventsPerRequest)
        count = config.maxEventsPerRequest;
    m_EventsInRequest = count;
    if (count == 0)
        return 0;
    if (!config.eventsKey.empty())
        block->WriteRequestBody(count, config.headerKey, config.eventsKey, m_Body);
    else
    {
        // Raw mode: one event per request, its text the body, the block's group ending the URL.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Client->SetUrl(block->GetGroup().empty() ? config.eventUrl : config.eventUrl + "/" + block->GetGroup());
        m_Body = block->Events().At(0)->GetText();
        m_EventsInRequest = 1;
    }
    SetRequestHeaders();
    ++m_ContinuousRequests;
    if (config.maxContinuousRequests != 0 && m_ContinuousRequests > config.maxContinuousRequests &&
        config.continuousPauseSeconds != 0)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_WaitSeconds = config.continuousPauseSeconds;
        m_FailureTime = GetMonotonicSeconds();
        m_ContinuousRequests = 1;
        return m_EventsInRequest;
    }
    PostRequest();
    return m_EventsInRequest;
}

void DataDispatcher::SetRequestHeaders()
{
    m_RetryCount = 0;
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(m_Body.data(), m_Body.size(), &hash1, &hash2);
    Hash128 hash;
    std::memcpy(hash.bytes, &hash1, 8);
    std::memcpy(hash.bytes + 8, &hash2, 8);
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Client->SetRequestHeader("event_count", Decimal(m_EventsInRequest));
    m_Client->SetPostData(m_Body.data(), m_Body.size());
    m_Client->SetRequestHeader("data_block_id", Hash128ToString(hash).c_str());
    m_Client->SetRequestHeader("expired_session_dropped", Decimal(m_ExpiredBlocksDropped));
    m_ExpiredBlocksDropped = 0;
}

void DataDispatcher::PostRequest()
{
    ++m_RetryCount;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Client->SetRequestHeader("data_retry_count", Decimal(m_RetryCount));
    m_Client->SetRequestHeader("continuous_request", Decimal(m_ContinuousRequests));
    m_Client->Post();
}

void DataDispatcher::OnDownloadComplete(RestDownloader* downloader)
{
    const uint32_t state = GetState();
    if (state != kStateRunning && state != kStatePaused)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!downloader->HasFailed())
    {
        m_WaitSeconds = 0;
        m_RetryIndex = 0;
        ScheduleSelf(&OnRequestSucceededJob);
        return;
    }
    // The first retry waits the second interval unless the index was reset; the last one repeats.
    if (m_RetryIndex + 1 < m_Config.retryIntervals.size())
        ++m_RetryIndex;
    m_FailureTime = GetMonotonicSeconds();
    m_WaitSeconds = IntervalAt(m_Config.retryIntervals, m_RetryIndex);
    // A zero interval still waits for the next frame rather than never.
    if (m_WaitSeconds == 0)
        m_WaitSeconds = 1;
}

void DataDispatcher::Update()
{
    if (GetState() != kStateRunning)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Client->NeedsUpdate())
        m_Client->Update();
    if (m_WaitSeconds != 0 && static_cast<int64_t>(GetMonotonicSeconds() - m_FailureTime) >= m_WaitSeconds)
    {
        m_WaitSeconds = 0;
        ScheduleSelf(&PostRequestJob);
    }
}

void DataDispatcher::OnRequestSucceeded()
{
    if (DataBlock* block = m_CurrentBlock)
    {
        block->RemoveFirstEvents(m_EventsInRequest);
        const uint32_t state = GetState();
        if (state != kStateRunning && state != kStatePaused)
        {
            StoreCurrentBlock(block);
            return;
        }
        if (SendNextPart(block) != 0)
            return;
        if (!FinishDataBlock(block, true))
            return;
    }
    SendPendingBlocks();
}

void DataDispatcher::StoreCurrentBlock(DataBlock* block)
{
    if (block->IsDirty())
    {
        if (block->Events().Count() == 0)
            block->DeleteStored(block->GetBlockId());
        else
            block->Store();
    }
    block->Reset();
    m_CurrentBlock = nullptr;
    m_Idle.store(true, std::memory_order_release);
}

bool DataDispatcher::FinishDataBlock(DataBlock* block, bool report)
{
    if (!block->DeleteStored(block->GetBlockId()) && report)
    {
        // The marker keeps the delivered block from being sent again, here and after a restart.
        block->WriteDeliveredMarker(block->GetBlockId());
        ReportDeleteFailure(block);
        return false;
    }
    block->Reset();
    m_CurrentBlock = nullptr;
    m_Idle.store(true, std::memory_order_release);
    return true;
}

void DataDispatcher::ReportDeleteFailure(DataBlock* block)
{
    const CloudServiceConfig config = Config();
    m_FailedDeletions[block->GetBlockId()] = 1;
    block->WriteDeleteFailedBody(config.headerKey, config.eventsKey, m_Body);
    m_EventsInRequest = 1;
    block->Reset();
    m_CurrentBlock = nullptr;
    m_Idle.store(true, std::memory_order_release);
    SetRequestHeaders();
    PostRequest();
}

void DataDispatcher::SendPendingBlocks()
{
    while (m_CurrentBlock == nullptr)
    {
        const uint32_t state = GetState();
        DataBlock* block = state == kStateRunning || state == kStatePaused ? FindNextStoredBlock() : nullptr;
        if (block == nullptr)
        {
            m_Idle.store(true, std::memory_order_release);
            m_ContinuousRequests = 0;
            return;
        }
        SendDataBlock(block);
    }
}

bool DataDispatcher::DeleteStored(const std::string& name)
{
    if (m_StoredBlock.DeleteStored(name))
    {
        m_FailedDeletions.erase(name);
        return true;
    }
    ++m_FailedDeletions[name];
    return false;
}

DataBlock* DataDispatcher::FindNextStoredBlock()
{
    const uint32_t expiry = Config().sessionExpirySeconds;
    for (int listing = 0; listing < 2; ++listing)
    {
        FileList entries(kMemCloudService);
        if (!GetFileSystem().Enumerate(m_ArchiveFolder.c_str(), entries, false, 0) || entries.empty())
            return nullptr;
        for (const FileListEntry& entry : entries)
        {
            if (!entry.isDirectory)
                continue;
            const std::string name = LastComponent(entry.path);
            // The block being filled is passed over, not a stop: the listing comes in the file system's order
            // (hashed names here), so closed blocks listed after it would wait for the next delivery.
            if (name == m_ProducingBlockId)
                continue;
            const uint64_t time = entry.modificationTime.ToSeconds();
            const uint64_t now = DataBlock::WallSeconds();
            if (m_FailedDeletions.count(name) != 0)
                DeleteStored(name);
            else if (expiry != 0 && time != 0 && time < now && now - time > expiry)
            {
                ++m_ExpiredBlocksDropped;
                DeleteStored(name);
            }
            else if (m_StoredBlock.HasDeliveredMarker(name))
                DeleteStored(name);
            else if (m_StoredBlock.Load(name))
                return &m_StoredBlock;
            else
                DeleteStored(name);
        }
    }
    return nullptr;
}
} // namespace QuarnEngine::CloudWebService
