// Basic identity types of the object model: instance IDs, class IDs and creation modes.
#pragma once

#include <cstdint>

/// Identity of a live object inside the running process; 0 is null.
using InstanceID = int32_t;
/// Numeric ID of a native class.
using ClassIDType = int32_t;

inline constexpr InstanceID kInstanceIDNone = 0;

/// How an object is produced; passed to factories and to Object::Produce.
enum ObjectCreationMode : int32_t
{
    /// Ordinary creation: the registry takes the instance-ID map lock itself.
    kCreateObjectDefault = 0,
    /// An explicitly given ID is stored but not entered into the map (the loader enters it later).
    kCreateObjectUnmapped = 1,
    /// The caller already holds the instance-ID map lock.
    kCreateObjectLockHeld = 2,
};
