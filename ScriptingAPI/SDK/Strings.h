// Managed strings in script bodies: literals made once ("Player"_ms), strings of run-time texts, their tests
// and conversions, concatenation of texts, numbers and objects as managed `+` does it, and composite
// formatting ("{0} at {1}") as String.Format does it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Boxing.h"

namespace QuarnEngine
{
namespace strings_detail
{
/// A literal's characters as a template argument.
template <std::size_t N>
struct Literal
{
    constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

/// The managed string of a literal: made on first use and held for the rest of the run.
template <Literal L>
tollan::String* Interned()
{
    static tollan::String* const string = [] {
        tollan::String* made = tollan::NewStringWithLength(L.chars, sizeof(L.chars) - 1);
        tollan::NewGCHandle(made);
        return made;
    }();
    return string;
}

/// One piece of a concatenation or a format argument as the managed object it stands for: strings as they
/// are, C texts as new strings, numbers and booleans boxed, objects as they are.
template <class T>
tollan::Object* AsObject(const T& value)
{
    if constexpr (Boxable<T>)
        return Box(value);
    else if constexpr (std::is_convertible_v<T, std::string_view>)
    {
        const std::string_view text(value);
        return tollan::NewStringWithLength(text.data(), text.size());
    }
    else
    {
        static_assert(std::is_convertible_v<T, tollan::Object*>, "a text, a number, a boolean or a managed object");
        return value;
    }
}

/// The string form of a piece (ToString of objects, "" for null), as managed concatenation takes it.
template <class T>
tollan::String* AsString(const T& value)
{
    return tollan::ObjectToString(AsObject(value));
}
} // namespace strings_detail

/// `"text"_ms`: the literal as a managed string, made once.
template <strings_detail::Literal L>
tollan::String* operator""_ms()
{
    return strings_detail::Interned<L>();
}

/// The managed string of a constant text of static storage (an entry of a table of the game's texts), made
/// once, as `"text"_ms` makes a literal's.
template <const auto& Text>
tollan::String* ManagedText()
{
    return strings_detail::Interned<strings_detail::Literal(Text)>();
}

/// Whether the managed string holds exactly the constant text (a null string equals none).
template <std::size_t N>
bool TextEquals(const tollan::String* string, const char (&text)[N])
{
    return tollan::StringEqualsUTF8(string, text, N - 1);
}

/// Whether two managed strings hold the same text, as managed `a == b` compares them (null equals only null).
inline bool TextEquals(const tollan::String* a, const tollan::String* b)
{
    return tollan::StringsEqual(a, b);
}

/// Whether the managed string holds exactly the text of a run-time buffer (a null string equals none).
inline bool TextEquals(const tollan::String* string, std::string_view text)
{
    return tollan::StringEqualsUTF8(string, text.data(), text.size());
}

/// A new managed string of the UTF-8 text (a text made at run time; constant texts are `"text"_ms`).
inline tollan::String* NewString(std::string_view text)
{
    return tollan::NewStringWithLength(text.data(), text.size());
}

/// string.IsNullOrEmpty.
inline bool IsNullOrEmpty(const tollan::String* string)
{
    return string == nullptr || tollan::GetStringLength(string) == 0;
}

/// The string's text in UTF-8 ("" for null).
inline std::string ToUTF8(const tollan::String* string)
{
    return string == nullptr ? std::string() : tollan::StringToUTF8(string);
}

/// The pieces joined as managed `a + b + ...` joins them (numbers in their managed text form).
template <class... T>
tollan::String* Concat(const T&... pieces)
{
    tollan::String* result = tollan::NewStringWithLength("", 0);
    ((result = tollan::ConcatStrings(result, strings_detail::AsString(pieces))), ...);
    return result;
}

/// String.Format of the format with the arguments ("{0}", "{1,5}", ...); a bad format raises
/// System.FormatException into the caller.
template <class... T>
tollan::String* Format(tollan::String* format, const T&... arguments)
{
    tollan::Object* boxed[sizeof...(T) + 1] = {strings_detail::AsObject(arguments)..., nullptr};
    tollan::Object* exception = nullptr;
    tollan::String* text = tollan::FormatString(format, boxed, static_cast<int32_t>(sizeof...(T)), &exception);
    if (exception != nullptr)
        tollan::RaiseException(exception);
    return text;
}
} // namespace QuarnEngine
