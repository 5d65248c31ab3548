// Boxing in script bodies: a number or a boolean as the managed object `(object)value` makes of it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Tollan/BoolField.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"

namespace QuarnEngine
{
/// A value boxing takes: the managed primitive types scripts pass as objects.
template <class T>
concept Boxable = std::is_same_v<T, bool> || std::is_same_v<T, tollan::BoolField> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double>;

/// The value boxed in a new managed object of its primitive class (a stored boolean as a bool).
template <Boxable T>
tollan::Object* Box(const T& value)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    if constexpr (std::is_same_v<T, bool>)
        return tollan::Box(core.boolean, &value);
    else if constexpr (std::is_same_v<T, tollan::BoolField>)
    {
        const bool truth = value;
        return tollan::Box(core.boolean, &truth);
    }
    else if constexpr (std::is_same_v<T, int32_t>)
        return tollan::Box(core.int32, &value);
    else if constexpr (std::is_same_v<T, int64_t>)
        return tollan::Box(core.int64, &value);
    else if constexpr (std::is_same_v<T, float>)
        return tollan::Box(core.single, &value);
    else
        return tollan::Box(core.doubleClass, &value);
}
} // namespace QuarnEngine
