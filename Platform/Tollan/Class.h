// Managed classes: lookup by name, identity, layout, the base chain, interfaces, attributes and the
// iteration of a class's own methods and fields. Classes are declared, filled with ClassBuilder and sealed.
#pragma once

#include <cstdint>
#include <span>

namespace tollan
{
class Class;
class Field;
class Image;
class Method;
class Type;

/// Type attribute bits of a class.
enum ClassFlags : uint32_t
{
    kClassPublic = 0x1,
    kClassInterface = 0x20,
    kClassAbstract = 0x80,
    kClassSealed = 0x100,
    kClassSerializable = 0x2000,
};

/// The class of that namespace and name registered in the image; null when absent or for null arguments.
/// Generic instances and array classes are not listed by name.
Class* FindClass(const Image* image, const char* nameSpace, const char* name);

/// Name, namespace ("" for the global namespace); "" for null.
const char* GetClassName(const Class* klass);
const char* GetClassNamespace(const Class* klass);
/// Base class; null at the root (System.Object, interfaces) and for null.
Class* GetClassParent(const Class* klass);
/// Enclosing class of a nested class; null otherwise.
Class* GetClassDeclaringClass(const Class* klass);
Image* GetClassImage(const Class* klass);
/// Type attribute bits (ClassFlags); 0 for null.
uint32_t GetClassFlags(const Class* klass);

/// Bytes of an instance, header included (a value class: header plus value size); 0 for null.
int32_t GetClassInstanceSize(const Class* klass);
/// Bytes of a value class's data without the header; 0 for reference classes.
int32_t GetClassValueSize(const Class* klass);
/// For an array class the size of one of its elements; otherwise the size a value of the class takes in an
/// array or a field (8 for references). 0 for null.
int32_t GetClassElementSize(const Class* klass);

bool IsClassValueType(const Class* klass);
bool IsClassEnum(const Class* klass);
bool IsClassAbstract(const Class* klass);
bool IsClassInterface(const Class* klass);
/// An open generic definition such as "List`1".
bool IsClassGenericDefinition(const Class* klass);
/// A constructed generic class; GetClassGenericDefinition gives its definition.
bool IsClassGenericInstance(const Class* klass);
Class* GetClassGenericDefinition(const Class* klass);
bool IsClassArray(const Class* klass);

/// True when `parent` is the class itself or on its base chain (interfaces not counted).
bool ClassHasParent(const Class* klass, const Class* parent);
/// True when the class implements the interface, directly, through a base or through another interface.
bool ClassImplementsInterface(const Class* klass, const Class* interfaceClass);
/// ClassHasParent, or with `checkInterfaces` also ClassImplementsInterface. A class is its own subclass.
bool IsClassSubclassOf(const Class* klass, const Class* parent, bool checkInterfaces = true);
/// True when the class carries a custom attribute of `attributeClass` or of a class derived from it.
bool ClassHasAttribute(const Class* klass, const Class* attributeClass);

/// Element class of an array class; null for other classes.
Class* GetClassElementClass(const Class* klass);
/// Rank of an array class; 0 for other classes.
int32_t GetClassRank(const Class* klass);
/// The array class of that element class and rank (1 to 32), made on first use; null for bad arguments.
Class* GetArrayClass(Class* elementClass, int32_t rank = 1);
/// Underlying type of an enumeration class; null for other classes.
const Type* GetEnumUnderlyingType(const Class* klass);
/// The name of an enumeration's value (the first declared with it); null when no name has it or for other
/// classes.
const char* GetEnumValueName(const Class* klass, int64_t value);

/// The class's own methods and fields (not inherited ones) in registration order; empty for null.
std::span<Method* const> GetClassMethods(const Class* klass);
std::span<Field* const> GetClassFields(const Class* klass);
/// The class's own field of that name; null when absent.
Field* FindField(const Class* klass, const char* name);
/// The class's own method of that name and parameter count (-1: any), the first registered; null when absent.
Method* FindMethod(const Class* klass, const char* name, int32_t parameterCount = -1);

/// Makes the class usable: works out its size and collector layout, assigns its virtual slots (an override
/// reuses its base's slot of the same name and signature), builds its interface tables, binds its internal
/// calls and finds its static constructor; seals its bases, interfaces and value fields first. Errors are
/// logged here; a class with errors stays unusable (no instances). A sealed class takes no more members.
/// False on errors or for null.
bool SealClass(Class* klass);
/// True once the class is sealed. Instances are made only of sealed classes.
bool IsClassSealed(const Class* klass);

/// The class's block of static fields (static field offsets are relative to it); null when it has none.
/// The collector scans the block, so references stored there keep their objects alive. Runs the class's
/// static constructor first when it has not run (a raised one raises System.TypeInitializationException).
void* GetClassStaticData(Class* klass);
} // namespace tollan
