// Building, preparing and writing program parameter tables.
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"

namespace
{
// Stands for the global values in the 16-bit block field of a lookup key, so constant buffer
// indices must stay below it. FindParam hands it back as block 65535.
constexpr uint32_t kGlobalBlock = 0xFFFF;

// Interns the name and, when a list is given, records the index there if it is -1 or below
// 0x40000000. The unsigned comparison also keeps out negative indices other than -1; those are
// still returned, just not listed.
int32_t Intern(const char* name, GpuProgramParameters::NameList* names)
{
    FastPropertyName property;
    if (name != nullptr)
        property.Init(name);
    if (names != nullptr && (property.index == -1 || uint32_t(property.index) < 0x40000000u))
        names->push_back(property.index);
    return property.index;
}

// The address is taken after the resize, which may move the storage. Copying bytes lets a value
// land at any offset, whatever its alignment.
template <typename T> [[gnu::always_inline]] inline void Append(dynamic_array<uint8_t>& buffer, const T& value)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(T));
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}

[[gnu::always_inline]] inline void AppendBytes(dynamic_array<uint8_t>& buffer, const void* data, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + size);
    std::memcpy(buffer.data() + at, data, size);
}
} // namespace

std::atomic<uint32_t> GpuProgramParameters::s_LayoutRevision{0};

// The keys hold positions, not pointers, so they stay right in the copy, and the lookup state can
// be copied with them without a new sort. Self-assignment skips the copying but still notes a
// change.
GpuProgramParameters& GpuProgramParameters::operator=(const GpuProgramParameters& other)
{
    if (this != &other)
    {
        m_Values = other.m_Values;
        m_Keys = other.m_Keys;
        m_Textures = other.m_Textures;
        m_Buffers = other.m_Buffers;
        m_ConstantBuffers = other.m_ConstantBuffers;
        for (int i = 0; i < kBuiltinInstanceMatrixCount; ++i)
            m_BuiltinMatrices[i] = other.m_BuiltinMatrices[i];
        m_LookupState = other.m_LookupState;
        buffersByBindIndex = other.buffersByBindIndex;
    }
    NoteLayoutChange();
    return *this;
}

GpuProgramParameters::GpuProgramParameters(GpuProgramParameters&& other)
    : buffersByBindIndex(other.buffersByBindIndex), m_Values(std::move(other.m_Values)), m_Keys(std::move(other.m_Keys)),
      m_Textures(std::move(other.m_Textures)), m_Buffers(std::move(other.m_Buffers)),
      m_ConstantBuffers(std::move(other.m_ConstantBuffers)), m_LookupState(other.m_LookupState)
{
    for (int i = 0; i < kBuiltinInstanceMatrixCount; ++i)
        m_BuiltinMatrices[i] = other.m_BuiltinMatrices[i];
    NoteLayoutChange();
}

GpuProgramParameters& GpuProgramParameters::operator=(GpuProgramParameters&& other)
{
    if (this != &other)
    {
        m_Values = std::move(other.m_Values);
        m_Keys = std::move(other.m_Keys);
        m_Textures = std::move(other.m_Textures);
        m_Buffers = std::move(other.m_Buffers);
        m_ConstantBuffers = std::move(other.m_ConstantBuffers);
        for (int i = 0; i < kBuiltinInstanceMatrixCount; ++i)
            m_BuiltinMatrices[i] = other.m_BuiltinMatrices[i];
        m_LookupState = other.m_LookupState;
        buffersByBindIndex = other.buffersByBindIndex;
        // The source has lost its contents too, so a change is noted for both tables.
        other.NoteLayoutChange();
    }
    NoteLayoutChange();
    return *this;
}

GpuProgramParameters::~GpuProgramParameters()
{
    NoteLayoutChange();
}

// A negative number selects the global values, 0 and up a constant buffer made by
// AddConstantBuffer. A number past the end logs an error and gives null, on which the callers add
// nothing.
std::vector<GpuProgramParameters::ValueParameter>* GpuProgramParameters::Block(int constantBuffer)
{
    if (constantBuffer < 0)
        return &m_Values;
    if (size_t(constantBuffer) < m_ConstantBuffers.size())
        return &m_ConstantBuffers[size_t(constantBuffer)].values;
    ErrorString(FormatString("GpuProgramParameters: constant buffer %d does not exist", constantBuffer));
    return nullptr;
}

void GpuProgramParameters::AddVectorParam(int index, int type, int columns, const char* name, int constantBuffer,
                                          NameList* names)
{
    // The block is looked up before the name is interned, so a bad constant buffer number leaves
    // `names` as it was.
    std::vector<ValueParameter>* block = Block(constantBuffer);
    if (block == nullptr)
        return;
    block->push_back(ValueParameter{Intern(name, names), index, 1, type, 1, uint8_t(columns), 0});
    // State 1 makes the next PrepareLookup sort again and rebuild the keys, which no longer match
    // the values once one is added.
    m_LookupState = 1;
    NoteLayoutChange();
}

// A matrix whose name is a built-in instance matrix goes to its own slot in `m_BuiltinMatrices`
// and not among the values: it gets no key, is not added to `names` and is not written by
// WriteBlock. A second one for the same instance replaces the first.
void GpuProgramParameters::AddMatrixParam(int index, int type, const char* name, int rows, int columns,
                                          int constantBuffer, NameList* names)
{
    int instance = -1;
    if (FindBuiltinInstanceMatrix(name, &instance))
    {
        int32_t reference = 0;
        if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& cb = m_ConstantBuffers[size_t(constantBuffer)];
            // Packs the low 16 bits of the buffer's name index under its size: name 5 and size 64
            // give 64 * 65536 + 5 = 4194309. The reference stays 0 for a global matrix.
            reference = (cb.name & 0xFFFF) | (cb.size << 16);
        }
        m_BuiltinMatrices[instance] = BuiltinMatrixParameter{index, int16_t(rows), int16_t(columns), reference};
        NoteLayoutChange();
        return;
    }
    std::vector<ValueParameter>* block = Block(constantBuffer);
    if (block == nullptr)
        return;
    block->push_back(ValueParameter{Intern(name, names), index, 1, type, uint8_t(rows), uint8_t(columns), 1});
    m_LookupState = 1;
    NoteLayoutChange();
}

// Textures keep the order in which they were added. They get no lookup key, so FindParam does not
// find them.
void GpuProgramParameters::AddTextureParam(int unit, int sampler, const char* name, int dimension, NameList* names)
{
    m_Textures.push_back(TextureParameter{Intern(name, names), unit, sampler, dimension});
    m_LookupState = 1;
    NoteLayoutChange();
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, NameList* names, int a, int b)
{
    // The bound also limits the resize below, which grows the list up to the bind index.
    if (index < 0 || index >= kMaxBufferParamBindings)
    {
        ErrorString(FormatString("GpuProgramParameters::AddBufferParam: bind index %d is outside 0..%d", index,
                                 kMaxBufferParamBindings - 1));
        return;
    }
    const BufferParameter parameter{Intern(name, names), index, a, b};
    if (buffersByBindIndex)
    {
        // The list position is the bind index here: adding index 3 to an empty list makes four
        // entries, with 0 to 2 as fillers named -1. A second buffer at the same index replaces the
        // first.
        if (m_Buffers.size() <= size_t(index))
            m_Buffers.resize(size_t(index) + 1, BufferParameter{-1, 0, -1, -1});
        m_Buffers[size_t(index)] = parameter;
    }
    else
        m_Buffers.push_back(parameter);
    m_LookupState = 1;
    NoteLayoutChange();
}

// The returned position is what the other Add methods take as `constantBuffer`. It stays valid
// after PrepareLookup, which sorts the values inside each buffer but not the buffers themselves.
int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindPoint)
{
    FastPropertyName property;
    if (name != nullptr)
        property.Init(name);
    m_ConstantBuffers.push_back(ConstantBuffer{property.index, {}, size, bindPoint});
    m_LookupState = 1;
    NoteLayoutChange();
    return int(m_ConstantBuffers.size()) - 1;
}

// Sorting moves the values, and the indices written to a values buffer are positions in the sorted
// order. The writers therefore call this first, and adding a value afterwards can change what an
// already written index refers to.
void GpuProgramParameters::PrepareLookup()
{
    if (m_LookupState == 2)
        return;
    NoteLayoutChange();
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; };
    // Equal names keep the order in which they were added, here and in the key sort below.
    std::stable_sort(m_Values.begin(), m_Values.end(), byName);
    for (ConstantBuffer& cb : m_ConstantBuffers)
        std::stable_sort(cb.values.begin(), cb.values.end(), byName);
    m_Keys.clear();
    auto addKeys = [this](const std::vector<ValueParameter>& values, uint32_t block) {
        // A key holds the name in bits 0 to 31, the block in 32 to 47 and the sorted position in
        // 48 to 63. Name 7 at position 1 of constant buffer 2 gives 0x0001000200000007. Positions
        // must fit in 16 bits.
        for (size_t i = 0; i < values.size(); ++i)
            m_Keys.push_back(uint64_t(uint32_t(values[i].name)) | uint64_t(block) << 32 | uint64_t(i) << 48);
    };
    addKeys(m_Values, kGlobalBlock);
    for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
        addKeys(m_ConstantBuffers[c].values, uint32_t(c));
    // Compares only the name, as a signed number, so -1 comes before 0. Being stable, it leaves
    // global values ahead of constant buffer values of the same name, and lower buffers ahead of
    // higher ones.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](uint64_t a, uint64_t b) { return int32_t(uint32_t(a)) < int32_t(uint32_t(b)); });
    m_LookupState = 2;
}

// Where a name occurs more than once, the first key wins: the global value if there is one, else
// the one in the lowest constant buffer. On false, `block` and `index` are left unchanged.
bool GpuProgramParameters::FindParam(int32_t name, int& block, int& index)
{
    PrepareLookup();
    // The comparison must read the name as signed, just as the key sort does, or the binary search
    // would miss negative names.
    const auto found = std::lower_bound(m_Keys.begin(), m_Keys.end(), name,
                                        [](uint64_t key, int32_t value) { return int32_t(uint32_t(key)) < value; });
    if (found == m_Keys.end() || int32_t(uint32_t(*found)) != name)
        return false;
    block = int((*found >> 32) & 0xFFFF);
    index = int(*found >> 48);
    return true;
}

// Each entry is the value's position followed by its data, 4 + 64 bytes for a matrix and 4 + 16
// for a float or vector, and -1 closes the block. Without `always` only values found in the
// material are written, so positions may have gaps; an empty block is just the -1.
void GpuProgramParameters::WriteBlock(const std::vector<ValueParameter>& values, const ShaderPropertySheet* sheet,
                                      const ShaderPropertySheet* fallback, bool always,
                                      dynamic_array<uint8_t>& buffer, bool* perObject,
                                      dynamic_array<WrittenValueSlot>* slots)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const ValueParameter& p = values[i];
        const FastPropertyName name{p.name};
        PropertySource where;
        int kind = kShaderPropVector;
        // Anything with an array size above 1 takes the matrix path as well, whatever its column
        // count.
        if (p.isMatrix != 0 || p.arraySize > 1)
        {
            kind = kShaderPropMatrix;
            const Matrix4x4f value = ResolveMatrixProperty(sheet, fallback, name, &where);
            // The source is known only after resolving, so the test comes after it but before the
            // first append; a skipped value leaves no bytes behind.
            if (!always && where.source != kPropertyFromMaterial)
                continue;
            Append(buffer, int32_t(i));
            AppendBytes(buffer, value.m_Data, sizeof(value.m_Data));
        }
        else if (p.columns == 1)
        {
            kind = kShaderPropFloat;
            const float value = ResolveFloatProperty(sheet, fallback, name, &where);
            if (!always && where.source != kPropertyFromMaterial)
                continue;
            // Padding to four floats gives a float the same 16 bytes as a vector, so a reader
            // needs just two entry sizes.
            const float words[4] = {value, 0.0f, 0.0f, 0.0f};
            Append(buffer, int32_t(i));
            AppendBytes(buffer, words, sizeof(words));
        }
        else
        {
            const Vector4f value = ResolveVectorProperty(sheet, fallback, name, &where);
            if (!always && where.source != kPropertyFromMaterial)
                continue;
            Append(buffer, int32_t(i));
            Append(buffer, value);
        }
        // The flag is set but never cleared here, so one variable can gather the answer over
        // several blocks.
        if (perObject != nullptr && where.source == kPropertyFromMaterial)
            *perObject = true;
        if (slots != nullptr)
        {
            const int32_t size = kind == kShaderPropMatrix ? 64 : 16;
            // The value has just been appended, so its start is the end minus its size: a vector
            // first in an empty buffer ends at 20 and its slot position is 4, just past the index.
            slots->push_back(WrittenValueSlot{uint32_t(buffer.size()) - uint32_t(size), p.name, where.source,
                                              where.index, 0, uint8_t(kind), -1});
        }
    }
    Append(buffer, int32_t(-1));
}

void GpuProgramParameters::WriteTextures(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback,
                                         bool always, dynamic_array<uint8_t>& buffer,
                                         dynamic_array<WrittenValueSlot>* slots)
{
    // The count goes first; without `always` it is known once the textures the sheet holds are written.
    const size_t countAt = buffer.size();
    // Reserves the place of the count with a provisional number, which the copy at the end
    // replaces. Textures are counted, not closed by -1 as the value blocks are.
    Append(buffer, int32_t(m_Textures.size()));
    int32_t written = 0;
    for (const TextureParameter& t : m_Textures)
    {
        if (!always && (sheet == nullptr || sheet->FindTextureProperty(FastPropertyName{t.name}) < 0))
            continue;
        ++written;
        PropertySource where;
        const TexturePropertyValue value =
            ResolveTextureProperty(sheet, fallback, FastPropertyName{t.name}, t.dimension, &where);
        GfxTextureParam param;
        param.textureUnit = t.textureUnit;
        param.samplerUnit = t.samplerUnit;
        param.textureID = TextureID(GetTextureIDToBind(value));
        if (slots != nullptr)
        {
            // Remembers where the sheet itself holds the texture, so that RewriteSlot can skip the
            // search. It is -1 without a sheet, for a built-in name or when the sheet lacks the
            // property.
            const int32_t record = sheet != nullptr && !IsBuiltinPropertyName(t.name)
                                       ? sheet->FindTextureProperty(FastPropertyName{t.name})
                                       : -1;
            // Recorded before the append, so the current size is already the start of the texture
            // entry and nothing is subtracted.
            slots->push_back(WrittenValueSlot{uint32_t(buffer.size()), t.name, where.source, where.index, t.dimension,
                                              uint8_t(kShaderPropTexture), record});
        }
        Append(buffer, param);
    }
    // The address is worked out again from the offset, because the appends may have moved the
    // storage.
    std::memcpy(buffer.data() + countAt, &written, sizeof(written));
}

// Writes just what `sheet` itself holds: the global block, each constant buffer's block in order,
// the textures and a last -1. Buffer parameters are left out. A table without parameters gives -1,
// 0, -1, which is 12 bytes.
void GpuProgramParameters::WriteValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer)
{
    PrepareLookup();
    WriteBlock(m_Values, &sheet, nullptr, false, buffer, nullptr, nullptr);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        WriteBlock(cb.values, &sheet, nullptr, false, buffer, nullptr, nullptr);
    WriteTextures(&sheet, nullptr, false, buffer, nullptr);
    Append(buffer, int32_t(-1));
}

// Writes every parameter, falling back where the sheet has no value, so the size depends on the
// table and not on the sheets. The order is that of WriteValues, with pairs of buffer position and
// value before the last -1. The slots let RewriteSlot refresh single values later without writing
// it all again.
void GpuProgramParameters::WriteValuesMainThread(const ShaderPropertySheet* sheet, const ShaderPropertySheet* fallback,
                                                 dynamic_array<uint8_t>& buffer, bool* readPerObjectValue,
                                                 dynamic_array<WrittenValueSlot>* slots)
{
    PrepareLookup();
    // Gathers over the value blocks alone; textures and buffers taken from the sheet do not set
    // it.
    bool perObject = false;
    WriteBlock(m_Values, sheet, fallback, true, buffer, &perObject, slots);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        WriteBlock(cb.values, sheet, fallback, true, buffer, &perObject, slots);
    WriteTextures(sheet, fallback, true, buffer, slots);
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        // The number written is the list position, which equals the bind index when
        // `buffersByBindIndex` is set. Fillers are written as well.
        Append(buffer, int32_t(i));
        PropertySource where;
        const int32_t value = ResolveBufferProperty(sheet, fallback, FastPropertyName{m_Buffers[i].name}, &where);
        if (slots != nullptr)
            slots->push_back(WrittenValueSlot{uint32_t(buffer.size()), m_Buffers[i].name, where.source, where.index,
                                              0, uint8_t(kShaderPropBuffer), -1});
        Append(buffer, value);
    }
    Append(buffer, int32_t(-1));
    if (readPerObjectValue != nullptr)
        *readPerObjectValue = perObject;
}

// Overwrites one value in place, so `buffer` must be the start of the data the slot was recorded
// for. A slot's size does not change, so its neighbours stay intact.
void GpuProgramParameters::RewriteSlot(uint8_t* buffer, const WrittenValueSlot& slot, const ShaderPropertySheet* sheet,
                                       const ShaderPropertySheet* fallback)
{
    // The direct read trusts the index noted at writing time, so the sheet must still hold its
    // properties at the same positions. Values from elsewhere are resolved again by name.
    const bool fromSheet = slot.source == kPropertyFromMaterial && sheet != nullptr && slot.sourceIndex >= 0;
    const FastPropertyName name{slot.name};
    uint8_t* at = buffer + slot.position;
    switch (slot.kind)
    {
    case kShaderPropFloat:
    {
        const float words[4] = {fromSheet ? sheet->GetFloatAt(slot.sourceIndex)
                                          : ResolveFloatProperty(sheet, fallback, name),
                                0.0f, 0.0f, 0.0f};
        std::memcpy(at, words, sizeof(words));
        break;
    }
    case kShaderPropVector:
    {
        const Vector4f value =
            fromSheet ? sheet->GetVectorAt(slot.sourceIndex) : ResolveVectorProperty(sheet, fallback, name);
        std::memcpy(at, &value, sizeof(value));
        break;
    }
    case kShaderPropMatrix:
    {
        const Matrix4x4f value =
            fromSheet ? sheet->GetMatrixAt(slot.sourceIndex) : ResolveMatrixProperty(sheet, fallback, name);
        std::memcpy(at, value.m_Data, sizeof(value.m_Data));
        break;
    }
    case kShaderPropTexture:
    {
        // Textures go by `materialRecord` and not by `fromSheet`; the record is still resolved
        // with the fallback and the dimension.
        const TexturePropertyValue* record =
            slot.materialRecord >= 0 && sheet != nullptr ? sheet->GetTextureAt(slot.materialRecord) : nullptr;
        const TexturePropertyValue value =
            record != nullptr ? ResolveTextureFromMaterialRecord(*record, fallback, name, slot.dimension)
                              : ResolveTextureProperty(sheet, fallback, name, slot.dimension);
        const TextureID id = TextureID(GetTextureIDToBind(value));
        // Replaces the texture ID alone; the texture and sampler units come from the table and
        // stay as written.
        std::memcpy(at + offsetof(GfxTextureParam, textureID), &id, sizeof(id));
        break;
    }
    case kShaderPropBuffer:
    {
        // A 0 from the sheet counts as no buffer and leads to the full search by name, as does a
        // value from another source.
        int32_t value = fromSheet ? sheet->GetBufferAt(slot.sourceIndex) : 0;
        if (value == 0)
            value = ResolveBufferProperty(sheet, fallback, name);
        std::memcpy(at, &value, sizeof(value));
        break;
    }
    default:
        break;
    }
}
