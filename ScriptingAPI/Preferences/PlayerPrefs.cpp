// PlayerPrefs: the setters raise when the store refuses a write; the short getters pass the defaults.
#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr const char* kRefusedWrite = "the preference could not be stored";

void RaiseRefused()
{
    tollan::RaiseException(tollan::CreateException(tollan::GetClassImage(PlayerPrefsException::ManagedClass()),
                                                   "QuarnEngine", "PlayerPrefsException", kRefusedWrite));
}
} // namespace

void PlayerPrefsException::Construct(tollan::String* error) { message = error; }

void PlayerPrefs::SetInt(tollan::String* key, int32_t value)
{
    QUARN_RESOLVED_CALL(set, uint8_t (*)(tollan::String*, int32_t), "QuarnEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    if (!set(key, value))
        RaiseRefused();
}

void PlayerPrefs::SetFloat(tollan::String* key, float value)
{
    QUARN_RESOLVED_CALL(set, uint8_t (*)(tollan::String*, float), "QuarnEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    if (!set(key, value))
        RaiseRefused();
}

void PlayerPrefs::SetString(tollan::String* key, tollan::String* value)
{
    QUARN_RESOLVED_CALL(set, uint8_t (*)(tollan::String*, tollan::String*),
                        "QuarnEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    if (!set(key, value))
        RaiseRefused();
}

int32_t PlayerPrefs::GetIntOrZero(tollan::String* key)
{
    QUARN_RESOLVED_CALL(get, int32_t (*)(tollan::String*, int32_t), "QuarnEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return get(key, 0);
}

float PlayerPrefs::GetFloatOrZero(tollan::String* key)
{
    QUARN_RESOLVED_CALL(get, float (*)(tollan::String*, float), "QuarnEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    return get(key, 0.0f);
}

tollan::String* PlayerPrefs::GetStringOrEmpty(tollan::String* key)
{
    QUARN_RESOLVED_CALL(get, tollan::String* (*)(tollan::String*, tollan::String*),
                        "QuarnEngine.PlayerPrefs::GetString(System.String,System.String)");
    return get(key, tollan::NewString(""));
}
} // namespace QuarnEngine
