// SerializeTraits: how a field of each C++ type is transferred (its type name and the visitor hook it is
// dispatched to), shared by every visitor kind.
//
// Usage. A transferable class declares its type name and one template body that every visitor runs:
//
//     struct Spring
//     {
//         QUARN_TRANSFER_TYPE("Spring")            // static GetTypeString() + template Transfer declaration
//         float m_Stiffness; LabelledString m_Name; std::vector<PPtr<Transform>> m_Targets;
//     };
//     template <class TransferFunction> void Spring::Transfer(TransferFunction& transfer)
//     {
//         transfer.SetVersion(2);                  // version stored in the type tree; 1 when never set
//         transfer.Transfer(m_Stiffness, "m_Stiffness");
//         transfer.Transfer(m_Name, "m_Name");
//         transfer.Align();                        // strings do not align themselves
//         transfer.Transfer(m_Targets, "m_Targets", kStrongPPtrMask);
//         if (transfer.IsVersionAtMost(1)) { /* upgrade older data */ }
//     }
//
// `transfer.Transfer(value, name, metaFlags)` dispatches through SerializeTraits<T>::Transfer to one hook of
// the visitor, chosen by the value's type:
//   - basic data (bool, char, [U]Int8/16/32/64, float, double): transfer.TransferBasicData(value)
//   - strings (std::basic_string<char, ...>, LabelledString, TempString): transfer.TransferString(value, meta)
//   - std::vector, dynamic_array, std::set: transfer.TransferSTLStyleArray(value, meta) ("Array", "size", "data")
//   - std::map: transfer.TransferSTLStyleMap(value, meta) (an array of "pair" with "first" and "second")
//   - references (types declaring `static constexpr bool kIsTransferReference = true`, i.e. PPtr):
//     transfer.TransferReference(value, meta); the streamed kinds call value.TransferRead(reader),
//     value.TransferSwappedRead(reader) or value.TransferWrite(writer); the remapper uses
//     value.GetInstanceID() / value.SetInstanceID(id); a reference type names itself with GetTypeString().
//   - every other class: value.Transfer(transfer), named by T::GetTypeString().
// A visitor that opens nodes (type-tree builder, tolerant reader) does so in its own Transfer around
// SerializeTraits<T>::Transfer, with SerializeTraits<T>::GetTypeString() as the node's type name.
//
// Every visitor offers: static constexpr bools kIsReading, kIsWriting, kIsRemapping, kIsTypeTreeBuilding,
// kIsTolerantReading, kNeedsByteSwap; GetFlags(); GetUserData(); GetMemoryLabel(); Align(); SetVersion(v),
// IsVersion(v), IsVersionAtMost(v), IsCurrentVersion(); TransferTypeless(size, name, meta) and
// TransferTypelessData(size, buffer); TransferStreamingInfo(info, name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// Declares the type name and the template transfer body of a transferable class.
#define QUARN_TRANSFER_TYPE(typeName)                                                                          \
    static const char* GetTypeString() { return typeName; }                                                    \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

/// A reference type (PPtr and direct-pointer references) declares kIsTransferReference = true.
template <class T>
concept TransferReferenceType = requires { T::kIsTransferReference; } && T::kIsTransferReference;

/// Class types: the class's own Transfer body.
template <class T, class Enable = void> struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    /// Whether the remapper must descend into the value.
    static constexpr bool kMayContainReferences = true;
    /// The fewest bytes one stored value can occupy; bounds the element counts read from data.
    static constexpr uint64_t kMinStoredSize = 1;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer, TransferMetaFlags)
    {
        data.Transfer(transfer);
    }
};

/// Basic data: stored as its own bytes.
#define QUARN_BASIC_SERIALIZE_TRAITS(cppType, typeName)                                                        \
    template <> struct SerializeTraits<cppType>                                                                \
    {                                                                                                          \
        static const char* GetTypeString() { return typeName; }                                                \
        static constexpr bool kIsBasicType = true;                                                             \
        static constexpr bool kMayContainReferences = false;                                                   \
        static constexpr uint64_t kMinStoredSize = sizeof(cppType);                                            \
        template <class TransferFunction>                                                                      \
        static void Transfer(cppType& data, TransferFunction& transfer, TransferMetaFlags)                     \
        {                                                                                                      \
            transfer.TransferBasicData(data);                                                                  \
        }                                                                                                      \
    };

QUARN_BASIC_SERIALIZE_TRAITS(bool, "bool")
QUARN_BASIC_SERIALIZE_TRAITS(char, "char")
QUARN_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
QUARN_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
QUARN_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
QUARN_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
QUARN_BASIC_SERIALIZE_TRAITS(int32_t, "int")
QUARN_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
QUARN_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
QUARN_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
QUARN_BASIC_SERIALIZE_TRAITS(float, "float")
QUARN_BASIC_SERIALIZE_TRAITS(double, "double")
#undef QUARN_BASIC_SERIALIZE_TRAITS

/// References: 4-byte file ID and 8-byte path ID.
template <TransferReferenceType T> struct SerializeTraits<T>
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = true;
    static constexpr uint64_t kMinStoredSize = 12;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer, TransferMetaFlags meta)
    {
        transfer.TransferReference(data, meta);
    }
};

/// Strings: 32-bit length, then the bytes.
template <class Traits, class Allocator> struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    using value_type = std::basic_string<char, Traits, Allocator>;
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr uint64_t kMinStoredSize = 4;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer, TransferMetaFlags meta)
    {
        transfer.TransferString(data, meta);
    }
};

/// Shared part of the array-like containers.
template <class Container, class Element> struct SerializeArrayTraitsBase
{
    using value_type = Element;
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = SerializeTraits<Element>::kMayContainReferences;
    static constexpr uint64_t kMinStoredSize = 4;
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer, TransferMetaFlags meta)
    {
        transfer.TransferSTLStyleArray(data, meta);
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeArrayTraitsBase<std::vector<T, Allocator>, T>
{
    static const char* GetTypeString() { return "vector"; }
};

template <class T> struct SerializeTraits<dynamic_array<T>> : SerializeArrayTraitsBase<dynamic_array<T>, T>
{
    static const char* GetTypeString() { return "vector"; }
};

template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>> : SerializeArrayTraitsBase<std::set<T, Compare, Allocator>, T>
{
    static const char* GetTypeString() { return "set"; }
};

/// Pairs: "first" then "second".
template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences =
        SerializeTraits<std::remove_const_t<First>>::kMayContainReferences || SerializeTraits<Second>::kMayContainReferences;
    static constexpr uint64_t kMinStoredSize =
        SerializeTraits<std::remove_const_t<First>>::kMinStoredSize + SerializeTraits<Second>::kMinStoredSize;
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer, TransferMetaFlags)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

/// Maps (and multimaps, see MultimapTraits.h): an array of (key, value) pairs.
template <class Container, class Key, class Value>
struct MapSerializeTraits
{
    using container_type = Container;
    using value_type = std::pair<Key, Value>;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = SerializeTraits<value_type>::kMayContainReferences;
    static constexpr uint64_t kMinStoredSize = 4;
    template <class TransferFunction>
    static void Transfer(container_type& data, TransferFunction& transfer, TransferMetaFlags meta)
    {
        transfer.TransferSTLStyleMap(data, meta);
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::map<Key, Value, Compare, Allocator>, Key, Value>
{
};

/// Element access for the container transfers.
namespace SerializeContainer
{
/// True for containers whose elements lie contiguously and may be moved as one block.
template <class C> struct IsContiguous : std::false_type {};
template <class T, class A> struct IsContiguous<std::vector<T, A>> : std::bool_constant<!std::is_same_v<T, bool>> {};
template <class T> struct IsContiguous<dynamic_array<T>> : std::true_type {};

template <class C> struct IsSet : std::false_type {};
template <class T, class Cmp, class A> struct IsSet<std::set<T, Cmp, A>> : std::true_type {};

/// Resizes a contiguous container for reading; new elements are value-initialised. False on failure.
template <class T, class A> bool Resize(std::vector<T, A>& container, size_t count)
{
    container.resize(count);
    return true;
}
template <class T> bool Resize(dynamic_array<T>& container, size_t count)
{
    const size_t oldSize = container.size();
    if (!container.resize_uninitialized(count))
        return false;
    for (size_t i = oldSize; i < count; ++i)
        container[i] = T();
    return true;
}
} // namespace SerializeContainer
