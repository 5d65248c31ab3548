// Finite settings of the audio classes.
#include "Runtime/Audio/Core/Manager/FiniteSetting.h"

#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

float FiniteSetting(float value, float fallback, const char* className, const char* field, int32_t instanceID)
{
    if (std::isfinite(value))
        return value;
    // NaN and both infinities come here. The text tells NaN from infinity but not the sign:
    // negative infinity with a fallback of 1 logs "was infinite: it takes its default 1."
    WarningStringObject(FormatString("%s %s was %s: it takes its default %g.", className, field,
                                     std::isnan(value) ? "NaN" : "infinite", double(fallback)),
                        instanceID);
    return fallback;
}

bool IsFiniteSetting(float value, const char* what, int32_t instanceID)
{
    if (std::isfinite(value))
        return true;
    WarningStringObject(FormatString("Attempt to set %s to %s value ignored!", what, std::isnan(value) ? "NaN" : "infinite"),
                        instanceID);
    // Nothing is replaced here, unlike FiniteSetting: on false the caller has to keep its old
    // value.
    return false;
}
