// GpuProgramParameters: the named values, textures, buffers and constant buffers one program reads, with the
// per-draw built-in matrix slots, the sorted name look-up, and the writing of a values buffer from property
// sheets.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

class ShaderPropertySheet;

/// Buffer bind indices a program may use: the GL cache's shader-storage bindings.
inline constexpr int kMaxBufferParamBindings = 24;

/// One value of a written values buffer and where it came from, so that a kept buffer can be rewritten in place.
struct WrittenValueSlot
{
    uint32_t position;   ///< byte position of the value (of the texture entry for textures) in the buffer
    int32_t name;        ///< the property's FastPropertyName number
    int32_t source;      ///< a PropertySourceKind
    int32_t sourceIndex; ///< value offset in the material sheet, or the built-in's table index, else -1
    int32_t dimension;   ///< textures: the dimension the parameter asks for
    uint8_t kind;        ///< a ShaderPropertyType: float, vector, matrix, texture or buffer
    /// Textures: the value offset of the material sheet's record of the property, whatever supplied the
    /// texture (-1: the material has none), so that it is read again without a look-up.
    int32_t materialRecord;
};

class GpuProgramParameters
{
public:
    GpuProgramParameters() = default;
    GpuProgramParameters(const GpuProgramParameters&) = default;
    /// Leaves `other` empty, which counts as a change of its layout.
    GpuProgramParameters(GpuProgramParameters&& other);
    GpuProgramParameters& operator=(const GpuProgramParameters& other);
    GpuProgramParameters& operator=(GpuProgramParameters&& other);
    ~GpuProgramParameters();

    /// Changes whenever any table's layout may have changed (a parameter added, the look-up sorted, a table
    /// replaced or destroyed): a values buffer written for a table is only rewritten in place while it stays.
    static uint32_t GetLayoutRevision() { return s_LayoutRevision.load(std::memory_order_acquire); }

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

    /// Values and textures of the parameters `sheet` holds (a texture of another dimension as the default of
    /// the parameter's), -1: what the sheet does not hold keeps what the pass bound.
    void WriteValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer);
    /// Every value resolved through `sheet`, `fallback` and the built-ins, textures, buffers, -1.
    /// `readPerObjectValue` (when given) tells whether any value came from `sheet`; `slots` (when given)
    /// receives one entry per value, texture and buffer written.
    void WriteValuesMainThread(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback,
                               dynamic_array<uint8_t>& buffer, bool* readPerObjectValue,
                               dynamic_array<WrittenValueSlot>* slots = nullptr);
    /// Writes the slot's value again into `buffer` (which WriteValuesMainThread filled): from the material
    /// sheet at the slot's offset when it came from there, else resolved anew through both sheets.
    static void RewriteSlot(uint8_t* buffer, const WrittenValueSlot& slot, const ShaderPropertySheet* sheet,
                            const ShaderPropertySheet* fallback);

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
                    bool* perObject, dynamic_array<WrittenValueSlot>* slots);
    void WriteTextures(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback, bool always,
                       dynamic_array<uint8_t>& buffer, dynamic_array<WrittenValueSlot>* slots);
    static void NoteLayoutChange() { s_LayoutRevision.fetch_add(1, std::memory_order_acq_rel); }

    static std::atomic<uint32_t> s_LayoutRevision;

    std::vector<ValueParameter> m_Values;
    std::vector<uint64_t> m_Keys;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixParameter m_BuiltinMatrices[kBuiltinInstanceMatrixCount];
    int m_LookupState = 1;
};
