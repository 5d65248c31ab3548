// Managed types: the kind code of a type, its class, its full name and the System.Type object that stands
// for it in managed code.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Type;
struct Object;

/// Type kind codes (the standard element-type codes of managed metadata).
enum TypeKind : int32_t
{
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeInt8 = 0x04,
    kTypeUInt8 = 0x05,
    kTypeInt16 = 0x06,
    kTypeUInt16 = 0x07,
    kTypeInt32 = 0x08,
    kTypeUInt32 = 0x09,
    kTypeInt64 = 0x0a,
    kTypeUInt64 = 0x0b,
    kTypeSingle = 0x0c,
    kTypeDouble = 0x0d,
    kTypeString = 0x0e,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeArray = 0x14,
    kTypeGenericInstance = 0x15,
    kTypeIntPtr = 0x18,
    kTypeUIntPtr = 0x19,
    kTypeObject = 0x1c,
    kTypeSZArray = 0x1d,
};

/// Kind code of a type; 0 for null. A by-reference type has the kind of the type it refers to.
int32_t GetTypeKind(const Type* type);
/// True for the by-reference form of a type (an out or ref parameter).
bool IsTypeByRef(const Type* type);
/// The class of a type; null for null.
Class* GetTypeClass(const Type* type);
/// The class of a type, or of its elements for an array type; null for null.
Class* GetClassOrElementClass(const Type* type);
/// The type of a class (its by-value form); null for null.
const Type* GetClassType(const Class* klass);
/// The by-reference form of a class's type; null for null.
const Type* GetClassByRefType(const Class* klass);

/// Full name such as "System.Int32", "Game.Outer+Inner", "System.Single[]" or "System.String&" as heap text
/// released with FreeText; null for null.
char* GetTypeName(const Type* type);
/// Releases text made by the runtime; null is ignored.
void FreeText(char* text);

/// The System.Type object of a type, one per type and kept for the process; null for null or when the
/// runtime is not ready.
Object* GetTypeObject(const Type* type);
/// The class a System.Type object stands for; null for null and for objects that are not type objects.
Class* GetClassFromTypeObject(const Object* typeObject);
} // namespace tollan
