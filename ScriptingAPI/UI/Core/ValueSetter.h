// The compare-and-store forms of the UI toolkit's property setters in C++, for every value type a setter
// stores: true only when the stored value was overwritten.
#pragma once

#include <cmath>
#include <type_traits>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"

namespace QuarnEngine
{
namespace value_setter_detail
{
/// The equality of the boxed value: NaN equals NaN for floats, +0 equals -0; integers, characters, booleans
/// and enumerations by value.
template <class T>
bool BoxedEquals(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a == b;
    else
        return a.BoxedEquals(b);
}

/// `stored.Equals(incoming)` through the stored object's virtual Equals, also for a null `incoming` (an engine
/// object whose native side is gone says it equals null).
inline bool StoredEquals(tollan::Object* stored, tollan::Object* incoming)
{
    static const int32_t slot = tollan::GetMethodSlot(tollan::GetCoreClasses().objectEquals);
    return tollan::CallVirtual<bool>(stored, slot, incoming);
}
} // namespace value_setter_detail

/// A colour (four float channels r, g, b, a): exact per channel, so a NaN channel always counts as changed.
template <class C>
bool ReplaceColorValue(C& stored, const C& incoming)
{
    if (stored.r == incoming.r && stored.g == incoming.g && stored.b == incoming.b && stored.a == incoming.a)
        return false;
    stored = incoming;
    return true;
}

/// A value type under its boxed equality (a record type supplies `BoxedEquals`, member by member).
template <class T>
bool ReplaceValueOf(T& stored, const T& incoming)
{
    if (value_setter_detail::BoxedEquals(stored, incoming))
        return false;
    stored = incoming;
    return true;
}

/// A reference: unchanged when both are null or the stored object's own Equals says equal (for engine objects
/// the engine's equality, under which a destroyed object equals null).
template <class T>
bool ReplaceReferenceOf(tollan::Ref<T>& stored, T* incoming)
{
    T* current = stored.Get();
    if (current == nullptr && incoming == nullptr)
        return false;
    if (current != nullptr &&
        value_setter_detail::StoredEquals(static_cast<tollan::Object*>(static_cast<void*>(current)),
                                          static_cast<tollan::Object*>(static_cast<void*>(incoming))))
        return false;
    stored = incoming;
    return true;
}
} // namespace QuarnEngine
