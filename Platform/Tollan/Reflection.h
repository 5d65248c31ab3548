// Reflection over the runtime's metadata: methods found by name and binding flags, members invoked by name,
// classes found by their type names, generic instances found from their definition and arguments, and the
// System.Reflection objects that stand for methods in managed code.
#pragma once

#include <cstdint>

namespace tollan
{
struct Array;
class Class;
class Image;
class Method;
struct Object;

/// Binding flags (System.Reflection.BindingFlags).
enum BindingFlags : int32_t
{
    kBindingIgnoreCase = 0x1,
    kBindingDeclaredOnly = 0x2,
    kBindingInstance = 0x4,
    kBindingStatic = 0x8,
    kBindingPublic = 0x10,
    kBindingNonPublic = 0x20,
    kBindingInvokeMethod = 0x100,
    kBindingCreateInstance = 0x200,
};

/// The method of that name on the class or, unless kBindingDeclaredOnly, the nearest base that has one,
/// among those the flags admit (kBindingInstance and kBindingStatic, kBindingPublic and kBindingNonPublic; a
/// flag set that admits neither kind or neither access finds nothing; kBindingIgnoreCase compares names
/// without case). With `argumentCount` -1 any parameters match; otherwise the method takes that many and
/// each argument class fits its parameter (its own class or a derived one, an enumeration's or a value
/// class's exact class; a null entry, a null argument, fits any parameter). Among matching methods of one
/// class an exact match of every argument is preferred, else the first registered. Null when none matches.
Method* FindMethodByFlags(const Class* klass, const char* name, int32_t flags, const Class* const* argumentClasses,
                          int32_t argumentCount);

/// Type.InvokeMember for kBindingInvokeMethod: finds the method by name, flags and the runtime classes of the
/// arguments and calls it on `target` (ignored for static methods) with the array's elements (null: none).
/// No such method: System.MissingMethodException "Method 'Ns.Class.Name' not found."; without
/// kBindingInvokeMethod (or with kBindingCreateInstance): System.NotSupportedException; an instance method with
/// a null target: System.Reflection.TargetException; what the method raises passes through unchanged. Null
/// with the exception in `*exception`, raised on with a null `exception`.
Object* InvokeMemberByName(const Class* klass, const char* name, int32_t flags, Object* target, Array* arguments,
                           Object** exception = nullptr);

/// The class a type name names: "Ns.Name", a nested "Ns.Outer+Inner", with array ranks "[]" or "[,]", and
/// optionally assembly-qualified ("Ns.Name, QuarnEngine, Version=0.0.0.0, ..."), the assembly compared
/// without case and without its file extension. An unqualified name is looked up in the core library first,
/// then in every image in registration order. Generic arguments in the name are not understood. Null when
/// nothing matches or for a malformed name.
Class* FindClassByTypeName(const char* name);

/// The generic instance of the definition over those arguments (Type.MakeGenericType); the runtime builds
/// instances only at start-up, so this finds one the image holds. Null when there is none, when the
/// definition is not a generic definition or when the argument count differs.
Class* FindGenericInstance(const Class* definition, const Class* const* arguments, int32_t count);

/// The System.Reflection.MethodInfo (or ConstructorInfo for a constructor) of a method, one per method and
/// kept for the process; null for null.
Object* GetMethodObject(const Method* method);
/// The method a MethodInfo or ConstructorInfo stands for; null for null and for other objects.
Method* GetMethodFromMethodObject(const Object* methodObject);

/// Registers the reflection classes and members of the core library image.
void RegisterReflectionClasses(Image* coreImage);
} // namespace tollan
