// The managed object header, and allocation, construction, boxing and class tests of managed objects.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;

/// The 16-byte header every managed object starts with; its fields follow at offset 16.
struct Object
{
    Class* klass;
    void* monitor;
};
static_assert(sizeof(Object) == 16, "the managed object header is 16 bytes");

/// Byte size of the object header: field offsets count it, raw value-type data lies this far earlier.
constexpr int32_t kObjectHeaderSize = 16;

/// A zeroed instance of the class, no constructor run. Null for a null class and when the class cannot be
/// instantiated (interface, abstract class, open generic, string or array class) or memory ran out; the
/// managed exception that says why goes to `exception` when given. Boxes a zero value for a value class.
Object* NewObject(Class* klass, Object** exception = nullptr);

/// Runs the class's own parameterless ".ctor" on the object, when the class has one. True when none exists
/// or it returned. When it raises: with `exception` given, the exception is stored there and false is
/// returned; without, the exception is raised on to the caller (RaiseException). Null object: false.
bool RunDefaultConstructor(Object* object, Object** exception = nullptr);

/// The class of an object; null for null.
Class* GetObjectClass(const Object* object);

/// True when the object is not null and its class is the class, derives from it or implements it.
bool IsInstanceOf(const Object* object, const Class* klass);

/// A boxed copy of the value-type data `data` (the class's value size); null unless the class is a value class.
Object* Box(Class* valueClass, const void* data);

/// Address of the value inside a boxed object (right after the header); null for null.
void* Unbox(Object* object);

/// System.Object's own GetHashCode: a hash of the object's address (objects never move); 0 for null.
int32_t ObjectIdentityHash(const Object* object);
/// `a.Equals(b)` through a's virtual Equals(object); two nulls are equal, a null and an object are not. A
/// managed exception the override raises propagates.
bool ObjectEquals(Object* a, Object* b);
/// The object's virtual GetHashCode(); 0 for null.
int32_t ObjectGetHashCode(Object* object);

/// Byte address of a field at `offset` (which counts the header) inside an object.
template <class T>
inline T* FieldAt(Object* object, int32_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}
} // namespace tollan
