// The analytics client's fixed texts and values in one table: file names, JSON keys, request header names,
// URL parts, event names and the built-in retry intervals.
#pragma once

#include <cstdint>

namespace QuarnEngine::AnalyticsNames
{
/// The hidden game object holding the lifecycle observer.
inline constexpr char kObserverObjectName[] = "Analytics Lifecycle Observer";
/// The remote configuration's file in the analytics service folder.
inline constexpr char kConfigFileName[] = "config";
/// The production endpoints: settings, empty by default, so that no run reaches an outside host.
inline constexpr char kProductionEventUrl[] = "";
inline constexpr char kProductionConfigUrl[] = "";
/// The configuration URL is the configuration URL, the separator, the project id and the suffix.
inline constexpr char kConfigUrlSeparator[] = "/";
inline constexpr char kConfigUrlSuffix[] = "/config";
/// The configuration request's headers.
inline constexpr char kPlatformHeader[] = "X-Analytics-Platform";
inline constexpr char kSdkVersionHeader[] = "X-Analytics-Sdk";
inline constexpr char kInstallIdHeader[] = "X-Analytics-Install";
/// The method the cloud service handler calls when the configuration download ends.
inline constexpr char kConfigCallbackMethod[] = "OnConfigDownloaded";
/// The event requests' header sent by debug builds, and its value.
inline constexpr char kDebugHeader[] = "X-Analytics-Debug";
inline constexpr char kDebugHeaderValue[] = "1";
/// The request body's keys of the session header and of the event list.
inline constexpr char kHeaderKey[] = "header";
inline constexpr char kEventsKey[] = "events";
/// The session header's keys, in their written order.
inline constexpr char kProjectIdKey[] = "appid";
inline constexpr char kInstallIdKey[] = "userid";
inline constexpr char kSessionIdKey[] = "sessionid";
inline constexpr char kPlatformKey[] = "platform";
inline constexpr char kSdkVersionKey[] = "sdk_ver";
/// The version text's prefix, before the engine version.
inline constexpr char kSdkVersionPrefix[] = "qa:";
/// Every event's first two keys: its name and its creation time.
inline constexpr char kEventNameKey[] = "type";
inline constexpr char kEventTimeKey[] = "ts";
inline constexpr char kAppStartEvent[] = "appStart";
inline constexpr char kAppRunningEvent[] = "appRunning";
inline constexpr char kCustomEvent[] = "custom";
inline constexpr char kDeviceInfoEvent[] = "deviceInfo";
inline constexpr char kUserInfoEvent[] = "userInfo";
inline constexpr char kTransactionEvent[] = "transaction";
/// The custom event's keys: its name and its parameters' object.
inline constexpr char kCustomNameKey[] = "name";
inline constexpr char kCustomParametersKey[] = "custom_params";
/// The level event: its name and its parameters' keys.
inline constexpr char kLevelEventName[] = "levelLoaded";
inline constexpr char kLevelKey[] = "level";
inline constexpr char kSceneCountKey[] = "scene_count";
inline constexpr char kSceneNameKey[] = "scene_name";
/// The running-time event's keys.
inline constexpr char kInteractionCountKey[] = "interactions";
inline constexpr char kRunningSecondsKey[] = "duration";
/// The transaction event's keys.
inline constexpr char kReceiptKey[] = "receipt";
inline constexpr char kReceiptDataKey[] = "data";
inline constexpr char kReceiptSignatureKey[] = "signature";
inline constexpr char kProductIdKey[] = "productid";
inline constexpr char kAmountKey[] = "amount";
inline constexpr char kCurrencyKey[] = "currency";
inline constexpr char kTransactionCountKey[] = "transactions";
/// The device information's keys; the watched values are stored under the same keys.
inline constexpr char kDevicePlatformKey[] = "platform";
inline constexpr char kDeviceModelKey[] = "model";
inline constexpr char kProcessorTypeKey[] = "processor";
inline constexpr char kSystemMemoryKey[] = "system_memory_size";
inline constexpr char kEngineVersionKey[] = "engine_ver";
inline constexpr char kBundleIdKey[] = "app_name";
inline constexpr char kInstallModeKey[] = "app_install_mode";
inline constexpr char kDebugBuildKey[] = "debug_build";
inline constexpr char kDataPathKey[] = "data_path";
inline constexpr char kOperatingSystemKey[] = "os_ver";
inline constexpr char kAdsIdKey[] = "adsid";
inline constexpr char kAdsTrackingKey[] = "ads_tracking";
inline constexpr char kDeviceIdKey[] = "deviceid";
inline constexpr char kAppVersionKey[] = "app_ver";
inline constexpr char kChangedKey[] = "changed";
/// The install modes' texts, codes 1 to 5.
inline constexpr const char* kInstallModes[] = {"store", "developer", "adhoc", "enterprise", "editor"};
/// The user's values, stored and sent under the same keys, and the gender texts of codes 0, 1 and any other.
inline constexpr char kUserIdKey[] = "custom_userid";
inline constexpr char kGenderKey[] = "sex";
inline constexpr char kBirthYearKey[] = "birth_year";
inline constexpr const char* kGenderTexts[] = {"M", "F", "U"};
/// The values file and its keys.
inline constexpr char kValuesFileName[] = "values";
inline constexpr char kInstallIdValue[] = "install_id";
inline constexpr char kLastActiveValue[] = "last_active";
inline constexpr char kSessionIdValue[] = "session_id";
inline constexpr char kRunningSecondsValue[] = "running_seconds";
inline constexpr char kInteractionCountValue[] = "interaction_count";
inline constexpr char kTransactionCountValue[] = "transaction_count";
inline constexpr char kWindowStartValue[] = "custom_window_start";
inline constexpr char kWindowCountValue[] = "custom_window_count";
inline constexpr char kConfigTagValue[] = "config_tag";
/// The remote configuration's keys: the root's configuration object and what it holds.
inline constexpr char kConfigRootKey[] = "analytics";
inline constexpr char kEnabledKey[] = "enabled";
inline constexpr char kEventUrlKey[] = "events_url";
inline constexpr char kPlatformsKey[] = "platforms";
inline constexpr char kLimitsKey[] = "limits";
inline constexpr const char* kLimitKeys[] = {"appid_length", "userid_length", "currency_length", "productid_length",
                                             "eventname_length"};
inline constexpr char kSessionKey[] = "session";
inline constexpr char kResumeTimeoutKey[] = "resume_timeout";
inline constexpr char kRetryIntervalsKey[] = "retry_intervals";
inline constexpr char kDispatcherKey[] = "dispatcher";
inline constexpr char kEventsPerBlockKey[] = "events_per_block";
inline constexpr char kMaxEventsPerRequestKey[] = "events_per_request";
inline constexpr char kUnreadDispatcherKey[] = "min_block_seconds";
inline constexpr char kSessionExpiryKey[] = "session_expiry";
inline constexpr char kMaxContinuousRequestsKey[] = "continuous_requests";
inline constexpr char kContinuousPauseKey[] = "continuous_pause";
inline constexpr char kSecondsPerBlockKey[] = "seconds_per_block";
inline constexpr char kCustomEventKey[] = "custom_event";
inline constexpr char kMaxPerHourKey[] = "per_hour";
inline constexpr char kMaxParametersKey[] = "parameters";
inline constexpr char kMaxParameterSizeKey[] = "parameter_size";
/// The service folder's text without a session, and on a platform analytics does not run on.
inline constexpr char kNoServiceFolder[] = "";
inline constexpr char kUnsupportedServiceFolder[] = "unsupported";
/// The configuration request's tag header.
inline constexpr char kTagHeader[] = "If-None-Match";
/// The hourly budget's window.
inline constexpr int64_t kHourMs = 3600000;
/// The dispatcher's waits after failed posts, in seconds.
inline constexpr int32_t kRetryIntervals[] = {1, 10, 60, 300, 1800, 3600};
/// The platform name of the platform code this player reports; any other code is named by its number.
inline constexpr int32_t kPlayerPlatformCode = 8;
inline constexpr char kPlayerPlatformName[] = "HandheldPlayer";
} // namespace QuarnEngine::AnalyticsNames
