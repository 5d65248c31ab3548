// ShaderPropertySheet: the value store shaders read material and global properties from. Properties are
// grouped by type (float, vector, matrix, texture, buffer), named by FastPropertyName numbers, and their value
// bytes are appended in creation order so that value offsets never move. Sheets hash, copy and have a flat byte
// form that a reader borrows without copying.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/TexturePropertyValue.h"

enum ShaderPropertyType : int
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5,
};

/// Per-property flag bits.
enum ShaderPropertyFlags : uint8_t
{
    kShaderPropFlagGamma = 1,     ///< converted to linear when the colour space is linear
    kShaderPropFlagCompanion = 2, ///< an automatic "_ST", "_TexelSize" or "_HDR" vector
};

/// Value bytes of one property of each type.
inline constexpr int kShaderPropertyValueSize[kShaderPropTypeCount] = {4, 16, 64, 28, 4};

class ShaderPropertySheet : public ThreadSharedObject
{
public:
    /// An empty sheet whose arrays use `label` (TempAlloc by default).
    explicit ShaderPropertySheet(MemoryLabel label = kMemTempAlloc);
    /// A copy of `other` whose arrays use `label`.
    ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other);

    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    void Reserve(int count);
    int32_t ComputeHash();
    int32_t GetHash() const { return m_Hash; }

    // The flat form.
    size_t GetFlatSize() const;
    void WriteFlat(void* buffer) const;
    /// Borrows the four arrays from `buffer` (which must outlive the sheet's use). The boundaries, sizes and
    /// every value offset are checked against `size` first; a buffer that does not hold a sheet, or is not
    /// 4-byte aligned, is refused with a logged error and leaves the sheet empty.
    bool ReadFlat(const void* buffer, size_t size);

    // Adding and setting.
    /// Adds a zeroed property of `type` and returns its value offset; -1 (logged, the sheet unchanged) when
    /// memory ran out.
    int32_t AddNewProperty(FastPropertyName name, int type, int byteSize, uint8_t flags);
    void SetFloat(FastPropertyName name, float value, bool gamma);
    void SetVector(FastPropertyName name, const Vector4f& value, bool gamma);
    /// Component outside 0..3 (from managed callers) is refused with a logged error.
    void SetVectorComponent(FastPropertyName name, int component, const Vector4f& defaultValue, bool gamma,
                            float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);

    // Look-ups: the value offset or -1.
    bool HasProperty(FastPropertyName name) const;
    int32_t FindFloat(FastPropertyName name) const { return FindOffset(kShaderPropFloat, name); }
    int32_t FindVector(FastPropertyName name) const { return FindOffset(kShaderPropVector, name); }
    int32_t FindMatrix(FastPropertyName name) const { return FindOffset(kShaderPropMatrix, name); }
    int32_t FindTextureProperty(FastPropertyName name) const { return FindOffset(kShaderPropTexture, name); }
    int32_t FindBuffer(FastPropertyName name) const { return FindOffset(kShaderPropBuffer, name); }
    /// The property index of `name` within the range of `type`, or -1.
    int FindIndex(int type, FastPropertyName name) const;

    /// Stored values converted back to gamma space (gamma flag and linear colour space); 0 for a bad index.
    float GetFloatGammaSpace(int index) const;
    Vector4f GetVectorGammaSpace(int index) const;

    // Textures.
    int32_t AddTextureProperty(FastPropertyName name, const TexturePropertyDescription* description);
    /// The texture record of `name`, added without a description when missing. Valid until the next add.
    TexturePropertyValue& GetOrAddTextureProperty(FastPropertyName name);
    void SetTexture(FastPropertyName name, const ShaderTextureSource* texture);
    void UpdateTextureProperty(int32_t recordOffset, FastPropertyName name, const ShaderTextureSource* texture,
                               bool useStoredID);
    void SetTextureWithScaleOffset(FastPropertyName name, const ShaderTextureSource* texture, Vector2f scale,
                                   Vector2f offset);
    void SetTextureRaw(FastPropertyName name, const ShaderTextureSource* texture, Vector2f scale, Vector2f offset);
    void SetTextureScaleOffset(FastPropertyName name, Vector2f scale, Vector2f offset);
    /// Component outside 0..3 is refused with a logged error.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void SetTextureID(FastPropertyName name, int32_t textureID, int32_t dimension);
    void SetTextureFromID(FastPropertyName name, int32_t textureID, int32_t width, int32_t height, float texelWidth,
                          float texelHeight);
    void SetTextureValue(FastPropertyName name, const TexturePropertyValue& value);
    int32_t GetOrAddCompanionProperty(FastPropertyName name, const char* suffix);

    // Raw access.
    int GetPropertyCount() const { return m_Bounds[kShaderPropTypeCount]; }
    /// Index range [Begin(type), End(type)) of a type.
    int Begin(int type) const { return m_Bounds[type]; }
    int End(int type) const { return m_Bounds[type + 1]; }
    FastPropertyName GetName(int index) const { return FastPropertyName{m_Names[size_t(index)]}; }
    int32_t GetOffset(int index) const { return m_Offsets[size_t(index)]; }
    uint8_t GetFlags(int index) const { return m_Flags[size_t(index)]; }
    size_t GetValueSize() const { return m_Values.size(); }
    const uint8_t* GetValueBytes() const { return m_Values.data(); }
    float GetFloatAt(int32_t offset) const;
    Vector4f GetVectorAt(int32_t offset) const;
    Matrix4x4f GetMatrixAt(int32_t offset) const;
    /// The texture record at a value offset; null when the offset does not hold one.
    const TexturePropertyValue* GetTextureAt(int32_t offset) const;
    int32_t GetBufferAt(int32_t offset) const;

private:
    int32_t FindOffset(int type, FastPropertyName name) const
    {
        const int index = FindIndex(type, name);
        return index < 0 ? -1 : m_Offsets[size_t(index)];
    }
    /// Whether `size` bytes at `offset` lie in the value buffer.
    bool ValueRangeValid(int32_t offset, size_t size) const
    {
        return offset >= 0 && size_t(offset) <= m_Values.size() && size <= m_Values.size() - size_t(offset);
    }
    void WriteValue(int32_t offset, const void* data, size_t size);
    /// The index of a float or vector property, added when missing; `gamma` sets its gamma flag.
    int FindOrAddColorLike(FastPropertyName name, int type, bool gamma);
    TexturePropertyValue* TextureAt(int32_t offset);
    int32_t AddBareTexture(FastPropertyName name);
    int32_t EnsureCompanion(int32_t recordOffset, int which, FastPropertyName name);
    void WriteScaleOffset(int32_t recordOffset, FastPropertyName name, Vector2f scale, Vector2f offset);

    int32_t m_Bounds[kShaderPropTypeCount + 1] = {0, 0, 0, 0, 0, 0};
    dynamic_array<int32_t> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t> m_Values;
    int32_t m_Hash = 0;
};
