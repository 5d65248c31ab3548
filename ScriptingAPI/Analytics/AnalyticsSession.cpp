// The analytics client's start-up and session: the entry run once after the first scene loads checks the
// settings and opens the session over its cloud channel; the session makes the install id, downloads the
// remote configuration (whose end starts the event dispatcher) and starts the event handler with the
// session header, queuing the app-start event of a new session.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Analytics/AnalyticsNames.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
namespace Names = AnalyticsNames;
using Headers = tollan::Dictionary<tollan::String*, tollan::String*>;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::mt19937_64& Generator()
{
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

/// A random positive 63-bit number.
int64_t NewSessionId()
{
    int64_t id = 0;
    while (id == 0)
        id = int64_t(Generator()() & uint64_t(INT64_MAX));
    return id;
}

/// A new random identifier in the hyphenated 8-4-4-4-12 form.
std::string NewInstallId()
{
    uint64_t high = Generator()();
    uint64_t low = Generator()();
    high = (high & ~0xF000ull) | 0x4000ull;             // version 4
    low = (low & ~(3ull << 62)) | (2ull << 62);         // variant 1
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(high >> 32), unsigned((high >> 16) & 0xFFFF),
                  unsigned(high & 0xFFFF), unsigned(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::string Utf8(tollan::String* text)
{
    return text != nullptr ? tollan::StringToUTF8(text) : std::string();
}

bool IsEmpty(tollan::String* text)
{
    return text == nullptr || tollan::StringToUTF8(text).empty();
}

/// `text` as a JSON string, quoted and escaped.
void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
        else
            out += char(c);
    }
    out += '"';
}

void AppendMember(std::string& out, const char* key, const std::string& text)
{
    if (out.size() > 1)
        out += ',';
    AppendJsonString(out, key);
    out += ':';
    AppendJsonString(out, text);
}

void AppendMember(std::string& out, const char* key, int64_t number)
{
    if (out.size() > 1)
        out += ',';
    AppendJsonString(out, key);
    out += ':';
    out += std::to_string(number);
}

std::string PlatformName()
{
    const int32_t code = Application::get_platform();
    return code == Names::kPlayerPlatformCode ? std::string(Names::kPlayerPlatformName) : std::to_string(code);
}

tollan::ArrayRef<int32_t> BuiltInRetryIntervals()
{
    constexpr int64_t count = int64_t(sizeof Names::kRetryIntervals / sizeof Names::kRetryIntervals[0]);
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().int32, count);
    for (int64_t i = 0; i < count; ++i)
        *static_cast<int32_t*>(tollan::GetArrayElementAddress(array, i)) = Names::kRetryIntervals[i];
    return tollan::ArrayRef<int32_t>(array);
}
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
    std::string json = "{";
    AppendMember(json, Names::kProjectIdKey, Utf8(m_ProjectId));
    AppendMember(json, Names::kInstallIdKey, Utf8(m_InstallId));
    AppendMember(json, Names::kSessionIdKey, m_SessionId);
    AppendMember(json, Names::kPlatformKey, Utf8(m_Platform));
    AppendMember(json, Names::kSdkVersionKey, Utf8(m_SdkVersion));
    json += '}';
    return tollan::NewString(json.c_str());
}

// ----- AnalyticsSessionConfig -----

void AnalyticsSessionConfig::Construct(tollan::String* platformName, tollan::String* testConfigUrl, tollan::String* testEventUrl)
{
    m_AnalyticsEnabled = true;
    m_EventUrl = IsEmpty(testEventUrl) ? tollan::NewString(Names::kProductionEventUrl) : testEventUrl;
    m_ConfigUrl = IsEmpty(testConfigUrl) ? tollan::NewString(Names::kProductionConfigUrl) : testConfigUrl;
    m_MaxEventsPerRequest = 30;
    m_SecondsPerBlock = 300;
    m_EventsPerBlock = 300;
    m_SessionExpirySeconds = 2592000;
    m_MaxContinuousRequests = 20;
    m_ContinuousPauseSeconds = 60;
    m_SessionResumeTimeoutMs = 1800000;
    m_RetryIntervals = BuiltInRetryIntervals();
    m_MaxProjectIdLength = 100;
    m_MaxUserIdLength = 100;
    m_MaxCurrencyLength = 20;
    m_MaxProductIdLength = 100;
    m_MaxEventNameLength = 100;
    m_MaxCustomEventsPerHour = 100;
    m_MaxEventParameters = 10;
    m_MaxEventParameterSize = 500;
    m_PlatformName = platformName;
}
bool AnalyticsSessionConfig::get_analyticsEnabled() { return m_AnalyticsEnabled; }
tollan::ArrayRef<tollan::String*> AnalyticsSessionConfig::get_enabledPlatforms() { return m_EnabledPlatforms; }
tollan::String* AnalyticsSessionConfig::get_eventUrl() { return m_EventUrl; }
tollan::String* AnalyticsSessionConfig::get_configUrl() { return m_ConfigUrl; }
int32_t AnalyticsSessionConfig::get_maxEventsPerRequest() { return m_MaxEventsPerRequest; }
int32_t AnalyticsSessionConfig::get_secondsPerBlock() { return m_SecondsPerBlock; }
int32_t AnalyticsSessionConfig::get_eventsPerBlock() { return m_EventsPerBlock; }
int32_t AnalyticsSessionConfig::get_sessionExpirySeconds() { return m_SessionExpirySeconds; }
int32_t AnalyticsSessionConfig::get_maxContinuousRequests() { return m_MaxContinuousRequests; }
int32_t AnalyticsSessionConfig::get_continuousPauseSeconds() { return m_ContinuousPauseSeconds; }
int32_t AnalyticsSessionConfig::get_sessionResumeTimeoutMs() { return m_SessionResumeTimeoutMs; }
tollan::ArrayRef<int32_t> AnalyticsSessionConfig::get_retryIntervals() { return m_RetryIntervals; }
int32_t AnalyticsSessionConfig::get_maxProjectIdLength() { return m_MaxProjectIdLength; }
int32_t AnalyticsSessionConfig::get_maxUserIdLength() { return m_MaxUserIdLength; }
int32_t AnalyticsSessionConfig::get_maxCurrencyLength() { return m_MaxCurrencyLength; }
int32_t AnalyticsSessionConfig::get_maxProductIdLength() { return m_MaxProductIdLength; }
int32_t AnalyticsSessionConfig::get_maxEventNameLength() { return m_MaxEventNameLength; }
int32_t AnalyticsSessionConfig::get_maxCustomEventsPerHour() { return m_MaxCustomEventsPerHour; }
int32_t AnalyticsSessionConfig::get_maxEventParameters() { return m_MaxEventParameters; }
int32_t AnalyticsSessionConfig::get_maxEventParameterSize() { return m_MaxEventParameterSize; }

// ----- AnalyticsSession -----

void AnalyticsSession::Construct() {}
int32_t AnalyticsSession::get_state() { return m_State; }
tollan::Ref<AnalyticsCloudChannel> AnalyticsSession::get_channel() { return m_Channel; }

void AnalyticsSession::Stop()
{
    if (m_State == 0)
        return;
    if (m_State == 1)
    {
        m_State = 2;
        m_LastActiveTime = NowMs();
        m_Channel->PauseEventHandler(true);
    }
    m_State = 0;
    m_Channel->StopEventHandler();
    m_Channel->StopEventDispatcher();
}

AnalyticsCallResult AnalyticsSession::StartUp(tollan::String* projectId, tollan::Ref<AnalyticsCloudChannel> channel,
                                              tollan::String* testConfigUrl, tollan::String* testEventUrl)
{
    if (IsEmpty(projectId))
        return AnalyticsCallResult::InvalidValue;
    if (m_State == 1)
        return AnalyticsCallResult::Accepted;
    m_Channel = channel;
    m_ProjectId = projectId;
    const AnalyticsCallResult initialized = Initialize(testConfigUrl, testEventUrl);
    if (initialized != AnalyticsCallResult::Accepted)
        return initialized;
    if (tollan::GetStringLength(projectId) > m_Config->get_maxProjectIdLength())
        return AnalyticsCallResult::TooLarge;
    m_State = 1;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::Accepted;
    StartSession(m_LastActiveTime == 0 || m_Config->get_sessionResumeTimeoutMs() < NowMs() - m_LastActiveTime);
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::Initialize(tollan::String* testConfigUrl, tollan::String* testEventUrl)
{
    m_Channel->Initialize(m_ProjectId);
    m_InstallId = tollan::NewString(NewInstallId().c_str());
    tollan::String* platform = tollan::NewString(PlatformName().c_str());
    auto* config = static_cast<AnalyticsSessionConfig*>(tollan::NewObject(AnalyticsSessionConfig::ManagedClass()));
    config->Construct(platform, testConfigUrl, testEventUrl);
    m_Config = config;
    auto* header = static_cast<AnalyticsSessionHeader*>(tollan::NewObject(AnalyticsSessionHeader::ManagedClass()));
    header->Construct(m_ProjectId, m_InstallId, platform);
    m_Header = header;
    RequestRemoteConfig();
    return AnalyticsCallResult::Accepted;
}

void AnalyticsSession::RequestRemoteConfig()
{
    const std::string base = Utf8(m_Config->get_configUrl());
    // Without a configuration URL (the production one is unset) nothing is requested.
    if (base.empty())
        return;
    Headers* headers = nullptr;
    if (!Application::get_isWebPlayer() && Application::get_platform() != 17)
    {
        headers = Headers::New();
        headers->Add(tollan::NewString(Names::kPlatformHeader), tollan::NewString(PlatformName().c_str()));
        headers->Add(tollan::NewString(Names::kSdkVersionHeader), AnalyticsSdkVersion::get_version());
        headers->Add(tollan::NewString(Names::kInstallIdHeader), m_InstallId);
    }
    const std::string url = base + Names::kConfigUrlSeparator + Utf8(m_ProjectId) + Names::kConfigUrlSuffix;
    m_Channel->SaveFileFromServer(tollan::NewString(Names::kConfigFileName), tollan::NewString(url.c_str()), headers, this);
}

void AnalyticsSession::OnConfigDownloaded(tollan::String*, tollan::String*, bool, int32_t)
{
    if (!m_Config->get_analyticsEnabled())
        return;
    StartDispatcher();
}

void AnalyticsSession::StartDispatcher()
{
    auto* config = static_cast<CloudServiceConfig*>(tollan::NewObject(CloudServiceConfig::ManagedClass()));
    config->Construct();
    config->set_maxEventsPerRequest(m_Config->get_maxEventsPerRequest());
    config->set_sessionExpirySeconds(m_Config->get_sessionExpirySeconds());
    config->set_maxContinuousRequests(m_Config->get_maxContinuousRequests());
    config->set_continuousPauseSeconds(m_Config->get_continuousPauseSeconds());
    config->set_headerKey(tollan::NewString(Names::kHeaderKey));
    config->set_eventsKey(tollan::NewString(Names::kEventsKey));
    config->set_eventUrl(m_Config->get_eventUrl());
    config->set_retryIntervals(m_Config->get_retryIntervals());
    m_DispatcherConfig = config;
    Headers* headers = nullptr;
    if (Debug::get_isDebugBuild())
    {
        headers = Headers::New();
        headers->Add(tollan::NewString(Names::kDebugHeader), tollan::NewString(Names::kDebugHeaderValue));
    }
    m_Channel->StartEventDispatcher(config, headers);
}

void AnalyticsSession::StartSession(bool newSession)
{
    m_Channel->ResetNetworkRetryIndex();
    if (newSession || m_Header->get_sessionId() == 0)
        m_Header->set_sessionId(NewSessionId());
    m_Channel->StartEventHandler(m_Header->ToJson(), m_Config->get_eventsPerBlock(), m_Config->get_secondsPerBlock());
    if (newSession)
    {
        std::string event = "{";
        AppendMember(event, Names::kEventNameKey, std::string(Names::kAppStartEvent));
        AppendMember(event, Names::kEventTimeKey, NowMs());
        event += '}';
        QueueEvent(tollan::NewString(event.c_str()), CloudEventFlags::HighPriority);
    }
    m_LastActiveTime = NowMs();
}

void AnalyticsSession::QueueEvent(tollan::String* eventData, CloudEventFlags flags)
{
    m_Channel->QueueEvent(eventData, flags);
}

// ----- AnalyticsLifecycleObserver -----

void AnalyticsLifecycleObserver::Construct() {}

void AnalyticsLifecycleObserver::Attach(tollan::Ref<GameObject> gameObject, tollan::Ref<AnalyticsSession> session)
{
    m_GameObject = gameObject;
    m_Session = session;
}

void AnalyticsLifecycleObserver::OnApplicationQuit()
{
    AnalyticsSession* session = m_Session.Get();
    if (session == nullptr)
        return;
    session->Stop();
    // The runtime runs no finalizers when the process ends, so the channel's service is let go here.
    if (AnalyticsCloudChannel* channel = session->get_channel().Get())
        channel->Dispose();
}

// ----- AnalyticsClient -----

void AnalyticsClient::StartUp()
{
    if (Application::get_isWebPlayer() || Application::get_platform() == 28)
        return;
    tollan::String* projectId = Application::get_cloudProjectId();
    const bool allowed = QuarnAnalyticsSettings::get_enabled() && Application::get_isHumanControllingUs();
    tollan::String* testConfigUrl = nullptr;
    tollan::String* testEventUrl = nullptr;
    if (QuarnAnalyticsSettings::get_testMode())
    {
        testConfigUrl = QuarnAnalyticsSettings::get_testConfigUrl();
        testEventUrl = QuarnAnalyticsSettings::get_testEventUrl();
    }
    else if (!allowed)
        return;
    auto* channel = static_cast<AnalyticsCloudChannel*>(tollan::NewObject(AnalyticsCloudChannel::ManagedClass()));
    channel->Construct();
    GetSession()->StartUp(projectId, channel, testConfigUrl, testEventUrl);
}

tollan::Ref<AnalyticsSession> AnalyticsClient::GetSession()
{
    if (Statics()->s_Session == nullptr)
    {
        auto* session = static_cast<AnalyticsSession*>(tollan::NewObject(AnalyticsSession::ManagedClass()));
        session->Construct();
        Statics()->s_Session = session;
        // The observer: a hidden object surviving scene loads, with the behaviour reporting to the session.
        auto* holder = static_cast<GameObject*>(tollan::NewObject(GameObject::ManagedClass()));
        holder->ConstructNamed(tollan::NewString(Names::kObserverObjectName));
        holder->set_hideFlags(HideFlags(61));
        tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(AnalyticsLifecycleObserver::ManagedClass()));
        auto* observer = static_cast<AnalyticsLifecycleObserver*>(static_cast<void*>(holder->AddComponent(type).Get()));
        QuarnEngine::Object::DontDestroyOnLoad(holder);
        if (observer != nullptr)
        {
            observer->set_hideFlags(HideFlags(3));
            observer->Attach(holder, session);
        }
    }
    return Statics()->s_Session;
}
} // namespace QuarnEngine
