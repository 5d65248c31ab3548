// CloudServiceHandler: the native side of one cloud service. It owns the service's folder below the
// documents folder (with the archive of stored event blocks), the files scripts save into and restore from
// it, a queue of file downloads whose outcomes go back to a script method, and the event pipeline: an event
// handler filling blocks and a data dispatcher posting them, both on the service's one worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Services/Cloud/CloudEventHandler.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"
#include "Runtime/Services/Cloud/CloudServiceConfig.h"
#include "Runtime/Services/Cloud/DataDispatcher.h"
#include "Runtime/Services/Cloud/RestClient.h"
#include "Runtime/Services/Cloud/WebFileDownloader.h"

namespace QuarnEngine::CloudWebService
{
enum CloudServiceType : uint32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditorAnalytics = 2,
};

/// Told of finished downloads and asynchronous restores (nothing in the player installs one).
class CloudServiceListener
{
public:
    virtual ~CloudServiceListener() = default;
    virtual void OnDownloadFinished(const std::string& fileName, const std::string& entityTag, bool changed,
                                    uint32_t responseCode) = 0;
    /// On the worker thread.
    virtual void OnRestoreFinished(const std::string& fileName, const std::string& text, bool success) = 0;
};

class ICloudServiceHandler
{
public:
    virtual ~ICloudServiceHandler() = default;
};

class CloudServiceHandler : public ICloudServiceHandler
{
public:
    using Downloader = WebFileDownloader<WWWRestClient, WWWRestHeaderMap>;

    /// One reference, the manager's.
    CloudServiceHandler();
    /// Shuts down and leaves the manager's map.
    ~CloudServiceHandler() override;
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    void AddRef() { m_References.fetch_add(1, std::memory_order_acq_rel); }
    /// The last reference shuts down and frees the handler.
    void Release();

    virtual void SetServiceType(uint32_t type);
    virtual void SetListener(CloudServiceListener* listener) { m_Listener = listener; }
    /// Makes the folders, starts the worker and the pipeline, joins the per-frame list; false when initialized.
    virtual bool Initialize(const std::string& projectId);
    /// Leaves the per-frame list and ends the worker (running what it was given); false when not initialized.
    virtual bool Shutdown();
    virtual bool StartEventHandler(const std::string& sessionInfo, int32_t maxEventsPerBlock, int32_t maxBlockAge);
    virtual bool PauseEventHandler(bool flush) { return m_EventHandler.Pause(flush); }
    virtual bool StopEventHandler() { return m_EventHandler.Stop(); }
    /// Takes the configuration and the request headers (also while running), then starts the dispatcher.
    virtual bool StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap& headers);
    virtual bool PauseEventDispatcher() { return m_Dispatcher.Pause(); }
    virtual bool StopEventDispatcher() { return m_Dispatcher.Stop(); }
    virtual void ResetNetworkRetryIndex() { m_Dispatcher.ResetNetworkRetryIndex(); }
    virtual bool QueueEvent(EventRecord* event) { return m_EventHandler.QueueEvent(event); }
    /// Queues a download of `url` into the service's file `fileName`; when it ends, `method` of `callback`
    /// (when both are given) receives (file name, entity tag, changed, response code).
    virtual bool SaveFileFromServer(const std::string& fileName, const std::string& url, const WWWRestHeaderMap& headers,
                                    ScriptingObjectPtr callback = nullptr, const std::string& method = std::string());
    virtual bool SaveFile(const std::string& fileName, const std::string& text);
    virtual bool SaveFile(const std::string& fileName, const void* bytes, uint64_t count);
    /// False for a missing or empty file.
    virtual bool RestoreFile(const std::string& fileName, std::string& text);
    /// Restores on the worker and tells the listener.
    virtual bool RestoreFileAsync(const std::string& fileName);

    /// Per frame (main thread): downloads, the block timer and the dispatcher. True when the handler has no
    /// per-frame work (not initialized, or the editor's service).
    bool Update();

    uint32_t GetServiceType() const { return m_ServiceType; }
    const std::string& GetServiceName() const { return m_ServiceName; }
    const std::string& GetServiceFolder() const { return m_ServiceFolder; }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    bool IsInitialized() const { return m_Initialized; }
    CloudServiceConfig& GetConfig() { return m_Config; }
    CloudEventHandler& GetEventHandler() { return m_EventHandler; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    size_t GetQueuedDownloads() const { return m_Downloads.size(); }

private:
    void CreateServiceFolders();
    /// `name` resolved inside the service folder; false (logged) for an empty, absolute or climbing name.
    bool ResolveFile(const std::string& name, const char* operation, std::string& path) const;
    void UpdateDownloads();
    static void RestoreJob(void* data);

    uint32_t m_ServiceType = kCloudServiceUnknown;
    std::string m_ProjectId;
    std::string m_ServiceName;
    std::string m_ServiceFolder;
    std::string m_ArchiveFolder;
    CloudServiceConfig m_Config;
    CloudJobScheduler m_Scheduler;
    CloudEventHandler m_EventHandler;
    WWWRestClient m_RestClient;
    DataDispatcher m_Dispatcher{&m_RestClient};
    void* m_ReadBuffer = nullptr;
    std::atomic<bool> m_Initialized{false};
    std::atomic<int32_t> m_References{1};
    std::list<Downloader*> m_Downloads;
    CloudServiceListener* m_Listener = nullptr;
};

/// The name of a service type ("UnknownType", "Analytics", "EditorAnalytics"); "UnknownType" beyond them.
const char* GetCloudServiceTypeName(uint32_t type);
} // namespace QuarnEngine::CloudWebService
