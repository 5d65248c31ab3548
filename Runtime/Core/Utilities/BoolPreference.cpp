// Yes/no preferences over the user defaults.
#include "Runtime/Core/Utilities/BoolPreference.h"

#include <string>

#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Logging/Log.h"

// Stores each boolean as a fixed text in the string user defaults and maps it back by exact
// comparison; a null key is logged and never reaches the defaults.
bool GetBoolPreference(const char* key, bool defaultValue)
{
    if (key == nullptr)
    {
        ErrorString("GetBoolPreference: no key given.");
        return defaultValue;
    }
    const std::string value = GetUserDefaultString(key, std::string());
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    // Other spellings, such as "Yes" or "1", also end here.
    return defaultValue;
}

void SetBoolPreference(const char* key, bool value)
{
    if (key == nullptr)
    {
        ErrorString("SetBoolPreference: no key given.");
        return;
    }
    SetUserDefaultString(key, value ? "yes" : "no");
}
