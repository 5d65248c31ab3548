// Registration of managed classes at start-up: one ClassBuilder per class, with chained settings.
//
//   Class* player = ClassBuilder(image, "Game", "Player").Parent(behaviour).Layout<Player>()
//                       .Field("health", &Player::health, core.int32)
//                       .Field("target", &Player::target, player);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Object.h"

namespace tollan
{
/// Byte offset of a data member inside T (computed on inert storage; T need not be standard layout).
template <class T, class M>
int32_t MemberOffset(M T::*member)
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return static_cast<int32_t>(reinterpret_cast<char*>(&(object->*member)) - reinterpret_cast<char*>(object));
}

class ClassBuilder
{
public:
    /// Registers a new class in the image with System.Object as parent. For a null image, an empty name or a
    /// name the image holds already, the error is logged, the builder does nothing and Get() is null.
    ClassBuilder(Image* image, const char* nameSpace, const char* name);
    /// A constructed generic class of a definition: same image, namespace and name, not listed by name.
    static ClassBuilder Instantiate(Class* definition, std::initializer_list<Class*> arguments);

    /// Base class. A parent of System.ValueType makes a value class, System.Enum an enumeration over Int32.
    ClassBuilder& Parent(Class* parent);
    /// Adds type attribute bits (ClassFlags). An interface without an explicit parent has none.
    ClassBuilder& Flags(uint32_t flags);
    ClassBuilder& Implements(Class* interfaceClass);
    ClassBuilder& Attribute(Class* attributeClass);
    /// Makes this a class nested in `outer`.
    ClassBuilder& DeclaringClass(Class* outer);
    ClassBuilder& GenericDefinition();
    /// An enumeration over an integral core class (parent System.Enum, value size of the underlying type).
    ClassBuilder& EnumUnderlying(Class* integralClass);

    /// Instance size with the header. Without it, the size is the parent's, grown to cover the fields.
    ClassBuilder& InstanceSize(int32_t bytes);
    /// Value size of a value class (without the header).
    ClassBuilder& ValueSize(int32_t bytes);
    /// Size from a C++ layout: a struct derived from Object for a reference class, the plain value struct
    /// for a value class.
    template <class T>
    ClassBuilder& Layout()
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return InstanceSize(static_cast<int32_t>(sizeof(T)));
        else
            return ValueSize(static_cast<int32_t>(sizeof(T)));
    }

    /// An instance field at `offset` (header counted). A field whose storage would overlap the header is refused.
    ClassBuilder& Field(const char* name, Class* type, int32_t offset, uint32_t flags = kFieldPublic,
                        std::initializer_list<Class*> attributes = {});
    /// An instance field at the offset of a C++ member: of a struct derived from Object, or of a value struct
    /// (the header is then added).
    template <class T, class M>
    ClassBuilder& Field(const char* name, M T::*member, Class* type, uint32_t flags = kFieldPublic,
                        std::initializer_list<Class*> attributes = {})
    {
        int32_t offset = MemberOffset(member);
        if constexpr (!std::is_base_of_v<Object, T>)
            offset += kObjectHeaderSize;
        return Field(name, type, offset, flags, attributes);
    }
    /// A static field at `offset` inside the class's static data, which grows to hold it.
    ClassBuilder& StaticField(const char* name, Class* type, int32_t offset, uint32_t flags = kFieldPublic,
                              std::initializer_list<Class*> attributes = {});
    template <class S, class M>
    ClassBuilder& StaticField(const char* name, M S::*member, Class* type, uint32_t flags = kFieldPublic,
                              std::initializer_list<Class*> attributes = {})
    {
        return StaticField(name, type, MemberOffset(member), flags, attributes);
    }
    /// Reserves static data of at least that many bytes (zeroed).
    ClassBuilder& StaticSize(int32_t bytes);
    template <class S>
    ClassBuilder& Statics()
    {
        return StaticSize(static_cast<int32_t>(sizeof(S)));
    }

    Class* Get() const { return m_Class; }
    operator Class*() const { return m_Class; }

private:
    explicit ClassBuilder(Class* klass) : m_Class(klass) {}
    void UpdateInstanceSize();

    Class* m_Class = nullptr;
    bool m_ParentSet = false;
};
} // namespace tollan
