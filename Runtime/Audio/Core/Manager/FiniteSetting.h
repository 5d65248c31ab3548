// The audio classes' floats that must be finite: a stored one that is not takes its default with one logged
// line, a scripted one is ignored with one.
#pragma once

#include <cstdint>

/// `value` when it is finite; otherwise `fallback`, after a warning that names the class and the field.
float FiniteSetting(float value, float fallback, const char* className, const char* field, int32_t instanceID);
/// True when `value` is finite; otherwise false, after a warning that setting `what` was ignored.
bool IsFiniteSetting(float value, const char* what, int32_t instanceID);
