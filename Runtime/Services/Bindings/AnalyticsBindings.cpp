// The analytics settings' and analytics manager's internal calls: fields of the project's connect settings,
// and the device's identifiers. None raises: a missing manager or identifier answers false or "".
#include <cstdint>

#include "Platform/Shell/DeviceIdentity.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"

namespace AnalyticsCalls
{
// The prefix joins with `member` by literal concatenation, so `member` must be a string literal.
// "get_enabled" registers as "QuarnEngine.Connect.QuarnAnalyticsSettings::get_enabled".
#define QUARN_ANALYTICS_SETTINGS(member) "QuarnEngine.Connect.QuarnAnalyticsSettings::" member
#define QUARN_ANALYTICS_MANAGER(member) "QuarnEngine.Analytics.QuarnAnalyticsManager::" member

// Looks the settings up on each call and keeps no pointer, so a getter that runs before the
// manager exists gets null and answers its default.
const QuarnConnectSettings::QuarnAnalyticsSettings* Settings()
{
    const QuarnConnectSettings* settings = GetQuarnConnectSettingsPtr();
    return settings != nullptr ? &settings->m_AnalyticsSettings : nullptr;
}

bool get_enabled()
{
    return Settings() != nullptr && Settings()->m_Enabled;
}

bool get_testMode()
{
    return Settings() != nullptr && Settings()->m_TestMode;
}

ScriptingStringPtr get_testEventUrl()
{
    // A missing manager gives scripts an empty string, not a null one. The same holds for the
    // other text getters here.
    return CreateScriptingString(Settings() != nullptr ? Settings()->m_TestEventUrl.c_str() : "");
}

ScriptingStringPtr get_testConfigUrl()
{
    return CreateScriptingString(Settings() != nullptr ? Settings()->m_TestConfigUrl.c_str() : "");
}

/// No class of this program registers the ads settings, so their slot stays empty: no identifier.
bool AdsEnabled()
{
    return GetManagerPtrBySlot(kQuarnAdsSettingsSlot) != nullptr;
}

ScriptingStringPtr get_quarnAdsId()
{
    // The platform is asked for the identifier only when the ads slot is filled. With an empty
    // slot the answer is "" and no platform call is made.
    const char* identifier = AdsEnabled() ? QuarnGetAdvertisingIdentifier() : nullptr;
    return CreateScriptingString(identifier != nullptr ? identifier : "");
}

bool get_quarnAdsTrackingEnabled()
{
    // The short circuit keeps the platform query from running while ads are off.
    return AdsEnabled() && QuarnIsAdvertisingTrackingEnabled();
}

ScriptingStringPtr get_deviceUniqueIdentifier()
{
    // Unlike the advertising identifier, this one does not depend on AdsEnabled.
    const char* identifier = QuarnGetVendorIdentifier();
    return CreateScriptingString(identifier != nullptr ? identifier : "");
}

// Each name must match the managed declaration, and each function's signature must match its
// parameters. RegisterServicesBindings calls this, so it needs external linkage.
void Register()
{
    RegisterBinding(QUARN_ANALYTICS_SETTINGS("get_enabled"), &get_enabled);
    RegisterBinding(QUARN_ANALYTICS_SETTINGS("get_testMode"), &get_testMode);
    RegisterBinding(QUARN_ANALYTICS_SETTINGS("get_testEventUrl"), &get_testEventUrl);
    RegisterBinding(QUARN_ANALYTICS_SETTINGS("get_testConfigUrl"), &get_testConfigUrl);
    RegisterBinding(QUARN_ANALYTICS_MANAGER("get_quarnAdsId"), &get_quarnAdsId);
    RegisterBinding(QUARN_ANALYTICS_MANAGER("get_quarnAdsTrackingEnabled"), &get_quarnAdsTrackingEnabled);
    RegisterBinding(QUARN_ANALYTICS_MANAGER("get_deviceUniqueIdentifier"), &get_deviceUniqueIdentifier);
}
} // namespace AnalyticsCalls
