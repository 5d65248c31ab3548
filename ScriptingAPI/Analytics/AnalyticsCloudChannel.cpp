// The analytics client's cloud channel, its version text and its session header: the channel forwards every
// operation to its one cloud service of kind "Analytics"; the header is written as one JSON object of five
// members in a fixed order.
#include <string>

#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Library/Json.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Analytics/AnalyticsNames.h"
#include "ScriptingAPI/Analytics/AnalyticsSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
namespace Names = AnalyticsNames;
using namespace AnalyticsSupport;
using Headers = tollan::Dictionary<tollan::String*, tollan::String*>;
} // namespace

// ----- AnalyticsCloudChannel -----

void AnalyticsCloudChannel::Construct()
{
    auto* service = static_cast<CloudService*>(tollan::NewObject(CloudService::ManagedClass()));
    service->Construct(CloudServiceType::Analytics);
    m_Service = service;
}

bool AnalyticsCloudChannel::Initialize(tollan::String* projectId) { return m_Service->Initialize(projectId); }
bool AnalyticsCloudChannel::StartEventHandler(tollan::String* sessionInfo, int32_t maxNumberOfEventInGroup,
                                              int32_t maxEventTimeoutInSec)
{
    return m_Service->StartEventHandler(sessionInfo, maxNumberOfEventInGroup, maxEventTimeoutInSec);
}
bool AnalyticsCloudChannel::PauseEventHandler(bool flushEvents) { return m_Service->PauseEventHandler(flushEvents); }
bool AnalyticsCloudChannel::StopEventHandler() { return m_Service->StopEventHandler(); }
bool AnalyticsCloudChannel::StartEventDispatcher(tollan::Ref<CloudServiceConfig> serviceConfig, tollan::Ref<Headers> headers)
{
    return m_Service->StartEventDispatcher(serviceConfig, headers);
}
bool AnalyticsCloudChannel::PauseEventDispatcher() { return m_Service->PauseEventDispatcher(); }
bool AnalyticsCloudChannel::StopEventDispatcher() { return m_Service->StopEventDispatcher(); }
void AnalyticsCloudChannel::ResetNetworkRetryIndex() { m_Service->ResetNetworkRetryIndex(); }
bool AnalyticsCloudChannel::QueueEvent(tollan::String* eventData, CloudEventFlags flags)
{
    return m_Service->QueueEvent(eventData, flags);
}
bool AnalyticsCloudChannel::SaveFileFromServer(tollan::String* fileName, tollan::String* url, tollan::Ref<Headers> headers,
                                               tollan::Object* callbackTarget)
{
    return m_Service->SaveFileFromServer(fileName, url, headers, callbackTarget,
                                         tollan::NewString(Names::kConfigCallbackMethod));
}
bool AnalyticsCloudChannel::SaveFile(tollan::String* fileName, tollan::String* data) { return m_Service->SaveFile(fileName, data); }
tollan::String* AnalyticsCloudChannel::RestoreFile(tollan::String* fileName) { return m_Service->RestoreFile(fileName); }
tollan::String* AnalyticsCloudChannel::get_serviceFolderName() { return m_Service->get_serviceFolderName(); }
void AnalyticsCloudChannel::Dispose() { m_Service->Dispose(); }

// ----- AnalyticsSdkVersion -----

tollan::String* AnalyticsSdkVersion::get_version()
{
    if (Statics()->s_Version == nullptr)
        Statics()->s_Version =
            tollan::NewString((std::string(Names::kSdkVersionPrefix) + Utf8(Application::get_quarnVersion())).c_str());
    return Statics()->s_Version;
}

// ----- AnalyticsSessionHeader -----

void AnalyticsSessionHeader::Construct(tollan::String* projectId, tollan::String* installId, tollan::String* platform)
{
    m_ProjectId = projectId;
    m_InstallId = installId;
    m_Platform = platform;
    m_SdkVersion = AnalyticsSdkVersion::get_version();
}
int64_t AnalyticsSessionHeader::get_sessionId() { return m_SessionId; }
void AnalyticsSessionHeader::set_sessionId(int64_t value) { m_SessionId = value; }

tollan::String* AnalyticsSessionHeader::ToJson()
{
    Values* header = Values::New();
    header->SetItem(Str(Names::kProjectIdKey), m_ProjectId);
    header->SetItem(Str(Names::kInstallIdKey), m_InstallId);
    header->SetItem(Str(Names::kSessionIdKey), BoxLong(m_SessionId));
    header->SetItem(Str(Names::kPlatformKey), m_Platform);
    header->SetItem(Str(Names::kSdkVersionKey), m_SdkVersion);
    return tollan::WriteJson(header);
}
} // namespace QuarnEngine
