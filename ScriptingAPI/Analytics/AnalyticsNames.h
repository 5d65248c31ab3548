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
/// The dispatcher's waits after failed posts, in seconds.
inline constexpr int32_t kRetryIntervals[] = {1, 10, 60, 300, 1800, 3600};
/// The platform name of the platform code this player reports; any other code is named by its number.
inline constexpr int32_t kPlayerPlatformCode = 8;
inline constexpr char kPlayerPlatformName[] = "HandheldPlayer";
} // namespace QuarnEngine::AnalyticsNames
