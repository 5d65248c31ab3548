// ApplicationInfo: the application's version and bundle identifier from the bundle's information
// dictionary (kept once read) and how it was installed. Reachability is in PlatformAnswers.h.
#pragma once

#include <cstdint>
#include <string>

/// "CFBundleShortVersionString" of the information dictionary; "" when there is none.
std::string GetApplicationVersion();
/// "CFBundleIdentifier" of the information dictionary, stored for later calls; "" when there is none.
std::string GetBundleIdentifier();
/// How the application was installed, worked out once from the bundle's provisioning profile: 0 none,
/// 1 a profile without a device list, 2 a device list with debugging allowed, 3 without, 4 all devices.
int32_t GetInstallMode();
