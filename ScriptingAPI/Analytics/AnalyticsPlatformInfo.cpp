// What the analytics client knows of the device and the application: the engine's answers, the names of the
// platform and of the install mode, and random session ids from one generator seeded when the provider is
// made.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Analytics/AnalyticsNames.h"
#include "ScriptingAPI/Analytics/AnalyticsSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
namespace Names = AnalyticsNames;
} // namespace

void AnalyticsPlatformInfo::Construct()
{
    constexpr int32_t kSeed = 0;
    m_Random = tollan::RandomObject::New(kSeed);
    m_Random->Construct();
}

bool AnalyticsPlatformInfo::IsAnalyticsPlatformSupported()
{
    switch (Application::get_platform())
    {
    case 3: case 5: case 9: case 10: case 24: case 25: case 26: case 27: case 30:
        return false;
    default:
        return true;
    }
}

tollan::String* AnalyticsPlatformInfo::get_appVersion() { return Application::get_version(); }
tollan::String* AnalyticsPlatformInfo::get_bundleIdentifier() { return Application::get_bundleIdentifier(); }

tollan::String* AnalyticsPlatformInfo::get_installModeText()
{
    const int32_t mode = Application::get_installMode();
    return mode >= 1 && mode <= 5 ? AnalyticsSupport::Str(Names::kInstallModes[mode - 1]) : nullptr;
}

bool AnalyticsPlatformInfo::get_internetReachable() { return Application::get_internetReachability() != 0; }
bool AnalyticsPlatformInfo::get_isWebPlayer() { return Application::get_isWebPlayer(); }
bool AnalyticsPlatformInfo::get_isEditor() { return Application::get_isEditor(); }
bool AnalyticsPlatformInfo::get_isPlatform11() { return Application::get_platform() == 11; }
int32_t AnalyticsPlatformInfo::get_sceneCount() { return SceneManager::get_sceneCountInBuildSettings(); }
int32_t AnalyticsPlatformInfo::get_firstSceneBuildIndex() { return SceneManager::GetSceneAt(0).get_buildIndex(); }
tollan::String* AnalyticsPlatformInfo::get_firstSceneName() { return SceneManager::GetSceneAt(0).get_name(); }
tollan::String* AnalyticsPlatformInfo::get_persistentDataPath() { return Application::get_persistentDataPath(); }

tollan::String* AnalyticsPlatformInfo::get_platformName()
{
    const int32_t code = Application::get_platform();
    return AnalyticsSupport::Str(code == Names::kPlayerPlatformCode ? Names::kPlayerPlatformName : std::to_string(code).c_str());
}

tollan::String* AnalyticsPlatformInfo::get_engineVersion() { return Application::get_quarnVersion(); }
tollan::String* AnalyticsPlatformInfo::get_deviceModel() { return SystemInfo::get_deviceModel(); }
tollan::String* AnalyticsPlatformInfo::get_deviceUniqueIdentifier() { return QuarnAnalyticsManager::get_deviceUniqueIdentifier(); }
tollan::String* AnalyticsPlatformInfo::get_operatingSystem() { return SystemInfo::get_operatingSystem(); }
tollan::String* AnalyticsPlatformInfo::get_processorType() { return SystemInfo::get_processorType(); }
int32_t AnalyticsPlatformInfo::get_systemMemorySize() { return SystemInfo::get_systemMemorySize(); }

// The identifier is asked for asynchronously on platform 11 only, where the answer comes later.
bool AnalyticsPlatformInfo::get_asyncAdvertisingIdentifier() { return get_isPlatform11(); }

int64_t AnalyticsPlatformInfo::NextRandomId()
{
    tollan::Array* bytes = tollan::NewArray(tollan::GetCoreClasses().byte, 8);
    m_Random->NextBytes(bytes);
    const auto* data = static_cast<const uint8_t*>(tollan::GetArrayData(bytes));
    uint64_t id = 0;
    for (int i = 7; i >= 0; --i)
        id = (id << 8) | data[i];
    return int64_t(id & uint64_t(INT64_MAX));
}
} // namespace QuarnEngine
