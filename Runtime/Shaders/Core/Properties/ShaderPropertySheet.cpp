// Property sheets: construction, copies, adding and setting values, look-ups, the hash and the flat form.
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

namespace
{
// Stores typed shader properties as parallel tables of names, value offsets and flags, with the
// values packed in one byte array. Entries are grouped by type: m_Bounds[t] to m_Bounds[t + 1] is
// the index range of type t, so a typed look-up scans one range. An index selects a table entry
// and an offset a place in the value bytes; adding a property shifts later indices but leaves
// offsets alone. Setters find or add the entry, then write through WriteValue. WriteFlat stores
// tables, values and hash, and ReadFlat checks such a block before pointing the arrays into it.
constexpr uint32_t kSheetHashSeed = 0x9747B28Cu;
constexpr size_t kFlatHeaderSize = (kShaderPropTypeCount + 1) * sizeof(int32_t);

/// Inserts `value` before element `index`; false (the array unchanged) when growth failed.
template <typename T> bool InsertAt(dynamic_array<T>& array, size_t index, T value)
{
    // The push only makes room; the shift then overwrites the last slot. Inserting v at 1 in a, b,
    // c gives a, b, c, v, then a, b, b, c, then a, v, b, c.
    if (!array.push_back(value))
        return false;
    T* data = array.data();
    std::memmove(data + index + 1, data + index, (array.size() - 1 - index) * sizeof(T));
    data[index] = value;
    return true;
}

template <typename T> void EraseAt(dynamic_array<T>& array, size_t index)
{
    T* data = array.data();
    std::memmove(data + index, data + index + 1, (array.size() - 1 - index) * sizeof(T));
    array.pop_back();
}

bool LinearColorSpace()
{
    return GetShaderPropertyHooks().activeColorSpace() == 1;
}

size_t RoundUp4(size_t value)
{
    return (value + 3) & ~size_t(3);
}
} // namespace


ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other)
    : ShaderPropertySheet(label)
{
    CopyFrom(other);
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    std::memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_Bounds, 0, sizeof(m_Bounds));
    m_Hash = 0;
    // Only owned storage is reused. Arrays that ReadFlat pointed at a caller's buffer are replaced
    // by fresh ones, so later writes don't land in that buffer.
    if (keepMemory && m_Names.owns_data())
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
        return;
    }
    const MemoryLabel label = m_Names.get_label();
    m_Names = dynamic_array<int32_t>(label);
    m_Offsets = dynamic_array<int32_t>(label);
    m_Flags = dynamic_array<uint8_t>(label);
    m_Values = dynamic_array<uint8_t>(label);
}

void ShaderPropertySheet::Reserve(int count)
{
    if (count <= 0)
        return;
    m_Names.reserve(size_t(count));
    m_Offsets.reserve(size_t(count));
    m_Flags.reserve(size_t(count));
}

int32_t ShaderPropertySheet::ComputeHash()
{
    if (GetPropertyCount() == 0)
        return m_Hash = 0;
    // Each table's hash seeds the next, so reordering these steps changes the hash of the same
    // sheet. The setters below leave m_Hash as it was, so it has to be computed again after a
    // change.
    uint32_t h = MurmurHash2(m_Names.data(), m_Names.size() * sizeof(int32_t), kSheetHashSeed);
    h = MurmurHash2(m_Offsets.data(), m_Offsets.size() * sizeof(int32_t), h);
    h = MurmurHash2(m_Flags.data(), m_Flags.size(), h);
    h = MurmurHash2(m_Values.data(), m_Values.size(), h);
    return m_Hash = int32_t(h);
}

size_t ShaderPropertySheet::GetFlatSize() const
{
    const size_t n = size_t(GetPropertyCount());
    // Names and offsets take 4 bytes each and flags 1, padded to a multiple of 4. With 5
    // properties and 20 value bytes that is 40 + 8 + 20 + 4 = 72 after the header.
    return kFlatHeaderSize + 8 * n + RoundUp4(n) + m_Values.size() + sizeof(int32_t);
}

// The buffer must hold GetFlatSize() bytes. The hash is written as stored, so ComputeHash has to
// run first if values changed.
void ShaderPropertySheet::WriteFlat(void* buffer) const
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const size_t n = size_t(GetPropertyCount());
    std::memcpy(out, m_Bounds, kFlatHeaderSize);
    out += kFlatHeaderSize;
    if (n != 0)
    {
        std::memcpy(out, m_Names.data(), 4 * n);
        std::memcpy(out + 4 * n, m_Offsets.data(), 4 * n);
        std::memcpy(out + 8 * n, m_Flags.data(), n);
    }
    std::memset(out + 8 * n + n, 0, RoundUp4(n) - n);
    out += 8 * n + RoundUp4(n);
    if (!m_Values.empty())
        std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_Hash, sizeof(m_Hash));
}

bool ShaderPropertySheet::ReadFlat(const void* buffer, size_t size)
{
    // The old contents go even when the block is then refused, so a failed read leaves an empty
    // sheet.
    Clear(false);
    auto refuse = [this](const char* why) {
        ErrorString(FormatString("ShaderPropertySheet::ReadFlat: %s", why));
        Clear(false);
        return false;
    };
    // The names and offsets are used in place as int32_t, which needs 4-byte alignment.
    if (buffer == nullptr || (reinterpret_cast<uintptr_t>(buffer) & 3) != 0)
        return refuse("the buffer is null or not 4-byte aligned");
    if (size < kFlatHeaderSize + sizeof(int32_t))
        return refuse("the buffer is shorter than a sheet's header");
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    int32_t bounds[kShaderPropTypeCount + 1];
    std::memcpy(bounds, bytes, sizeof(bounds));
    // With a first bound of 0 and none decreasing, no bound can be negative, so the last one
    // converts to size_t unchanged.
    if (bounds[0] != 0)
        return refuse("the first range does not start at 0");
    for (int t = 0; t < kShaderPropTypeCount; ++t)
        if (bounds[t + 1] < bounds[t])
            return refuse("the type ranges are out of order");
    const size_t n = size_t(bounds[kShaderPropTypeCount]);
    const size_t fixed = kFlatHeaderSize + sizeof(int32_t);
    // Dividing avoids overflow in 9 * n. Padding is left to the next check: n = 1 passes here with
    // 9 bytes left, but the tables need 8 + 4 = 12.
    if (n > (size - fixed) / 9)
        return refuse("the property count does not fit the buffer");
    const size_t tables = 8 * n + RoundUp4(n);
    if (tables > size - fixed)
        return refuse("the property tables do not fit the buffer");
    // The value size isn't stored: whatever lies between the tables and the final hash counts as
    // values, so size must be the exact block size.
    const size_t valueSize = size - fixed - tables;
    uint8_t* base = const_cast<uint8_t*>(bytes) + kFlatHeaderSize;
    const int32_t* names = reinterpret_cast<const int32_t*>(base);
    const int32_t* offsets = names + n;
    for (int t = 0; t < kShaderPropTypeCount; ++t)
        for (int i = bounds[t]; i < bounds[t + 1]; ++i)
        {
            const int32_t offset = offsets[i];
            if (offset < 0 || size_t(offset) > valueSize || size_t(kShaderPropertyValueSize[t]) > valueSize - size_t(offset))
                return refuse("a value offset lies outside the value bytes");
            if (t == kShaderPropTexture)
            {
                TexturePropertyValue record;
                std::memcpy(&record, base + tables + size_t(offset), sizeof(record));
                // -1 means the record has no such companion; any other offset must leave room for
                // 16 bytes.
                for (int32_t companion : {record.scaleOffsetOffset, record.texelSizeOffset, record.hdrOffset})
                    if (companion != -1 && (companion < 0 || size_t(companion) > valueSize || 16 > valueSize - size_t(companion)))
                        return refuse("a texture companion offset lies outside the value bytes");
            }
        }
    // Nothing is taken over until every check has passed. The arrays become views into the buffer,
    // so it must outlive their use and stay in place.
    std::memcpy(m_Bounds, bounds, sizeof(bounds));
    int32_t* mutableNames = reinterpret_cast<int32_t*>(base);
    m_Names.assign_view(mutableNames, mutableNames + n);
    m_Offsets.assign_view(mutableNames + n, mutableNames + 2 * n);
    m_Flags.assign_view(base + 8 * n, base + 9 * n);
    m_Values.assign_view(base + tables, base + tables + valueSize);
    std::memcpy(&m_Hash, bytes + size - sizeof(int32_t), sizeof(m_Hash));
    return true;
}

// Doesn't look for an existing entry, so callers search first. The new entry goes at the end of
// its type's range: adding to type 0 with bounds 0, 2, 3 inserts at index 2 and leaves 0, 3, 4.
// Growing m_Values can move it, so pointers from GetTextureAt must not be kept across this call.
int32_t ShaderPropertySheet::AddNewProperty(FastPropertyName name, int type, int byteSize, uint8_t flags)
{
    const size_t p = size_t(m_Bounds[type + 1]);
    const int32_t offset = int32_t(m_Values.size());
    // The values grow first, then the three tables; a failed step undoes the ones before it, so the tables
    // and the bounds always agree.
    bool added = m_Values.resize_uninitialized(size_t(offset) + size_t(byteSize));
    // Each condition does the insertion itself; success makes the test false and leads on to the
    // next branch, so branch order is work order.
    if (added && !InsertAt(m_Names, p, name.index))
        added = false;
    else if (added && !InsertAt(m_Offsets, p, offset))
    {
        EraseAt(m_Names, p);
        added = false;
    }
    else if (added && !InsertAt(m_Flags, p, flags))
    {
        EraseAt(m_Names, p);
        EraseAt(m_Offsets, p);
        added = false;
    }
    if (!added)
    {
        m_Values.resize_uninitialized(size_t(offset));
        ErrorString("ShaderPropertySheet: out of memory while adding a property");
        return -1;
    }
    for (int t = type + 1; t <= kShaderPropTypeCount; ++t)
        ++m_Bounds[t];
    std::memset(m_Values.data() + offset, 0, size_t(byteSize));
    return offset;
}

int ShaderPropertySheet::FindIndex(int type, FastPropertyName name) const
{
    // Four names per step: one well-predicted branch per group instead of one per name.
    using Group = int32_t __attribute__((vector_size(16)));
    const int32_t* names = m_Names.data();
    const int32_t key = name.index;
    const Group keys = {key, key, key, key};
    int i = m_Bounds[type];
    const int end = m_Bounds[type + 1];
    // With a range from 10 up to but not including 17, the group 10 to 13 is tested at once and 14
    // to 16 fall to the loop below.
    for (; i + 4 <= end; i += 4)
    {
        Group group;
        std::memcpy(&group, names + i, sizeof(group));
        const Group equal = group == keys;
        uint64_t halves[2];
        std::memcpy(halves, &equal, sizeof(halves));
        // A matching lane is all ones, so a non-zero half means a hit somewhere in the group; i
        // stays at the group's start and the loop below finds which name it is.
        if ((halves[0] | halves[1]) != 0)
            break;
    }
    for (; i < end; ++i)
        if (names[i] == key)
            return i;
    return -1;
}

bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int32_t stored : m_Names)
        if (stored == name.index)
            return true;
    return false;
}

void ShaderPropertySheet::WriteValue(int32_t offset, const void* data, size_t size)
{
    if (!ValueRangeValid(offset, size))
    {
        ErrorString(FormatString("ShaderPropertySheet: value offset %d is outside the sheet", offset));
        return;
    }
    std::memcpy(m_Values.data() + offset, data, size);
}

int ShaderPropertySheet::FindOrAddColorLike(FastPropertyName name, int type, bool gamma)
{
    const int i = FindIndex(type, name);
    if (i < 0)
    {
        if (AddNewProperty(name, type, kShaderPropertyValueSize[type], gamma ? kShaderPropFlagGamma : 0) < 0)
            return -1;
        return m_Bounds[type + 1] - 1;
    }
    if (gamma) // set once, never cleared by a setter
        m_Flags[size_t(i)] |= kShaderPropFlagGamma;
    return i;
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, bool gamma)
{
    const int i = FindOrAddColorLike(name, kShaderPropFloat, gamma);
    if (i < 0)
        return;
    // The stored flag decides, not the argument: once a property was set with gamma true, a later
    // call with false is still converted.
    if ((m_Flags[size_t(i)] & kShaderPropFlagGamma) != 0 && LinearColorSpace())
        value = GammaToLinearSpace(value);
    WriteValue(m_Offsets[size_t(i)], &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, bool gamma)
{
    const int i = FindOrAddColorLike(name, kShaderPropVector, gamma);
    if (i < 0)
        return;
    Vector4f stored = value;
    // Only x, y and z go through the curve; w is stored as given.
    if ((m_Flags[size_t(i)] & kShaderPropFlagGamma) != 0 && LinearColorSpace())
    {
        stored.x = GammaToLinearSpace(value.x);
        stored.y = GammaToLinearSpace(value.y);
        stored.z = GammaToLinearSpace(value.z);
    }
    WriteValue(m_Offsets[size_t(i)], &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int component, const Vector4f& defaultValue,
                                             bool gamma, float value)
{
    if (component < 0 || component > 3)
    {
        ErrorString(FormatString("ShaderPropertySheet::SetVectorComponent: component %d is not 0..3", component));
        return;
    }
    int i = FindIndex(kShaderPropVector, name);
    if (i < 0)
    {
        // A missing vector first gets all four default components, so the ones not being set here
        // have defined values.
        SetVector(name, defaultValue, gamma);
        i = FindIndex(kShaderPropVector, name);
    }
    if ((m_Flags[size_t(i)] & kShaderPropFlagGamma) != 0 && LinearColorSpace())
        value = GammaToLinearSpace(value);
    WriteValue(m_Offsets[size_t(i)] + int32_t(sizeof(float)) * component, &value, sizeof(value));
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    // Works with offsets, not indices, since a matrix has no flag to test. A failed add leaves -1,
    // which goes to WriteValue's range check.
    int32_t offset = FindMatrix(name);
    if (offset < 0)
        offset = AddNewProperty(name, kShaderPropMatrix, 64, 0);
    WriteValue(offset, value.m_Data, sizeof(value.m_Data));
}

float ShaderPropertySheet::GetFloatGammaSpace(int index) const
{
    if (index < 0 || index >= GetPropertyCount())
        return 0.0f;
    const float value = GetFloatAt(m_Offsets[size_t(index)]);
    // Undoes the conversion made on writing, under the same two conditions, so the caller gets
    // back what it set, within rounding, as long as the colour space hasn't changed.
    return (m_Flags[size_t(index)] & kShaderPropFlagGamma) != 0 && LinearColorSpace() ? LinearToGammaSpace(value)
                                                                                       : value;
}

Vector4f ShaderPropertySheet::GetVectorGammaSpace(int index) const
{
    if (index < 0 || index >= GetPropertyCount())
        return Vector4f{};
    Vector4f value = GetVectorAt(m_Offsets[size_t(index)]);
    if ((m_Flags[size_t(index)] & kShaderPropFlagGamma) != 0 && LinearColorSpace())
    {
        value.x = LinearToGammaSpace(value.x);
        value.y = LinearToGammaSpace(value.y);
        value.z = LinearToGammaSpace(value.z);
    }
    return value;
}

float ShaderPropertySheet::GetFloatAt(int32_t offset) const
{
    float value = 0.0f;
    if (ValueRangeValid(offset, sizeof(value)))
        std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

Vector4f ShaderPropertySheet::GetVectorAt(int32_t offset) const
{
    Vector4f value;
    if (ValueRangeValid(offset, sizeof(value)))
        std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

Matrix4x4f ShaderPropertySheet::GetMatrixAt(int32_t offset) const
{
    Matrix4x4f value;
    if (ValueRangeValid(offset, sizeof(value.m_Data)))
        std::memcpy(value.m_Data, m_Values.data() + offset, sizeof(value.m_Data));
    return value;
}

const TexturePropertyValue* ShaderPropertySheet::GetTextureAt(int32_t offset) const
{
    // The record is used in place, so its offset must be a multiple of 4, and the pointer is good
    // only until m_Values grows or is replaced.
    if (!ValueRangeValid(offset, sizeof(TexturePropertyValue)) || (offset & 3) != 0)
        return nullptr;
    return reinterpret_cast<const TexturePropertyValue*>(m_Values.data() + offset);
}

int32_t ShaderPropertySheet::GetBufferAt(int32_t offset) const
{
    // ResolveBufferProperty takes 0 as no buffer, so an offset out of range and an empty entry
    // look the same to it.
    int32_t value = 0;
    if (ValueRangeValid(offset, sizeof(value)))
        std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}
