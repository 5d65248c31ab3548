// Basic types of the object model: instance IDs, class IDs and creation modes.
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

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
