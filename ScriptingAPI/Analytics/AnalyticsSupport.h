// Small helpers the analytics client's files share: the current time, texts, boxed values and the exact
// value test of the stored values.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"

namespace QuarnEngine::AnalyticsSupport
{
using Values = tollan::Dictionary<tollan::String*, tollan::Object*>;

/// A new zeroed object of the managed class T, its constructor not run.
template <class T>
T* Make()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}
/// Milliseconds since 1970-01-01 00:00:00 UTC.
int64_t NowMs();
std::string Utf8(tollan::String* text);
/// Null or no characters.
bool IsEmpty(tollan::String* text);
tollan::String* Str(const char* text);
/// The managed string of one of the fixed texts, made once and kept by a handle (strings never move), so that
/// the calls made per event make none.
template <const char* Name>
tollan::String* Key()
{
    static tollan::String* const key = [] {
        tollan::String* made = tollan::NewString(Name);
        tollan::NewGCHandle(made);
        return made;
    }();
    return key;
}
tollan::Object* BoxBool(bool value);
tollan::Object* BoxInt(int32_t value);
tollan::Object* BoxLong(int64_t value);
/// a.Equals(b) as the base library answers it for the stored values: strings by their characters, boxed
/// values of one class by their bytes, other objects by reference.
bool ValuesEqual(tollan::Object* a, tollan::Object* b);
} // namespace QuarnEngine::AnalyticsSupport
