// Managed strings made from and turned into UTF-8 text, and the string parameter record of internal calls.
#pragma once

#include <cstddef>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A managed string from zero-terminated UTF-8; null for null text or when memory ran out.
ScriptingStringPtr CreateScriptingString(const char* text);
/// A managed string from `length` bytes of UTF-8 (zero bytes kept); null for null bytes with a length.
ScriptingStringPtr CreateScriptingStringWithLength(const char* bytes, size_t length);
/// The text as UTF-8, converted leniently: a high surrogate followed by a low one becomes one 4-byte
/// sequence, every other unit (unpaired surrogates too) its own 1- to 3-byte sequence. "" for null.
std::string ScriptingStringToUTF8(ScriptingStringPtr string);
/// Length in UTF-16 units; 0 for null.
int32_t GetScriptingStringLength(ScriptingStringPtr string);
/// True when the string is the one `length` bytes of UTF-8 would make; false for null.
bool ScriptingStringEqualsUTF8(ScriptingStringPtr string, const char* bytes, size_t length);

/// The parameter record of an internal call that takes a managed string.
struct ScriptingStringArg
{
    ScriptingStringPtr str = nullptr;

    bool IsNull() const { return str == nullptr; }
    /// The text as UTF-8; "" for null.
    std::string ToUTF8() const { return ScriptingStringToUTF8(str); }
    std::string GetUTF8() const { return ToUTF8(); }
};
