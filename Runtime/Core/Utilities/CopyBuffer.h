// The process-wide copy buffer, read and written by the immediate-mode GUI's system copy buffer property.
#pragma once

#include <string>

/// A copy of the buffer's text.
std::string GetCopyBuffer();
/// Replaces the buffer's text; null empties it.
void SetCopyBuffer(const char* text);
