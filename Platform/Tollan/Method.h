// Managed methods: signature queries, attributes and the virtual or interface override of a method in an
// object's class. Methods are made at start-up with MethodBuilder.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Method;
class Type;
struct Object;

/// Method attribute bits.
enum MethodFlags : uint32_t
{
    kMethodPrivate = 0x1,
    kMethodInternal = 0x3,
    kMethodProtected = 0x4,
    kMethodPublic = 0x6,
    kMethodAccessMask = 0x7, ///< the access level of the bits above
    kMethodStatic = 0x10,
    kMethodFinal = 0x20,
    kMethodVirtual = 0x40,
    kMethodNewSlot = 0x100,
    kMethodAbstract = 0x400,
};

/// "" for null.
const char* GetMethodName(const Method* method);
/// Declaring class; null for null.
Class* GetMethodClass(const Method* method);
/// Method attribute bits (MethodFlags); 0 for null.
uint32_t GetMethodFlags(const Method* method);
/// 0 for null.
int32_t GetMethodParamCount(const Method* method);
/// Type of parameter `index`; null for null or an index out of range.
const Type* GetMethodParamType(const Method* method, int32_t index);
/// Return type (System.Void's type for methods without result); null for null.
const Type* GetMethodReturnType(const Method* method);
/// True for instance (non-static) methods.
bool IsMethodInstance(const Method* method);
/// An open generic method (generic and not constructed).
bool IsMethodGenericDefinition(const Method* method);
/// True when the method carries a custom attribute of `attributeClass` or of a class derived from it.
bool MethodHasAttribute(const Method* method, const Class* attributeClass);

/// The implementation `object` runs for `method`: for an interface method, the most derived method of the
/// object's class chain with the same name and parameter types; for a virtual method, the most derived
/// override (a new-slot method hides rather than overrides); otherwise the method itself. Null when the
/// object's class neither derives from nor implements the method's class, when nothing implements an
/// interface method, or for null arguments.
Method* GetVirtualMethod(const Object* object, const Method* method);
} // namespace tollan
