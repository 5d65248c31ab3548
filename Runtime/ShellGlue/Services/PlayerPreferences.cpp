#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Logging/Log.h"

std::string PlayerPrefsKey(const std::string& key)
{
    std::string escaped = key;
    std::replace(escaped.begin(), escaped.end(), '@', '_');
    return escaped;
}

bool PlayerPrefsSetInt(const std::string& key, int32_t value)
{
    GetStandardUserDefaults().SetInteger(PlayerPrefsKey(key), value);
    return true;
}

bool PlayerPrefsSetFloat(const std::string& key, float value)
{
    GetStandardUserDefaults().SetFloat(PlayerPrefsKey(key), value);
    return true;
}

bool PlayerPrefsSetString(const std::string& key, const std::string& value)
{
    GetStandardUserDefaults().SetString(PlayerPrefsKey(key), value);
    return true;
}

int32_t PlayerPrefsGetInt(const std::string& key, int32_t defaultValue)
{
    UserDefaultValue value;
    if (!GetStandardUserDefaults().Get(PlayerPrefsKey(key), value) || value.kind != UserDefaultValue::kInteger ||
        value.numberType == 0 || std::strchr("cCiIsSlLqQ", value.numberType) == nullptr)
        return defaultValue;
    return int32_t(value.integer);
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    UserDefaultValue value;
    if (!GetStandardUserDefaults().Get(PlayerPrefsKey(key), value) || value.kind != UserDefaultValue::kFloat ||
        (value.numberType != 'f' && value.numberType != 'd'))
        return defaultValue;
    return float(value.real);
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    std::string value;
    return PlayerPrefsTryGetString(key, value) ? value : defaultValue;
}

bool PlayerPrefsTryGetString(const std::string& key, std::string& value)
{
    UserDefaultValue stored;
    if (!GetStandardUserDefaults().Get(PlayerPrefsKey(key), stored) || stored.kind != UserDefaultValue::kString)
        return false;
    value = std::move(stored.text);
    return true;
}

bool PlayerPrefsHasKey(const std::string& key)
{
    return GetStandardUserDefaults().Has(PlayerPrefsKey(key));
}

bool PlayerPrefsSave()
{
    UserDefaultsStore& store = GetStandardUserDefaults();
    if (store.Synchronize())
        return true;
    ErrorString(("Unable to save the player preferences to " + store.GetPath()).c_str());
    return false;
}

bool OpenPlayerPrefsStorage()
{
    const std::string library = QuarnGetLibraryPath();
    if (library.empty())
        return false;
    const std::string folder = library + "/Preferences";
    mkdir(library.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    UserDefaultsStore& store = GetStandardUserDefaults();
    const std::string path = folder + "/user.defaults";
    if (!store.Open(path))
    {
        // The unreadable file is moved aside rather than overwritten by the next save.
        std::rename(path.c_str(), (path + ".unreadable").c_str());
        ErrorString(("The player preferences could not be read (" + store.GetOpenError() +
                     "); they start empty and the file was kept as user.defaults.unreadable").c_str());
    }
    return true;
}

void InstallPlayerPrefsHooks()
{
    GetQualitySettingsHooks().getPreferenceInt = [](const char* key, int32_t defaultValue) {
        return PlayerPrefsGetInt(key != nullptr ? key : "", defaultValue);
    };
}
