/*
 * Turns a boxed enumeration into its declared name or its number. EnumToString asks GetEnumValue
 * for the value widened to 64 bits, looks for a name with that value, and formats the number when
 * there is none.
 */
#include "Platform/Tollan/Library/EnumText.h"

#include <cstring>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
namespace
{
// Has no fields of its own: `this` is the boxed enumeration itself, handed on unchanged.
struct EnumMembers : Object
{
    String* ToString() { return EnumToString(this); }
};
} // namespace

int64_t GetEnumValue(Object* boxed)
{
    Class* klass = GetObjectClass(boxed);
    if (klass == nullptr || !klass->isEnum || klass->enumUnderlying == nullptr)
        return 0;
    const void* data = Unbox(boxed);
    const int32_t kind = klass->enumUnderlying->type.kind;
    // Each narrow type is read at its own width, so the sign is kept: a signed byte 0xFF gives -1,
    // an unsigned one 255.
    switch (kind)
    {
    case kTypeInt8: return *static_cast<const int8_t*>(data);
    case kTypeUInt8: return *static_cast<const uint8_t*>(data);
    case kTypeInt16: return *static_cast<const int16_t*>(data);
    case kTypeUInt16: return *static_cast<const uint16_t*>(data);
    case kTypeInt32: return *static_cast<const int32_t*>(data);
    case kTypeUInt32: return *static_cast<const uint32_t*>(data);
    default: break;
    }
    // Reached by the 64-bit types, whose bits are copied unchanged; an unsigned value above
    // INT64_MAX therefore comes out negative.
    int64_t value = 0;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

String* EnumToString(Object* boxed)
{
    Class* klass = GetObjectClass(boxed);
    if (klass == nullptr || !klass->isEnum)
        return nullptr;
    const int64_t value = GetEnumValue(boxed);
    if (const char* name = GetEnumValueName(klass, value))
        return NewString(name);
    // Undoes that wrap for the text: a uint64 with all bits set arrives as -1 and is written as
    // 18446744073709551615.
    const bool unsignedUnderlying = klass->enumUnderlying != nullptr && klass->enumUnderlying->type.kind == kTypeUInt64;
    return NewString(unsignedUnderlying ? std::to_string(static_cast<uint64_t>(value)).c_str()
                                        : std::to_string(value).c_str());
}

void RegisterEnumText(Image*)
{
    const CoreClasses& core = GetCoreClasses();
    MethodBuilder(core.enumClass, "ToString").Bind<&EnumMembers::ToString>().Flags(kMethodVirtual).Returns(core.string);
}
} // namespace tollan
