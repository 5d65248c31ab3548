// AnimatableFieldTable: the fields of one class that curves may drive directly (floats, booleans, and a
// script's references to engine objects), found once in the type tree of a live object and kept sorted by the
// hash of their dotted path.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

struct AnimatableField
{
    uint32_t attributeHash;
    /// Byte offset of the field inside the object (or the managed instance, for scripts).
    int32_t offset;
    /// kBoundFloatField, kBoundBoolField or kBoundScriptObjectReference.
    int32_t kind;
    /// The class referenced fields hold; -1 for floats and booleans.
    int32_t referencedClassID;
};
static_assert(sizeof(AnimatableField) == 16, "field entries are 16 bytes");

/// Header and entries in one allocation (label Animation).
struct AnimatableFieldTable
{
    int32_t classID;
    /// The script class the table describes; null for a native class.
    ScriptingClassPtr managedClass;
    uint32_t count;
    AnimatableField* fields;

    /// The entry of `attributeHash`, or null.
    const AnimatableField* Find(uint32_t attributeHash) const;
};

/// Builds the table of `object`'s class from its generated type tree: native fields (offsets without bit 31)
/// for a native class, fields inside the managed instance (bit 31, the offset in the low bits) for a script
/// class, and a script's top-level fields whose managed type is an engine object class (kind 9, with the
/// offset of the managed field). Fields flagged 0x800000 are left out; an 8-bit integer counts as a boolean
/// only with 0x100.
AnimatableFieldTable* BuildAnimatableFieldTable(Object& object, bool scriptFields, ScriptingClassPtr managedClass);
void DestroyAnimatableFieldTable(AnimatableFieldTable* table);
