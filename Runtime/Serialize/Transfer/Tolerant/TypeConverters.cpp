/*
 * Maps a pair of stored and expected type names to a function that reads the stored primitive and
 * casts it to the field's type. The map comes into being with the first registration; lookup and
 * clearing only test for it and treat its absence as an empty table. The built-in converters are
 * instances of one template, which the registration helpers expand over lists of stored and
 * expected types.
 */
#include "Runtime/Serialize/Transfer/Tolerant/TypeConverters.h"

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"

namespace
{
using ConverterName = basic_labelled_string<kMemSerialization>;
using ConverterKey = std::pair<ConverterName, ConverterName>;
/// Ordered by stored name, then expected name (byte-wise).
using ConverterMap = std::map<ConverterKey, ConversionFunction, std::less<ConverterKey>,
                              stl_allocator<std::pair<const ConverterKey, ConversionFunction>, kMemSerialization>>;

RuntimeStatic<ConverterMap> gTypeConverters(kMemSerialization, "Serialize", "TypeConverters");

ConverterMap& GetConverters()
{
    gTypeConverters.EnsureCreated();
    return *gTypeConverters;
}

/// Reads a `Stored` at the current field's position and assigns it to an `Expected`.
template <class Stored, class Expected> bool Convert(void* data, TolerantBinaryReader& reader)
{
    // A stored bool is read as a plain byte, since a bool object holding anything but 0 or 1 is
    // undefined. A stored 2 becomes true in a bool field and stays 2 in an integer field.
    if constexpr (std::is_same_v<Stored, bool>)
    {
        uint8_t byte = 0;
        reader.ReadValueAt(reader.GetCurrentPosition(), byte);
        if constexpr (std::is_same_v<Expected, bool>)
            *static_cast<Expected*>(data) = byte != 0;
        else
            *static_cast<Expected*>(data) = static_cast<Expected>(byte);
        return true;
    }
    else
    {
        Stored value{};
        reader.ReadValueAt(reader.GetCurrentPosition(), value);
        // Integer targets keep only the low bits that fit: a stored int of 300 gives 44 in a UInt8
        // field. A bool target is true for any non-zero value, so 256 gives true, not the 0 of its
        // low byte.
        if constexpr (std::is_same_v<Expected, bool>)
            *static_cast<Expected*>(data) = value != 0;
        else
            *static_cast<Expected*>(data) = static_cast<Expected>(value);
        return true;
    }
}

template <class T> struct NamedType
{
    using type = T;
    const char* name;
};

// Stored has to be named by the caller, while the Expected types are deduced from the NamedType
// arguments. The comma fold then makes one registration per argument.
template <class Stored, class... Expected> void RegisterFrom(const char* storedName, NamedType<Expected>... expected)
{
    (RegisterTypeConverter(storedName, expected.name, &Convert<Stored, Expected>), ...);
}

template <class... Expected> void RegisterIntegerTargets(NamedType<Expected>... expected)
{
    RegisterFrom<uint64_t>("UInt64", expected...);
    RegisterFrom<int32_t>("int", expected...);
    RegisterFrom<uint32_t>("unsigned int", expected...);
    RegisterFrom<uint16_t>("UInt16", expected...);
    RegisterFrom<int16_t>("SInt16", expected...);
    RegisterFrom<uint8_t>("UInt8", expected...);
    RegisterFrom<int8_t>("SInt8", expected...);
    RegisterFrom<bool>("bool", expected...);
}
} // namespace

void RegisterTypeConverter(const char* storedType, const char* expectedType, ConversionFunction function)
{
    if (storedType == nullptr || expectedType == nullptr)
        return;
    // The last registration of a pair wins, so registering the built-ins after a custom converter
    // for the same names replaces it.
    GetConverters()[ConverterKey(ConverterName(storedType), ConverterName(expectedType))] = function;
}

ConversionFunction FindTypeConverter(const char* storedType, const char* expectedType)
{
    if (storedType == nullptr || expectedType == nullptr || gTypeConverters.Get() == nullptr)
        return nullptr;
    const ConverterMap& converters = *gTypeConverters;
    const auto found = converters.find(ConverterKey(ConverterName(storedType), ConverterName(expectedType)));
    return found != converters.end() ? found->second : nullptr;
}

void ClearTypeConverters()
{
    if (gTypeConverters.Get() != nullptr)
        gTypeConverters->clear();
}

void RegisterBuiltinTypeConverters()
{
    RegisterTypeConverter("float", "double", &Convert<float, double>);
    RegisterTypeConverter("double", "float", &Convert<double, float>);
    RegisterTypeConverter("int", "float", &Convert<int32_t, float>);
    // These are the expected types; the stored ones are listed in RegisterIntegerTargets. Pairs of
    // equal types, such as int to int, are entered too.
    RegisterIntegerTargets(NamedType<uint64_t>{"UInt64"}, NamedType<int64_t>{"SInt64"}, NamedType<int32_t>{"int"},
                           NamedType<uint32_t>{"unsigned int"}, NamedType<uint16_t>{"UInt16"},
                           NamedType<int16_t>{"SInt16"}, NamedType<uint8_t>{"UInt8"}, NamedType<int8_t>{"SInt8"},
                           NamedType<bool>{"bool"});
}
