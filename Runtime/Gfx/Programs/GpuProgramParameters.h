// GpuProgramParameters: the named values, textures, buffers and constant buffers one program reads, with the
// per-draw built-in matrix slots, the sorted name look-up, and the writing of a values buffer from property
// sheets.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;

/// Buffer bind indices a program may use: the GL cache's shader-storage bindings.
inline constexpr int kMaxBufferParamBindings = 24;

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t name;
        int32_t index;
        int32_t arraySize;
        int32_t dataType;
        uint8_t rows;
        uint8_t columns;
        uint8_t isMatrix;
    };
    struct TextureParameter
    {
        int32_t name;
        int32_t textureUnit;
        int32_t samplerUnit;
        int32_t dimension;
    };
    struct BufferParameter
    {
        int32_t name;
        int32_t bindIndex;
        int32_t a;
        int32_t b;
    };
    struct ConstantBuffer
    {
        int32_t name;
        std::vector<ValueParameter> values;
        int32_t size;
        int32_t bindPoint;
    };
    struct BuiltinMatrixParameter
    {
        int32_t index = -1;
        int16_t rows = 0;
        int16_t columns = 0;
        int32_t constantBuffer = 0;
    };
    /// Names a program reads that are not built-ins (collected by the Add operations when given).
    using NameList = std::vector<int32_t>;

    /// Global block when `constantBuffer` < 0; a buffer index outside the table is refused (logged).
    void AddVectorParam(int index, int type, int columns, const char* name, int constantBuffer, NameList* names);
    void AddMatrixParam(int index, int type, const char* name, int rows, int columns, int constantBuffer,
                        NameList* names);
    void AddTextureParam(int unit, int sampler, const char* name, int dimension, NameList* names);
    /// Bind indices outside 0..kMaxBufferParamBindings-1 are refused (logged). On the GL renderers the table is
    /// indexed by bind index.
    void AddBufferParam(int index, const char* name, NameList* names, int a, int b);
    /// Appends a constant buffer; returns its index.
    int AddConstantBuffer(const char* name, int size, int bindPoint);

    void PrepareLookup();
    /// The (block, parameter) of `name` once prepared: block 0xFFFF is the global block; false when absent.
    bool FindParam(int32_t name, int& block, int& index);

    /// Values of the parameters `sheet` holds, textures (their IDs or the default of their dimension), -1.
    void WriteValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer);
    /// Every value resolved through `sheet`, `fallback` and the built-ins, textures, buffers, -1.
    /// `readPerObjectValue` (when given) tells whether any value came from `sheet`.
    void WriteValuesMainThread(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback,
                               dynamic_array<uint8_t>& buffer, bool* readPerObjectValue);

    const std::vector<ValueParameter>& GetValues() const { return m_Values; }
    const std::vector<TextureParameter>& GetTextures() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBuffers() const { return m_Buffers; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinMatrixParameter& GetBuiltinMatrix(int i) const { return m_BuiltinMatrices[i]; }
    bool IsLookupReady() const { return m_LookupState == 2; }
    /// On the GL renderers buffers are indexed by bind index; set by the creator (default true).
    bool buffersByBindIndex = true;

private:
    std::vector<ValueParameter>* Block(int constantBuffer);
    void WriteBlock(const std::vector<ValueParameter>& values, const ShaderPropertySheet* sheet,
                    const ShaderPropertySheet* fallback, bool always, dynamic_array<uint8_t>& buffer,
                    bool* perObject);
    void WriteTextures(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback,
                       dynamic_array<uint8_t>& buffer);

    std::vector<ValueParameter> m_Values;
    std::vector<uint64_t> m_Keys;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixParameter m_BuiltinMatrices[kBuiltinInstanceMatrixCount];
    int m_LookupState = 1;
};
