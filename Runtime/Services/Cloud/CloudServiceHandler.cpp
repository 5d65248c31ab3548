/*
 * Ties together the parts of one cloud service: its folders, a worker thread, the event handler
 * that fills blocks, the dispatcher that receives them, and a queue of downloads. Initialize
 * builds them in the order they depend on each other, and Shutdown lets the worker finish before
 * it frees what the worker uses. Blocks pass from event handler to dispatcher through the listener
 * link. Downloads, the block timer and the dispatcher move forward in Update, once per call. File
 * calls answer false until Initialize has run.
 */
#include "Runtime/Services/Cloud/CloudServiceHandler.h"

#include <cstdio>
#include <cstring>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/SafeMove.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"

namespace QuarnEngine::CloudWebService
{
namespace
{
constexpr size_t kReadBufferSize = 2048;

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

/// What a restore job carries.
struct RestoreRequest
{
    CloudServiceHandler* handler;
    std::string fileName;
};
} // namespace

// The name becomes part of the folder path, so changing one would move the service's files. Types
// beyond the table, such as 3, fall back to the first name.
const char* GetCloudServiceTypeName(uint32_t type)
{
    static const char* const kNames[] = {"UnknownType", "Analytics", "EditorAnalytics"};
    return type < 3 ? kNames[type] : kNames[0];
}

CloudServiceHandler::CloudServiceHandler() = default;

CloudServiceHandler::~CloudServiceHandler()
{
    // Runs first, while the members that the worker's jobs use still exist. The manager may
    // already be gone, hence the null test below.
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveHandler(this);
}

void CloudServiceHandler::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The handler must not be touched after that.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        QuarnDelete(this, kMemCloudService);
}

void CloudServiceHandler::SetServiceType(uint32_t type)
{
    m_ServiceType = type;
    m_ServiceName = GetCloudServiceTypeName(type);
}

// Needs the project id and the service name to be set already. For project "p1" and type 1 the
// archive is "<documents>/Quarn/p1/Analytics/ArchivedEvents".
void CloudServiceHandler::CreateServiceFolders()
{
    const char* documents = QuarnGetDocumentsPath();
    const std::string root = documents != nullptr ? documents : "";
    m_ServiceFolder = root + "/Quarn/" + m_ProjectId + "/" + m_ServiceName;
    m_ArchiveFolder = InFolder(m_ServiceFolder, "ArchivedEvents");
    if (PathExists(m_ArchiveFolder.c_str()))
        return;
    // A folder of the earlier layout moves into place (not over a service folder that exists already).
    const std::string earlier = root + "/Quarn/" + m_ProjectId + "/Cloud/" + m_ServiceName;
    if (DirectoryExistsAtPath(earlier.c_str()) && !PathExists(m_ServiceFolder.c_str()))
    {
        FileEntry source(earlier.c_str());
        FileEntry destination(m_ServiceFolder.c_str());
        MoveEntry(source, destination, 0);
    }
    // Needed after a move too, since the moved folder may hold no archive folder.
    CreateDirectoryRecursive(m_ArchiveFolder.c_str());
}

bool CloudServiceHandler::Initialize(const std::string& projectId)
{
    if (m_Initialized)
        return false;
    m_ProjectId = projectId;
    CreateServiceFolders();
    // The worker starts before the event handler and the dispatcher are given the scheduler, so
    // that they can queue jobs from the start.
    m_Scheduler.Start();
    // One buffer is lent to the dispatcher for its whole life. This handler owns it and frees it
    // in Shutdown.
    m_ReadBuffer = AllocateLabelled(kReadBufferSize, 16, kMemCloudService, 0, __FILE__, __LINE__);
    m_EventHandler.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_EventHandler.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->AddToUpdateList(this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!m_Initialized)
        return false;
    // Cleared first, so file calls and a second Shutdown answer false from here on. A queued
    // restore job that runs during the shutdown therefore reports failure.
    m_Initialized = false;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveFromUpdateList(this);
    // Both parts are shut down before the worker stops. Events still queued find the state none,
    // and the last of them closes its block without calling the dispatcher.
    m_EventHandler.Shutdown();
    m_Dispatcher.Shutdown();
    // Events queued before the shutdown are still processed and stored.
    m_Scheduler.Stop();
    // Freed only after Stop has returned, because jobs on the worker may use the buffer until
    // then.
    FreeLabelled(m_ReadBuffer, kMemCloudService);
    m_ReadBuffer = nullptr;
    for (Downloader* download : m_Downloads)
    {
        // Downloads that have not finished are aborted and dropped without calling the script or
        // the listener.
        download->GetClient().Abort();
        QuarnDelete(download, kMemCloudService);
    }
    m_Downloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const std::string& sessionInfo, int32_t maxEventsPerBlock, int32_t maxBlockAge)
{
    return m_EventHandler.Start(sessionInfo, maxEventsPerBlock, maxBlockAge);
}

bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config, const WWWRestHeaderMap& headers)
{
    // Skips the copy when the caller passes the handler's own record back.
    if (&config != &m_Config)
        m_Config = config;
    m_Dispatcher.SetConfig(m_Config);
    m_Dispatcher.ReplaceRequestHeaders(headers);
    return m_Dispatcher.Start(m_Config);
}

// Turns a script's file name into a path in the service folder, and logs and answers false for a
// name it refuses. `path` is set only on success.
bool CloudServiceHandler::ResolveFile(const std::string& name, const char* operation, std::string& path) const
{
    // Scripts name files of the service folder: never a path that leaves it.
    bool safe = !name.empty() && name[0] != '/' && name.find('\0') == std::string::npos;
    for (size_t start = 0; safe && start <= name.size();)
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // Whole segments are compared, so "a/../b" is refused while "a..b" passes. Segments run
        // from one slash to the next, and a trailing slash gives a last empty one.
        if (name.compare(start, end - start, "..") == 0)
            safe = false;
        start = end + 1;
    }
    if (!safe)
    {
        ErrorString(("CloudServiceHandler::" + std::string(operation) + ": the file name \"" + name +
                     "\" does not name a file of the service folder")
                        .c_str());
        return false;
    }
    path = InFolder(m_ServiceFolder, name);
    return true;
}

bool CloudServiceHandler::SaveFileFromServer(const std::string& fileName, const std::string& url,
                                             const WWWRestHeaderMap& headers, ScriptingObjectPtr callback,
                                             const std::string& method)
{
    std::string path;
    if (!m_Initialized || !ResolveFile(fileName, "SaveFileFromServer", path))
        return false;
    Downloader* download = QUARN_NEW(Downloader, kMemCloudService)();
    WWWRestClient& client = download->GetClient();
    client.SetUrl(url);
    download->RestFileDownloader::SetDestination(path);
    download->SetFileName(fileName);
    download->SetCallback(callback, method);
    for (const auto& [name, value] : headers)
        client.SetRequestHeader(name, value);
    m_Downloads.push_back(download);
    // Only the front download runs. A second one waits in the queue until UpdateDownloads removes
    // the first and starts it.
    if (m_Downloads.size() == 1)
        client.Get();
    return true;
}

void CloudServiceHandler::UpdateDownloads()
{
    if (m_Downloads.empty())
        return;
    Downloader* download = m_Downloads.front();
    WWWRestClient& client = download->GetClient();
    client.Update();
    if (!download->IsDone())
        return;
    // Taken as changed unless the server proves otherwise. If the request sent "a1" in
    // If-None-Match and the reply's ETag is also "a1", the file counts as unchanged.
    download->SetChanged(true);
    if (const std::string* tag = client.GetResponseHeader("ETag"))
    {
        download->SetEntityTag(*tag);
        if (const std::string* sent = client.GetRequestHeader("If-None-Match"))
            download->SetChanged(*sent != *tag);
    }
    const uint32_t code = client.GetResponseCode();
    ScriptingObjectPtr callback = download->GetCallbackObject();
    if (callback != nullptr && !download->GetCallbackMethod().empty())
    {
        ScriptingInvocation invocation(callback, download->GetCallbackMethod().c_str());
        invocation.Arguments().AddString(download->GetFileName());
        invocation.Arguments().AddString(download->GetEntityTag());
        invocation.Arguments().AddBoolean(download->IsChanged());
        invocation.Arguments().AddInt(static_cast<int32_t>(code));
        // A callback without such a method is skipped. An exception from the script stays in the
        // local variable, so the listener call and the removal below still happen.
        if (invocation.method != nullptr)
        {
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(exception);
        }
    }
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(download->GetFileName(), download->GetEntityTag(), download->IsChanged(), code);
    // The finished download stays in the queue until after the callbacks. If a callback queues
    // another file, the size is then at least 2, so SaveFileFromServer does not start it and the
    // line below does so just once.
    m_Downloads.pop_front();
    QuarnDelete(download, kMemCloudService);
    if (!m_Downloads.empty())
        m_Downloads.front()->GetClient().Get();
}

bool CloudServiceHandler::SaveFile(const std::string& fileName, const std::string& text)
{
    return SaveFile(fileName, text.data(), text.size());
}

bool CloudServiceHandler::SaveFile(const std::string& fileName, const void* bytes, uint64_t count)
{
    std::string path;
    if (!m_Initialized || !ResolveFile(fileName, "SaveFile", path))
        return false;
    // Borrows the downloader's file writing: the bytes go in as one received piece, and the save
    // succeeds only if all of them were taken.
    RestFileDownloader file;
    if (!file.SetDestination(path))
        return false;
    if (count == 0)
    {
        // An empty save still replaces what the file held.
        return WriteBytesToFile("", 0, path.c_str());
    }
    return file.OnReceiveData(bytes, count) == count;
}

bool CloudServiceHandler::RestoreFile(const std::string& fileName, std::string& text)
{
    std::string path;
    if (!m_Initialized || !ResolveFile(fileName, "RestoreFile", path))
        return false;
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenRead))
        return false;
    const uint64_t size = file.Size();
    // Stays false for an empty file, so that answers false like a missing one. After a short read
    // `text` already has the full size, so callers must test the result before using it.
    bool read = false;
    if (size != 0)
    {
        text.resize(size);
        uint64_t got = 0;
        read = file.Read(size, text.data(), got) && got == size;
    }
    file.Close();
    return read;
}

bool CloudServiceHandler::RestoreFileAsync(const std::string& fileName)
{
    if (!m_Initialized)
        return false;
    // The job owns the request and deletes it at its end; it is deleted here only when the
    // scheduler refused the job.
    RestoreRequest* request = QUARN_NEW(RestoreRequest, kMemCloudService){this, fileName};
    if (!m_Scheduler.ScheduleJob(&RestoreJob, request))
    {
        QuarnDelete(request, kMemCloudService);
        return false;
    }
    return true;
}

void CloudServiceHandler::RestoreJob(void* data)
{
    RestoreRequest* request = static_cast<RestoreRequest*>(data);
    std::string text;
    const bool restored = request->handler->RestoreFile(request->fileName, text);
    // The listener is called on the worker thread, and also when the restore failed, with the flag
    // false.
    if (request->handler->m_Listener != nullptr)
        request->handler->m_Listener->OnRestoreFinished(request->fileName, text, restored);
    QuarnDelete(request, kMemCloudService);
}

bool CloudServiceHandler::Update()
{
    // Editor analytics does no work per frame: its downloads, block timer and dispatcher are not
    // advanced here. That case and an uninitialized handler answer true; a frame that did the work
    // answers false.
    if (!m_Initialized || m_ServiceType == kCloudServiceEditorAnalytics)
        return true;
    UpdateDownloads();
    m_EventHandler.UpdateTimer();
    m_Dispatcher.Update();
    return false;
}
} // namespace QuarnEngine::CloudWebService
