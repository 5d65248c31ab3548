/*
 * Keeps script preferences in the standard user defaults and returns a value only when its stored
 * kind fits the type asked for. The setters change the store, and PlayerPrefsSave asks it to
 * synchronise and logs a failure. OpenPlayerPrefsStorage picks the file and opens it; a file that
 * cannot be read whole is moved aside, or the store is detached from it, so that a later save does
 * not destroy it.
 */
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Platform/Shell/Application.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/Logging/Log.h"

// Reads, writes and existence checks all pass through here, so they agree on the name:
// "audio@main" is kept as "audio_main" and shares its entry with a key spelled that way.
std::string PlayerPrefsKey(const std::string& key)
{
    std::string escaped = key;
    std::replace(escaped.begin(), escaped.end(), '@', '_');
    return escaped;
}

bool PlayerPrefsSetInt(const std::string& key, int32_t value)
{
    GetStandardUserDefaults().SetInteger(PlayerPrefsKey(key), value);
    // Says only that the value was handed to the store; whether saving works is the answer of
    // PlayerPrefsSave.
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
    // The test for 0 has to precede strchr, which also finds the terminating zero of its list and
    // would let a type of 0 through.
    if (!GetStandardUserDefaults().Get(PlayerPrefsKey(key), value) || value.kind != UserDefaultValue::kInteger ||
        value.numberType == 0 || std::strchr("cCiIsSlLqQ", value.numberType) == nullptr)
        return defaultValue;
    return int32_t(value.integer);
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    UserDefaultValue value;
    // Numbers are not converted between kinds: an entry of integer kind gives the default here.
    if (!GetStandardUserDefaults().Get(PlayerPrefsKey(key), value) || value.kind != UserDefaultValue::kFloat ||
        (value.numberType != 'f' && value.numberType != 'd'))
        return defaultValue;
    return float(value.real);
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    std::string value;
    // A stored empty string is returned as it is; the default is for a missing entry or one of
    // another kind.
    return PlayerPrefsTryGetString(key, value) ? value : defaultValue;
}

bool PlayerPrefsTryGetString(const std::string& key, std::string& value)
{
    UserDefaultValue stored;
    // The output is left untouched on false.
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

namespace
{
/// Moves the file to the first free name of "<path>.unreadable", "<path>.unreadable.1", ...: a file kept
/// aside earlier is never replaced. The name it got, or empty when it could not be moved.
std::string KeepAside(const std::string& path)
{
    // Attempt 0 uses the bare suffix and attempts 1 to 99 add their number: with ".unreadable" and
    // ".unreadable.1" taken, the file ends up as ".unreadable.2".
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string aside = path + ".unreadable";
        if (attempt != 0)
        {
            aside += '.';
            aside += std::to_string(attempt);
        }
        // A hard link fails where the name is taken; then the damaged file's own name is dropped.
        if (link(path.c_str(), aside.c_str()) == 0)
        {
            // The old name goes only after the new one exists, so the contents are never without a
            // name. A plain rename would silently replace a file already kept there.
            unlink(path.c_str());
            return aside;
        }
        // Only a taken name is worth another try; other errors would meet the next name as well.
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}
} // namespace

bool OpenPlayerPrefsStorage()
{
    std::string path;
    // A file named in the application's options wins and is used as given; no folder is made for
    // it.
    if (const Application* application = Application::Shared(); application != nullptr && !application->GetOptions().defaultsFile.empty())
        path = application->GetOptions().defaultsFile;
    else
    {
        const std::string library = QuarnGetLibraryPath();
        if (library.empty())
            return false;
        const std::string folder = library + "/Preferences";
        // A failure here is logged but does not stop the start: the path still goes to the store.
        if (!QuarnMakeFolderPath(folder))
            ErrorString("The player preferences folder " + folder + " cannot be made; they will not be saved");
        path = folder + "/user.defaults";
    }
    UserDefaultsStore& store = GetStandardUserDefaults();
    if (!store.Open(path))
    {
        // The damaged file is kept aside rather than overwritten by the next save; what was valid in it stays.
        const std::string aside = KeepAside(path);
        if (aside.empty())
        {
            ErrorString(("The player preferences in " + path + " could not be read (" + store.GetOpenError() +
                         ") nor moved aside; they will not be saved over it")
                            .c_str());
            // The damaged file is still at its path, so the store has to let go of it before a
            // save can write there.
            store.DetachFile();
        }
        else
            ErrorString(("The player preferences in " + path + " could not be read whole (" + store.GetOpenError() +
                         "); the values before the damage were kept and the file was moved to " + aside)
                            .c_str());
    }
    // Also reached after a damaged file; only a missing library path makes the function answer
    // false.
    return true;
}

void InstallPlayerPrefsHooks()
{
    // A null key is replaced before the call, because building a std::string from a null pointer
    // is undefined.
    GetQualitySettingsHooks().getPreferenceInt = [](const char* key, int32_t defaultValue) {
        return PlayerPrefsGetInt(key != nullptr ? key : "", defaultValue);
    };
}
