// DataDispatcher: posts a cloud service's event blocks to its event URL. Blocks come just closed from the
// event handler or stored from the archive folder; a block takes as many requests as its events need, and its
// folder goes once all were delivered. Failed requests are posted again after the configured waits, long
// runs pause, and stored blocks past their expiry are dropped and counted. Block work and posting run on the
// service's worker thread; polling and waits on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Runtime/Services/Cloud/CloudEventHandler.h"
#include "Runtime/Services/Cloud/CloudServiceConfig.h"
#include "Runtime/Services/Cloud/DataBlock.h"
#include "Runtime/Services/Cloud/RestClient.h"

namespace QuarnEngine::CloudWebService
{
class ICloudJobScheduler;

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : uint32_t
    {
        kStateNone = 0,
        kStateRunning = 1,
        kStatePaused = 2,
        kStateStopped = 3,
    };

    explicit DataDispatcher(IRestClient* client) : m_Client(client) {}
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    /// Only from state none; the read buffer is the handler's (its size bounds a stored file's read).
    bool Initialize(const std::string& archiveFolder, void* readBuffer, uint64_t readBufferSize,
                    ICloudJobScheduler* scheduler);
    bool Shutdown();
    /// From stopped or paused: takes the configuration, the URL and the JSON headers, then looks for stored
    /// blocks; true without change while running.
    bool Start(const CloudServiceConfig& config);
    bool Pause();
    bool Stop();
    /// Back to the first wait; a pending wait becomes that one.
    void ResetNetworkRetryIndex();
    /// Per frame (main thread): polls the request and posts again once a wait is over.
    void Update();

    /// The configuration the running dispatcher uses from now on.
    void SetConfig(const CloudServiceConfig& config);
    /// Replaces the client's request headers (main thread, while the worker may post).
    void ReplaceRequestHeaders(const WWWRestHeaderMap& headers);
    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsIdle() const { return m_Idle.load(std::memory_order_acquire); }
    /// The wait pending before the next attempt (0: none).
    uint32_t GetWaitSeconds() const;

    void OnDataBlockOpened(DataBlock* block) override;
    void OnDataBlockClosed(DataBlock* block) override;
    void OnDownloadComplete(RestDownloader* downloader) override;

private:
    static void SendPendingBlocksJob(void* data);
    static void PostRequestJob(void* data);
    static void OnRequestSucceededJob(void* data);
    void ScheduleSelf(void (*function)(void*));
    CloudServiceConfig Config() const;

    bool SendDataBlock(DataBlock* block);
    uint64_t SendNextPart(DataBlock* block);
    void SetRequestHeaders();
    void PostRequest();
    void OnRequestSucceeded();
    void StoreCurrentBlock(DataBlock* block);
    bool FinishDataBlock(DataBlock* block, bool report);
    void ReportDeleteFailure(DataBlock* block);
    void SendPendingBlocks();
    DataBlock* FindNextStoredBlock();
    /// Deletes a stored block; false when it stays (remembered for the next scans).
    bool DeleteStored(const std::string& name);

    std::atomic<uint32_t> m_State{kStateNone};
    std::string m_ArchiveFolder;
    ICloudJobScheduler* m_Scheduler = nullptr;
    /// The id of a block on disk that the event handler still fills (worker only).
    std::string m_ProducingBlockId;
    std::atomic<bool> m_Idle{true};
    void* m_ReadBuffer = nullptr;
    uint64_t m_ReadBufferSize = 0;
    // Worker only: the request in flight.
    uint64_t m_EventsInRequest = 0;
    uint64_t m_RetryCount = 0;
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredBlocksDropped = 0;
    std::string m_Body;
    DataBlock* m_CurrentBlock = nullptr;
    DataBlock m_StoredBlock;
    std::map<std::string, int32_t> m_FailedDeletions;

    /// Guards what both threads touch: the configuration, the client (its request and headers) and the
    /// waits.
    mutable std::recursive_mutex m_Lock;
    CloudServiceConfig m_Config;
    uint64_t m_RetryIndex = 0;
    double m_FailureTime = 0;
    uint32_t m_WaitSeconds = 0;
    IRestClient* m_Client;
    RestDownloader m_Downloader;
};
} // namespace QuarnEngine::CloudWebService
