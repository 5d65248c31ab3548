// Managed fields: name, attribute bits, declaring class, byte offset, type and attributes.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Field;
class Type;

/// Field attribute bits. The low three bits are the access level; 6 is public.
enum FieldFlags : uint16_t
{
    kFieldPrivate = 0x1,
    kFieldInternal = 0x3,
    kFieldProtected = 0x4,
    kFieldPublic = 0x6,
    kFieldAccessMask = 0x7,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

/// "" for null.
const char* GetFieldName(const Field* field);
/// Attribute bits (FieldFlags); 0 for null.
uint32_t GetFieldFlags(const Field* field);
/// Declaring class; null for null.
Class* GetFieldClass(const Field* field);
/// Byte offset inside an object of the declaring class, header included; for a static field, inside the
/// class's static data (GetClassStaticData). -1 for null.
int32_t GetFieldOffset(const Field* field);
/// The field's type; null for null.
const Type* GetFieldType(const Field* field);
/// True when the field carries a custom attribute of `attributeClass` or of a class derived from it.
bool FieldHasAttribute(const Field* field, const Class* attributeClass);
} // namespace tollan
