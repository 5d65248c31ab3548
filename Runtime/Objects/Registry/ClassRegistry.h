// The class registry's records: ClassInfo, the record of one registered native class, and the registration
// records, the per-ClassID functions that register a class and its class-level callbacks, filled at start-up
// before the classes are initialized.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

/// A class-level function without arguments.
using ClassCallback = void (*)();

/// One record per ClassID; all null stands for a ClassID without a class.
struct ClassRegistrationRecord
{
    ClassCallback registerClass;
    /// Never written.
    ClassCallback reserved;
    ClassCallback initialize;
    ClassCallback afterGraphics;
    ClassCallback cleanup;
};

/// Number of ClassID slots the derivation matrix covers (0-326).
inline constexpr int32_t kClassIDSlotCount = 327;

/// Stores the four functions in the record of `classID`. A record that already holds any function is
/// reported as a duplicate and replaced.
void AddClassRegistrationCallback(ClassIDType classID, ClassCallback registerClass, ClassCallback initialize,
                                  ClassCallback afterGraphics, ClassCallback cleanup);

/// The record of a ClassID, or null when there is none (no records yet, or past the end).
const ClassRegistrationRecord* GetClassRegistrationRecord(ClassIDType classID);

/// The registry's record of one native class.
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
