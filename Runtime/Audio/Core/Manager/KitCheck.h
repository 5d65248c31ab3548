// The audio kit call check: a kit call that does not answer 0 is logged as an error naming the calling source
// file, the line, the call's own text and the kit's text of the code; the caller carries on.
#pragma once

#include "Platform/AudioKit/Result.h"

/// Logs "%s(%d) : Error executing %s (%s)" when `result` is not 0; returns `result`.
AudioKit::RESULT CheckAudioKitCall(const char* file, int line, const char* callText, AudioKit::RESULT result);

/// Checks `call`, named by its text, at this line of `file`.
#define AUDIOKIT_CHECK(file, call) CheckAudioKitCall((file), __LINE__, #call, (call))
