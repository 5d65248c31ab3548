// A session's limits and URLs: their defaults, the test URLs in place of the production ones, and what the
// remote configuration's text changes, each field keeping its value where the text has none of its own.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Log.h"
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

tollan::ArrayRef<int32_t> BuiltInRetryIntervals()
{
    constexpr int64_t count = int64_t(sizeof Names::kRetryIntervals / sizeof Names::kRetryIntervals[0]);
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().int32, count);
    for (int64_t i = 0; i < count; ++i)
        static_cast<int32_t*>(tollan::GetArrayData(array))[i] = Names::kRetryIntervals[i];
    return tollan::ArrayRef<int32_t>(array);
}

void ReadInt(JsonValueStore* store, const char* key, int32_t& field)
{
    field = store->GetInt(Str(key), field);
}
} // namespace

void AnalyticsSessionConfig::Construct(tollan::Ref<AnalyticsPlatformInfo> platformInfo, tollan::String* testConfigUrl,
                                       tollan::String* testEventUrl)
{
    m_AnalyticsEnabled = true;
    m_EventUrl = IsEmpty(testEventUrl) ? Key<Names::kProductionEventUrl>() : testEventUrl;
    m_ConfigUrl = IsEmpty(testConfigUrl) ? Key<Names::kProductionConfigUrl>() : testConfigUrl;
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
    m_PlatformInfo = platformInfo.Get();
}

void AnalyticsSessionConfig::Apply(tollan::String* text)
{
    if (IsEmpty(text))
        return;
    try
    {
        auto* root = static_cast<JsonValueStore*>(tollan::NewObject(JsonValueStore::ManagedClass()));
        root->ConstructFromText(text);
        ApplyStore(root);
    }
    catch (const tollan::ManagedException& raised)
    {
        // A value of an unexpected form ends the application; what was set so far stays.
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        tollan::Object* exception = raised.GetObject();
        if (!tollan::IsInstanceOf(exception, core.argumentNullException) && !tollan::IsInstanceOf(exception, core.invalidCastException))
            throw;
    }
}

void AnalyticsSessionConfig::ApplyStore(tollan::Ref<JsonValueStore> root)
{
    JsonValueStore* config = root->GetStore(Key<Names::kConfigRootKey>()).Get();
    if (config == nullptr)
        return;
    m_AnalyticsEnabled = config->GetBool(Key<Names::kEnabledKey>(), m_AnalyticsEnabled);
    m_EventUrl = config->GetString(Key<Names::kEventUrlKey>(), m_EventUrl);
    m_EnabledPlatforms = config->GetStringList(Key<Names::kPlatformsKey>(), m_EnabledPlatforms);
    tollan::Array* platforms = m_EnabledPlatforms.Get();
    if (platforms != nullptr && m_AnalyticsEnabled && tollan::GetArrayLength(platforms) > 0)
    {
        tollan::String* platform = m_PlatformInfo->get_platformName();
        bool listed = false;
        for (int64_t i = 0; i < tollan::GetArrayLength(platforms); ++i)
            listed = listed || tollan::StringsEqual(static_cast<tollan::String**>(tollan::GetArrayData(platforms))[i], platform);
        m_AnalyticsEnabled = listed;
    }
    if (JsonValueStore* limits = config->GetStore(Key<Names::kLimitsKey>()).Get())
    {
        int32_t* fields[] = {&m_MaxProjectIdLength, &m_MaxUserIdLength, &m_MaxCurrencyLength, &m_MaxProductIdLength,
                             &m_MaxEventNameLength};
        for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
            ReadInt(limits, Names::kLimitKeys[i], *fields[i]);
    }
    if (JsonValueStore* session = config->GetStore(Key<Names::kSessionKey>()).Get())
    {
        const int64_t timeoutMs = int64_t(session->GetInt(Key<Names::kResumeTimeoutKey>(), 0)) * 1000;
        if (timeoutMs != 0 && timeoutMs >= INT32_MIN && timeoutMs <= INT32_MAX)
            m_SessionResumeTimeoutMs = int32_t(timeoutMs);
        else if (timeoutMs != 0)
            tollan::LogError("Analytics resume timeout of %lld ms is outside the 32-bit range; the current one is kept",
                             static_cast<long long>(timeoutMs));
        m_RetryIntervals = session->GetIntArray(Key<Names::kRetryIntervalsKey>(), m_RetryIntervals);
        if (JsonValueStore* dispatcher = session->GetStore(Key<Names::kDispatcherKey>()).Get())
        {
            int32_t unread = 0;
            ReadInt(dispatcher, Names::kEventsPerBlockKey, m_EventsPerBlock);
            ReadInt(dispatcher, Names::kMaxEventsPerRequestKey, m_MaxEventsPerRequest);
            ReadInt(dispatcher, Names::kUnreadDispatcherKey, unread);
            ReadInt(dispatcher, Names::kSessionExpiryKey, m_SessionExpirySeconds);
            ReadInt(dispatcher, Names::kMaxContinuousRequestsKey, m_MaxContinuousRequests);
            ReadInt(dispatcher, Names::kContinuousPauseKey, m_ContinuousPauseSeconds);
            ReadInt(dispatcher, Names::kSecondsPerBlockKey, m_SecondsPerBlock);
        }
    }
    if (JsonValueStore* events = config->GetStore(Key<Names::kEventsKey>()).Get())
        if (JsonValueStore* custom = events->GetStore(Key<Names::kCustomEventKey>()).Get())
        {
            ReadInt(custom, Names::kMaxPerHourKey, m_MaxCustomEventsPerHour);
            ReadInt(custom, Names::kMaxParametersKey, m_MaxEventParameters);
            ReadInt(custom, Names::kMaxParameterSizeKey, m_MaxEventParameterSize);
        }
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
} // namespace QuarnEngine
