// The audio kit call check.
#include "Runtime/Audio/Core/Manager/KitCheck.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"

AudioKit::RESULT CheckAudioKitCall(const char* file, int line, const char* callText, AudioKit::RESULT result)
{
    // The code goes back unchanged after the log line, so a caller can still branch on a failure.
    if (result != AudioKit::AUDIOKIT_OK)
        ErrorString(FormatString("%s(%d) : Error executing %s (%s)", file, line, callText, AudioKit::ResultString(result)));
    return result;
}
