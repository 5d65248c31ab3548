// ClassInfo: the registry's record of one native class.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Object.h"

struct ClassInfo
{
    /// The base class's record; null for the root class.
    const ClassInfo* base;
    /// Builds an object without an ID; null for the root class. Abstract classes have one that yields null.
    ObjectFactory factory;
    ClassIDType classID;
    /// Static text.
    const char* name;
    /// Instance size in bytes.
    int32_t size;
    bool isAbstract;
};
