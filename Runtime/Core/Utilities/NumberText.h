// Conversions between numbers and their decimal text.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

/// Decimal text to a 64-bit integer as atol reads it (leading spaces, optional sign, digits); values out of
/// range saturate. A null text gives 0.
int64_t ParseLong(const char* text);

/// `value` formatted with "%i".
LabelledString IntToString(int value);

/// Reads an optional "+" or "-", decimal digits, and optionally "." and more digits; no exponent, no
/// spaces. Returns the value and, when `outConsumed` is given, the number of characters read (0 when the
/// text starts with no number).
float SimpleStringToFloat(const char* text, int* outConsumed = nullptr);
