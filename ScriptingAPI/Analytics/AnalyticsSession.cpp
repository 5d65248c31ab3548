// The analytics session: start-up over the values file (the install id, the stored session and its last
// active time), the remote configuration restored from its file and asked for again with its stored tag, the
// session started or resumed within the resume timeout, the running-time accounting around pauses, level
// loads and the device information check that queues what changed since the last run.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Library/Guid.h"
#include "Platform/Tollan/Library/StringLibrary.h"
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

/// The current text counts as changed when there is one and the stored text is missing or differs.
bool TextChanged(JsonValueStore* values, const char* key, tollan::String* current)
{
    if (current == nullptr)
        return false;
    tollan::String* stored = values->GetString(Str(key), nullptr);
    return stored == nullptr || !tollan::StringsEqual(stored, current);
}
} // namespace

void AnalyticsSession::Construct(tollan::Ref<AnalyticsPlatformInfo> platformInfo) { m_PlatformInfo = platformInfo.Get(); }
int32_t AnalyticsSession::get_state() { return m_State; }
tollan::Ref<AnalyticsCloudChannel> AnalyticsSession::get_channel() { return m_Channel; }
tollan::Ref<AnalyticsSessionConfig> AnalyticsSession::get_config() { return m_Config; }
tollan::Ref<JsonValueStore> AnalyticsSession::get_values() { return m_Values; }

AnalyticsCallResult AnalyticsSession::StartUp(tollan::String* projectId, tollan::Ref<AnalyticsCloudChannel> channel,
                                              tollan::String* testConfigUrl, tollan::String* testEventUrl)
{
    if (IsEmpty(projectId))
        return AnalyticsCallResult::InvalidValue;
    if (m_State == 1)
        return AnalyticsCallResult::Accepted;
    m_Channel = channel.Get();
    m_ProjectId = projectId;
    const AnalyticsCallResult initialized = Initialize(testConfigUrl, testEventUrl);
    if (initialized != AnalyticsCallResult::Accepted)
        return initialized;
    if (tollan::GetStringLength(projectId) > m_Config->get_maxProjectIdLength())
        return AnalyticsCallResult::TooLarge;
    m_State = 1;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::Accepted;
    m_LastActiveTime = m_Values->GetLong(Key<Names::kLastActiveValue>(), 0);
    StartSession(m_LastActiveTime == 0 || IsExpired());
    OnLevelLoaded(m_PlatformInfo->get_firstSceneBuildIndex());
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::Initialize(tollan::String* testConfigUrl, tollan::String* testEventUrl)
{
    m_Channel->Initialize(m_ProjectId);
    auto* values = Make<JsonValueStore>();
    values->ConstructFromFile(m_Channel, Key<Names::kValuesFileName>());
    m_Values = values;
    m_InstallId = values->GetString(Key<Names::kInstallIdValue>(), nullptr);
    if (IsEmpty(m_InstallId))
    {
        m_InstallId = tollan::NewGuidString();
        values->Set(Key<Names::kInstallIdValue>(), m_InstallId, true);
    }
    if (IsEmpty(m_InstallId))
        return AnalyticsCallResult::InvalidValue;
    auto* config = Make<AnalyticsSessionConfig>();
    config->Construct(m_PlatformInfo, testConfigUrl, testEventUrl);
    m_Config = config;
    auto* header = Make<AnalyticsSessionHeader>();
    header->Construct(m_ProjectId, m_InstallId, m_PlatformInfo->get_platformName());
    m_Header = header;
    RestoreRemoteConfig();
    RequestRemoteConfig();
    return AnalyticsCallResult::Accepted;
}

void AnalyticsSession::RestoreRemoteConfig()
{
    m_Config->Apply(m_Channel->RestoreFile(Key<Names::kConfigFileName>()));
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
        headers->Add(Key<Names::kPlatformHeader>(), m_PlatformInfo->get_platformName());
        headers->Add(Key<Names::kSdkVersionHeader>(), AnalyticsSdkVersion::get_version());
        headers->Add(Key<Names::kInstallIdHeader>(), m_InstallId);
        tollan::String* tag = m_Values->GetString(Key<Names::kConfigTagValue>(), nullptr);
        if (!IsEmpty(tag))
            headers->Add(Key<Names::kTagHeader>(), tag);
    }
    const std::string url = base + Names::kConfigUrlSeparator + Utf8(m_ProjectId) + Names::kConfigUrlSuffix;
    m_Channel->SaveFileFromServer(Key<Names::kConfigFileName>(), Str(url.c_str()), headers, this);
}

void AnalyticsSession::OnConfigDownloaded(tollan::String*, tollan::String* tag, bool changed, int32_t)
{
    if (!IsEmpty(tag))
        m_Values->Set(Key<Names::kConfigTagValue>(), tag, true);
    if (!m_Config->get_analyticsEnabled())
        return;
    if (changed)
        RestoreRemoteConfig();
    StartDispatcher();
}

void AnalyticsSession::StartDispatcher()
{
    auto* config = Make<CloudServiceConfig>();
    config->Construct();
    config->set_maxEventsPerRequest(m_Config->get_maxEventsPerRequest());
    config->set_sessionExpirySeconds(m_Config->get_sessionExpirySeconds());
    config->set_maxContinuousRequests(m_Config->get_maxContinuousRequests());
    config->set_continuousPauseSeconds(m_Config->get_continuousPauseSeconds());
    config->set_headerKey(Key<Names::kHeaderKey>());
    config->set_eventsKey(Key<Names::kEventsKey>());
    config->set_eventUrl(m_Config->get_eventUrl());
    config->set_retryIntervals(m_Config->get_retryIntervals());
    m_DispatcherConfig = config;
    Headers* headers = nullptr;
    if (Application::get_isEditor() || Debug::get_isDebugBuild())
    {
        headers = Headers::New();
        headers->Add(Key<Names::kDebugHeader>(), Key<Names::kDebugHeaderValue>());
    }
    m_Channel->StartEventDispatcher(config, headers);
}

bool AnalyticsSession::IsExpired()
{
    return int64_t(m_Config->get_sessionResumeTimeoutMs()) < NowMs() - m_LastActiveTime;
}

void AnalyticsSession::StartSession(bool newSession)
{
    m_Channel->ResetNetworkRetryIndex();
    int64_t sessionId = 0;
    if (newSession)
    {
        m_RunningSeconds = 0;
        m_InteractionCount = 0;
        SaveCounters();
    }
    else
    {
        m_RunningSeconds = m_Values->GetLong(Key<Names::kRunningSecondsValue>(), 0);
        m_InteractionCount = m_Values->GetLong(Key<Names::kInteractionCountValue>(), 0);
        sessionId = m_Values->GetLong(Key<Names::kSessionIdValue>(), 0);
    }
    if (sessionId == 0)
    {
        sessionId = m_PlatformInfo->NextRandomId();
        m_Values->Set(Key<Names::kSessionIdValue>(), BoxLong(sessionId), true);
    }
    m_Header->set_sessionId(sessionId);
    m_Channel->StartEventHandler(m_Header->ToJson(), m_Config->get_eventsPerBlock(), m_Config->get_secondsPerBlock());
    if (newSession)
    {
        auto* start = Make<AppStartEvent>();
        start->ConstructStart();
        QueueEvent(start);
    }
    CheckDeviceInfo();
    m_LastActiveTime = NowMs();
    Values* active = Values::New();
    active->SetItem(Key<Names::kLastActiveValue>(), BoxLong(m_LastActiveTime));
    active->SetItem(Key<Names::kSessionIdValue>(), BoxLong(sessionId));
    m_Values->SetAll(active, true);
}

void AnalyticsSession::SaveCounters()
{
    Values* counters = Values::New();
    counters->SetItem(Key<Names::kRunningSecondsValue>(), BoxLong(m_RunningSeconds));
    counters->SetItem(Key<Names::kInteractionCountValue>(), BoxLong(m_InteractionCount));
    m_Values->SetAll(counters, true);
}

void AnalyticsSession::AccountRunningTime()
{
    const int64_t now = NowMs();
    const int64_t elapsed = (now - (m_LastRunningReport > 0 ? m_LastRunningReport : m_LastActiveTime)) / 1000;
    if (elapsed <= 0)
        return;
    m_RunningSeconds += elapsed;
    SaveCounters();
    auto* running = Make<AppRunningEvent>();
    running->ConstructRunning(m_InteractionCount, m_RunningSeconds);
    QueueEvent(running);
    m_LastRunningReport = now;
}

void AnalyticsSession::Pause()
{
    if (m_State != 1)
        return;
    m_State = 2;
    if (m_Config->get_analyticsEnabled())
    {
        AccountRunningTime();
        m_LastActiveTime = NowMs();
        m_Values->Set(Key<Names::kLastActiveValue>(), BoxLong(m_LastActiveTime), true);
        SaveCounters();
    }
    m_Channel->PauseEventHandler(true);
}

void AnalyticsSession::Resume()
{
    if (m_State != 2 || !m_Config->get_analyticsEnabled())
        return;
    m_LastRunningReport = 0;
    m_State = 1;
    StartSession(IsExpired());
}

void AnalyticsSession::Stop()
{
    if (m_State == 0)
        return;
    if (m_State == 1)
        Pause();
    m_State = 0;
    m_Channel->StopEventHandler();
    m_Channel->StopEventDispatcher();
}

void AnalyticsSession::OnUserInteraction() { ++m_InteractionCount; }
void AnalyticsSession::OnOtherInteraction() { ++m_InteractionCount; }

void AnalyticsSession::OnLevelLoaded(int32_t level)
{
    if (m_State == 0 || !m_Config->get_analyticsEnabled())
        return;
    if (m_LastActiveTime > 0)
        AccountRunningTime();
    Values* parameters = Values::New();
    parameters->SetItem(Key<Names::kLevelKey>(), BoxInt(level));
    parameters->SetItem(Key<Names::kSceneCountKey>(), BoxInt(m_PlatformInfo->get_sceneCount()));
    parameters->SetItem(Key<Names::kSceneNameKey>(), m_PlatformInfo->get_firstSceneName());
    auto* event = Make<CustomEventRecord>();
    event->ConstructCustom(Key<Names::kLevelEventName>(), parameters);
    QueueEvent(event);
}

void AnalyticsSession::CheckDeviceInfo()
{
    tollan::String* appVersion = m_PlatformInfo->get_appVersion();
    tollan::String* os = m_PlatformInfo->get_operatingSystem();
    tollan::String* sdk = AnalyticsSdkVersion::get_version();
    const bool debug = Debug::get_isDebugBuild();
    auto* changed = tollan::List<tollan::String*>::New();
    if (TextChanged(m_Values.Get(), Names::kAppVersionKey, appVersion))
        changed->Add(Key<Names::kAppVersionKey>());
    if (TextChanged(m_Values.Get(), Names::kOperatingSystemKey, os))
        changed->Add(Key<Names::kOperatingSystemKey>());
    if (TextChanged(m_Values.Get(), Names::kSdkVersionKey, sdk))
        changed->Add(Key<Names::kSdkVersionKey>());
    if (m_Values->GetBool(Key<Names::kDebugBuildKey>(), false) != debug)
        changed->Add(Key<Names::kDebugBuildKey>());
    if (changed->GetCount() == 0)
        return;

    auto* event = Make<DeviceInfoEvent>();
    event->ConstructDevice();
    auto add = [&](const char* key, tollan::Object* value) { event->AddParameter(Str(key), value); };
    auto addText = [&](const char* key, tollan::String* value) {
        if (!IsEmpty(value))
            add(key, value);
    };
    add(Names::kDevicePlatformKey, m_PlatformInfo->get_platformName());
    add(Names::kDeviceModelKey, m_PlatformInfo->get_deviceModel());
    add(Names::kProcessorTypeKey, m_PlatformInfo->get_processorType());
    add(Names::kSystemMemoryKey, Str(std::to_string(m_PlatformInfo->get_systemMemorySize()).c_str()));
    add(Names::kEngineVersionKey, m_PlatformInfo->get_engineVersion());
    addText(Names::kBundleIdKey, m_PlatformInfo->get_bundleIdentifier());
    addText(Names::kInstallModeKey, m_PlatformInfo->get_installModeText());
    add(Names::kDebugBuildKey, BoxBool(debug));
    addText(Names::kDataPathKey, m_PlatformInfo->get_persistentDataPath());
    add(Names::kOperatingSystemKey, os);
    tollan::String* adsId = QuarnAnalyticsManager::get_quarnAdsId();
    if (!IsEmpty(adsId))
    {
        add(Names::kAdsIdKey, adsId);
        add(Names::kAdsTrackingKey, BoxBool(QuarnAnalyticsManager::get_quarnAdsTrackingEnabled()));
    }
    if (m_PlatformInfo->get_asyncAdvertisingIdentifier())
        Application::RequestAdvertisingIdentifierAsync(static_cast<AdvertisingIdentifierCallback*>(tollan::NewDelegate(
            AdvertisingIdentifierCallback::ManagedClass(), this,
            tollan::FindMethod(AnalyticsSession::ManagedClass(), "AdvertisingIdentifierReceived", 3))));
    add(Names::kDeviceIdKey, m_PlatformInfo->get_deviceUniqueIdentifier());
    addText(Names::kAppVersionKey, appVersion);
    add(Names::kChangedKey, changed);

    Values* seen = Values::New();
    seen->SetItem(Key<Names::kSdkVersionKey>(), sdk);
    seen->SetItem(Key<Names::kOperatingSystemKey>(), os);
    seen->SetItem(Key<Names::kDebugBuildKey>(), BoxBool(debug));
    if (appVersion != nullptr)
        seen->SetItem(Key<Names::kAppVersionKey>(), appVersion);
    m_Values->SetAll(seen, true);
    QueueEvent(event);
}

AnalyticsCallResult AnalyticsSession::OnAdvertisingIdentifier(tollan::String* advertisingId, bool trackingEnabled,
                                                              tollan::String* errorMsg)
{
    if (!IsEmpty(errorMsg))
        return AnalyticsCallResult::Accepted;
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (IsEmpty(advertisingId))
        return AnalyticsCallResult::InvalidValue;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    auto* event = Make<DeviceInfoEvent>();
    event->ConstructDevice();
    event->AddParameter(Key<Names::kAdsIdKey>(), advertisingId);
    event->AddParameter(Key<Names::kAdsTrackingKey>(), BoxBool(trackingEnabled));
    auto* changed = tollan::List<tollan::String*>::New();
    changed->Add(Key<Names::kAdsIdKey>());
    event->AddParameter(Key<Names::kChangedKey>(), changed);
    QueueEvent(event);
    return AnalyticsCallResult::Accepted;
}

void AnalyticsSession::AdvertisingIdentifierReceived(tollan::String* advertisingId, bool trackingEnabled, tollan::String* errorMsg)
{
    OnAdvertisingIdentifier(advertisingId, trackingEnabled, errorMsg);
}

void AnalyticsSession::QueueEvent(tollan::Ref<AnalyticsEvent> analyticsEvent)
{
    m_Channel->QueueEvent(analyticsEvent->ToJson(), CloudEventFlags(uint32_t(analyticsEvent->get_flags())));
}
} // namespace QuarnEngine
