// FixedCallbackList: a bounded list of plain function callbacks, run in registration order.
#pragma once

#include <cstdint>

#include "Runtime/Core/Logging/Log.h"

/// Capacity of every fixed callback list.
inline constexpr uint32_t kMaxCallback = 64;

/// A list of at most kMaxCallback plain functions taking `Args`, called in registration order.
/// An aggregate without constructors, so a static instance is zero (empty) before any code runs.
template <typename... Args> struct FixedCallbackList
{
    using Callback = void (*)(Args...);

    Callback callbacks[kMaxCallback];
    uint32_t count;

    /// Appends `callback`; a full list or a null function is refused with a logged error.
    bool Register(Callback callback)
    {
        if (callback == nullptr)
        {
            ErrorString("Callback registration failed: null callback.");
            return false;
        }
        if (count >= kMaxCallback)
        {
            ErrorString("Callback registration failed. Increase kMaxCallback.");
            return false;
        }
        callbacks[count++] = callback;
        return true;
    }

    /// Removes the first entry equal to `callback` and moves the later ones down; false when absent.
    bool Unregister(Callback callback)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (callbacks[i] != callback)
                continue;
            for (uint32_t j = i + 1; j < count; ++j)
                callbacks[j - 1] = callbacks[j];
            callbacks[--count] = nullptr;
            return true;
        }
        return false;
    }

    /// Calls every entry in order; the count is read again after each call.
    void Invoke(Args... args) const
    {
        for (uint32_t i = 0; i < count; ++i)
            callbacks[i](args...);
    }
};
