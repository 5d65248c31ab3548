// The printf-style formatter every diagnostic text is built with: at most 10239 characters.
#pragma once

#include <cstdarg>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"

/// Size of the formatting buffer; longer output is cut to kFormatBufferSize - 1 characters.
inline constexpr size_t kFormatBufferSize = 10240;

/// Formats into a stack buffer and returns the (possibly cut) text.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// FormatString for an argument list.
std::string FormatStringV(const char* format, va_list args);
/// FormatString into a TempString, for reports that must not touch the general heap.
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
