// Registration of managed classes at start-up: classes are declared first and filled second (in any order),
// then the image is sealed (SealImage). One ClassBuilder per class, with chained settings:
//
//   Class* player = DeclareClass(image, "Game", "Player");
//   ClassBuilder(player).Parent(behaviour).Layout<Player>()
//       .Field("health", &Player::health)             // class deduced from the member's C++ type
//       .Field("target", &Player::target, player);
//
// The declaration generator (Tools/ManagedClassGenerator) writes these lines from a declaration file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"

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

/// Registers a new, empty class in the image with System.Object as parent, to be filled with ClassBuilder.
/// Null (logged) for a null image, an empty name or a name the image holds already.
Class* DeclareClass(Image* image, const char* nameSpace, const char* name);

namespace class_detail
{
/// What a C++ data member is: a managed reference, a value, or something no managed field can be.
enum class MemberShape : uint8_t
{
    kValue,
    kReference,
};

template <class M>
constexpr MemberShape ShapeOf()
{
    if constexpr (!std::is_same_v<typename RawOf<M>::Type, M>)
        return ShapeOf<typename RawOf<M>::Type>();
    else if constexpr (std::is_pointer_v<M> && invoke_detail::kIsManagedObject<std::remove_cv_t<std::remove_pointer_t<M>>>)
        return MemberShape::kReference;
    else
        return MemberShape::kValue;
}

/// The managed class a member's C++ type stands for; null when it cannot be told.
template <class M>
Class* MemberClass()
{
    if constexpr (!std::is_same_v<typename RawOf<M>::Type, M>)
        return MemberClass<typename RawOf<M>::Type>();
    else if constexpr (std::is_pointer_v<M>)
    {
        using U = std::remove_cv_t<std::remove_pointer_t<M>>;
        if constexpr (invoke_detail::kIsManagedObject<U>)
            return invoke_detail::DeducedClass<U>();
        else
            return GetCoreClasses().intPtr; // a native pointer is an IntPtr value
    }
    else if constexpr (std::is_enum_v<M>)
        return nullptr;
    else
        return invoke_detail::DeducedClass<M>();
}
} // namespace class_detail

class ClassBuilder
{
public:
    /// Declares and fills a new class (DeclareClass). For a null image, an empty name or a name the image holds
    /// already, the error is logged, the builder does nothing and Get() is null.
    ClassBuilder(Image* image, const char* nameSpace, const char* name);
    /// Fills a declared class. A sealed class takes nothing more: each setting is refused with a logged error.
    explicit ClassBuilder(Class* klass);
    /// A constructed generic class of a definition: same image, namespace and name, not listed by name.
    static ClassBuilder Instantiate(Class* definition, std::initializer_list<Class*> arguments);

    /// Base class. A parent of System.ValueType makes a value class, System.Enum an enumeration over Int32.
    ClassBuilder& Parent(Class* parent);
    /// Adds type attribute bits (ClassFlags). An interface without an explicit parent has none.
    ClassBuilder& Flags(uint32_t flags);
    ClassBuilder& Implements(Class* interfaceClass);
    ClassBuilder& Attribute(Class* attributeClass);
    /// A custom attribute with the constant arguments its constructor is called with (GetClassCustomAttributes).
    ClassBuilder& Attribute(Class* attributeClass, std::initializer_list<AttributeArgument> arguments);
    /// A custom attribute with arguments on the class's own field of that name (added before).
    ClassBuilder& FieldAttribute(const char* fieldName, Class* attributeClass,
                                 std::initializer_list<AttributeArgument> arguments);
    /// Makes this a class nested in `outer`.
    ClassBuilder& DeclaringClass(Class* outer);
    ClassBuilder& GenericDefinition();
    /// An enumeration over an integral core class (parent System.Enum, value size of the underlying type).
    ClassBuilder& EnumUnderlying(Class* integralClass);
    /// A named value of an enumeration (its text form, GetEnumValueName).
    ClassBuilder& EnumValue(const char* name, int64_t value);

    /// Instance size with the header. Without it, the size is the parent's, grown to cover the fields.
    ClassBuilder& InstanceSize(int32_t bytes);
    /// Value size of a value class (without the header).
    ClassBuilder& ValueSize(int32_t bytes);
    /// Size from a C++ layout: a struct derived from Object for a reference class, the plain value struct
    /// for a value class. A polymorphic struct (its hidden table pointer would sit where the managed header's
    /// fields go) is refused with a logged error and leaves the class without instances.
    template <class T>
    ClassBuilder& Layout()
    {
        if constexpr (std::is_polymorphic_v<T>)
            return RefuseLayout("a polymorphic C++ struct (virtual functions) cannot be a managed layout");
        else
        {
            SetCppAlignment(static_cast<int32_t>(alignof(T)));
            if constexpr (std::is_base_of_v<Object, T>)
                return InstanceSize(static_cast<int32_t>(sizeof(T)));
            else
                return ValueSize(static_cast<int32_t>(sizeof(T)));
        }
    }

    /// An instance field at `offset` (header counted). A field whose storage would overlap the header is refused.
    ClassBuilder& Field(const char* name, Class* type, int32_t offset, uint32_t flags = kFieldPublic,
                        std::initializer_list<Class*> attributes = {});
    /// An instance field at the offset of a C++ member: of a struct derived from Object, or of a value struct
    /// (the header is then added). A null `type` takes the class the member's C++ type stands for. A member
    /// whose C++ type disagrees with the class (a reference registered as a value or the other way round, or
    /// another size) is refused with a logged error.
    template <class T, class M>
    ClassBuilder& Field(const char* name, M T::*member, Class* type, uint32_t flags = kFieldPublic,
                        std::initializer_list<Class*> attributes = {})
    {
        int32_t offset = MemberOffset(member);
        if constexpr (!std::is_base_of_v<Object, T>)
            offset += kObjectHeaderSize;
        if (type == nullptr)
            type = class_detail::MemberClass<M>();
        if (!MemberFits(name, type, class_detail::ShapeOf<M>() == class_detail::MemberShape::kReference,
                        static_cast<int32_t>(sizeof(M))))
            return *this;
        return Field(name, type, offset, flags, attributes);
    }
    /// The same with the class deduced from the member's C++ type.
    template <class T, class M>
    ClassBuilder& Field(const char* name, M T::*member, uint32_t flags = kFieldPublic,
                        std::initializer_list<Class*> attributes = {})
    {
        return Field(name, member, static_cast<Class*>(nullptr), flags, attributes);
    }
    /// A static field at `offset` inside the class's static data, which grows to hold it.
    ClassBuilder& StaticField(const char* name, Class* type, int32_t offset, uint32_t flags = kFieldPublic,
                              std::initializer_list<Class*> attributes = {});
    template <class S, class M>
    ClassBuilder& StaticField(const char* name, M S::*member, Class* type, uint32_t flags = kFieldPublic,
                              std::initializer_list<Class*> attributes = {})
    {
        if (type == nullptr)
            type = class_detail::MemberClass<M>();
        if (!MemberFits(name, type, class_detail::ShapeOf<M>() == class_detail::MemberShape::kReference,
                        static_cast<int32_t>(sizeof(M))))
            return *this;
        return StaticField(name, type, MemberOffset(member), flags, attributes);
    }
    /// Reserves static data of at least that many bytes (zeroed), allocated when the class is sealed.
    ClassBuilder& StaticSize(int32_t bytes);
    template <class S>
    ClassBuilder& Statics()
    {
        return StaticSize(static_cast<int32_t>(sizeof(S)));
    }

    Class* Get() const { return m_Class; }
    operator Class*() const { return m_Class; }

private:
    /// False (logged) when the class is sealed already; the setting is then dropped.
    bool Open();
    ClassBuilder& RefuseLayout(const char* why);
    void SetCppAlignment(int32_t alignment);
    /// Whether a C++ member of that shape and size can hold a value of the class (logged when not).
    bool MemberFits(const char* name, Class* type, bool reference, int32_t size);

    Class* m_Class = nullptr;
    bool m_ParentSet = false;
};
} // namespace tollan
