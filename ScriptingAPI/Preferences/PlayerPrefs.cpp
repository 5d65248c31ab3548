// PlayerPrefs: the setters raise when the store refuses a write; the short getters pass the defaults.
#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr const char* kRefusedWrite = "the preference could not be stored";

// The one raise shared by the three setters. The exception's class is looked up by name in the
// image that holds PlayerPrefsException, so that name must match the registered class.
void RaiseRefused()
{
    tollan::RaiseException(tollan::CreateException(tollan::GetClassImage(PlayerPrefsException::ManagedClass()),
                                                   "QuarnEngine", "PlayerPrefsException", kRefusedWrite));
}
} // namespace

void PlayerPrefsException::Construct(tollan::String* error) { message = error; }

void PlayerPrefs::SetInt(tollan::String* key, int32_t value)
{
    if (!TrySetInt(key, value))
        RaiseRefused();
}

void PlayerPrefs::SetFloat(tollan::String* key, float value)
{
    if (!TrySetFloat(key, value))
        RaiseRefused();
}

void PlayerPrefs::SetString(tollan::String* key, tollan::String* value)
{
    if (!TrySetSetString(key, value))
        RaiseRefused();
}

int32_t PlayerPrefs::GetIntOrZero(tollan::String* key)
{
    // A stored 0 and the default 0 look the same to the caller.
    return GetInt(key, 0);
}

float PlayerPrefs::GetFloatOrZero(tollan::String* key)
{
    return GetFloat(key, 0.0f);
}

tollan::String* PlayerPrefs::GetStringOrEmpty(tollan::String* key)
{
    // The argument is evaluated before the call, so a managed string is made on each read, even
    // when the key has a value.
    return GetString(key, tollan::NewString(""));
}
} // namespace QuarnEngine
