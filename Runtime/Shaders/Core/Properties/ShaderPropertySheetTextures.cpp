// Texture properties of a sheet: records, their "_ST", "_TexelSize" and "_HDR" companion vectors, and the
// setters that fill them from textures or raw IDs.
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// The values index kCompanionSuffix and choose the record slot in EnsureCompanion, where anything
// other than the first two selects hdrOffset. A new companion therefore needs a suffix at the same
// position and its own case in both slot selections.
enum Companion
{
    kCompanionST,
    kCompanionTexelSize,
    kCompanionHDR,
};
const char* const kCompanionSuffix[3] = {"_ST", "_TexelSize", "_HDR"};

// The decode vector stored while no texture object is known. It comes from the hook, with encoding
// 0 and colour space parameter 0, so it follows whatever hook is installed at the time of the
// call.
Vector4f NoTextureHDR()
{
    return GetShaderPropertyHooks().textureHDRDecode(0, 0);
}

// Returns exactly target when value is less than 1e-6 away on either side, otherwise value
// unchanged: 0.9999999 with target 1 gives 1, while 0.999 stays. A NaN fails both comparisons and
// passes through.
float Snap(float value, float target)
{
    return value - target < 1e-6f && target - value < 1e-6f ? target : value;
}
} // namespace

// The pointer leads into the value buffer, so it must be fetched again after anything that can add
// a property. It is null when GetTextureAt finds no record at the offset.
TexturePropertyValue* ShaderPropertySheet::TextureAt(int32_t offset)
{
    return const_cast<TexturePropertyValue*>(GetTextureAt(offset));
}

// Interns name plus suffix, so "_MainTex" and "_ST" give "_MainTex_ST", and looks for a vector of
// that name before adding one. The result is a value offset, or -1 when the add ran out of memory.
int32_t ShaderPropertySheet::GetOrAddCompanionProperty(FastPropertyName name, const char* suffix)
{
    const std::string text = std::string(name.GetName()) + suffix;
    FastPropertyName companion;
    companion.Init(text.c_str());
    const int index = FindIndex(kShaderPropVector, companion);
    if (index >= 0)
    {
        // A vector of this name may already have been set as an ordinary property. It is adopted
        // with its value and its other flags kept, so the sheet never gets a second vector of the
        // same name.
        m_Flags[size_t(index)] |= kShaderPropFlagCompanion;
        return m_Offsets[size_t(index)];
    }
    return AddNewProperty(companion, kShaderPropVector, 16, kShaderPropFlagCompanion);
}

// Adds the three companions first and the record last, because the record stores their value
// offsets. Those offsets stay right through the later adds, which may move the buffer but not the
// positions in it. Companion vectors that already existed are reset to the defaults here.
int32_t ShaderPropertySheet::AddTextureProperty(FastPropertyName name, const TexturePropertyDescription* description)
{
    const Vector4f st{1.0f, 1.0f, 0.0f, 0.0f};
    const Vector4f texel{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4f hdr = NoTextureHDR();
    const int32_t stOffset = GetOrAddCompanionProperty(name, kCompanionSuffix[kCompanionST]);
    WriteValue(stOffset, &st, sizeof(st));
    const int32_t texelOffset = GetOrAddCompanionProperty(name, kCompanionSuffix[kCompanionTexelSize]);
    WriteValue(texelOffset, &texel, sizeof(texel));
    const int32_t hdrOffset = GetOrAddCompanionProperty(name, kCompanionSuffix[kCompanionHDR]);
    WriteValue(hdrOffset, &hdr, sizeof(hdr));

    TexturePropertyValue record;
    // Without a description any dimension is accepted, so later assignments to this property log
    // no mismatch.
    record.expectedDimension = description != nullptr ? description->dimension : kTexDimCodeAny;
    if (description != nullptr && description->defaultTextureName != nullptr)
    {
        FastPropertyName defaultName;
        defaultName.Init(description->defaultTextureName);
        // The record keeps the interned number and not the text, which leaves it a fixed-size
        // block of plain integers. It stays -1 when no default was declared.
        record.defaultTextureName = defaultName.index;
    }
    record.scaleOffsetOffset = stOffset;
    record.texelSizeOffset = texelOffset;
    record.hdrOffset = hdrOffset;
    const int32_t offset = AddNewProperty(name, kShaderPropTexture, int(sizeof(record)), 0);
    WriteValue(offset, &record, sizeof(record));
    return offset;
}

TexturePropertyValue& ShaderPropertySheet::GetOrAddTextureProperty(FastPropertyName name)
{
    int32_t offset = FindTextureProperty(name);
    if (offset < 0)
        offset = AddTextureProperty(name, nullptr);
    return *TextureAt(offset);
}

// Adds a record whose three companion offsets are all -1. It costs one property instead of four,
// and EnsureCompanion fills in the offsets when a setter first needs them.
int32_t ShaderPropertySheet::AddBareTexture(FastPropertyName name)
{
    const TexturePropertyValue record;
    const int32_t offset = AddNewProperty(name, kShaderPropTexture, int(sizeof(record)), 0);
    WriteValue(offset, &record, sizeof(record));
    return offset;
}

// Returns the value offset of one companion, creating it and noting it in the record on first use.
// After SetTextureID has added a bare "_MainTex", for example, the first SetTexture finds
// texelSizeOffset at -1, adds "_MainTex_TexelSize" and stores its offset.
int32_t ShaderPropertySheet::EnsureCompanion(int32_t recordOffset, int which, FastPropertyName name)
{
    TexturePropertyValue* record = TextureAt(recordOffset);
    if (record == nullptr)
        return -1;
    int32_t* slot = which == kCompanionST          ? &record->scaleOffsetOffset
                    : which == kCompanionTexelSize ? &record->texelSizeOffset
                                                   : &record->hdrOffset;
    if (*slot != -1)
        return *slot;
    // Adding the companion may move the value buffer: the record is found again by its offset.
    const int32_t companion = GetOrAddCompanionProperty(name, kCompanionSuffix[which]);
    record = TextureAt(recordOffset);
    // The slot is worked out again too, as the earlier pointer was an address inside the old
    // buffer.
    slot = which == kCompanionST          ? &record->scaleOffsetOffset
           : which == kCompanionTexelSize ? &record->texelSizeOffset
                                          : &record->hdrOffset;
    *slot = companion;
    return companion;
}

// Writes ID, dimension, texel size and HDR decode values but leaves "_ST" alone. useStoredID
// selects a matching pair: the stored ID with the device size, or GetTextureID with the data size.
// The record is passed as an offset because the companion calls below can move the buffer.
void ShaderPropertySheet::UpdateTextureProperty(int32_t recordOffset, FastPropertyName name,
                                                const ShaderTextureSource* texture, bool useStoredID)
{
    TexturePropertyValue* record = TextureAt(recordOffset);
    if (record == nullptr)
        return;
    Vector4f texel{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4f hdr;
    if (texture != nullptr)
    {
        const int32_t id = useStoredID ? texture->GetStoredTextureID() : texture->GetTextureID();
        // The record is finished before any companion is ensured, since the pointer may be stale
        // after that.
        record->SetTexture(id, texture->GetDimension(), name);
        const int32_t width = useStoredID ? texture->GetDeviceWidth() : texture->GetDataWidth();
        const int32_t height = useStoredID ? texture->GetDeviceHeight() : texture->GetDataHeight();
        // The texture's own texel size goes in x and y, the selected size in z and w: a 512 by 256
        // texture ends with 512 and 256.
        texel = Vector4f{texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(width), float(height)};
        const bool linear = GetShaderPropertyHooks().activeColorSpace() == 1;
        // The texture's colour space parameter counts only in linear colour space; otherwise the
        // hook receives 0.
        hdr = GetShaderPropertyHooks().textureHDRDecode(texture->GetHDREncoding(),
                                                        linear ? texture->GetColorSpaceParameter() : 0);
    }
    else
    {
        // ID 0 with dimension 0 is the cleared state, which TexturePropertyValue::SetTexture
        // accepts for every expected dimension.
        record->SetTexture(0, 0, name);
        hdr = NoTextureHDR();
    }
    WriteValue(EnsureCompanion(recordOffset, kCompanionTexelSize, name), &texel, sizeof(texel));
    WriteValue(EnsureCompanion(recordOffset, kCompanionHDR, name), &hdr, sizeof(hdr));
}

// An existing property keeps its scale and offset; a new one starts with 1, 1, 0, 0.
void ShaderPropertySheet::SetTexture(FastPropertyName name, const ShaderTextureSource* texture)
{
    int32_t offset = FindTextureProperty(name);
    if (offset < 0)
        offset = AddTextureProperty(name, nullptr);
    UpdateTextureProperty(offset, name, texture, true);
}

void ShaderPropertySheet::WriteScaleOffset(int32_t recordOffset, FastPropertyName name, Vector2f scale,
                                           Vector2f offset)
{
    // Each pair snaps only as a whole. An offset of (1e-7, 0) becomes exactly (0, 0), but (1e-7,
    // 0.5) is stored as given, and so is a scale of (0.9999999, 2).
    if (Snap(offset.x, 0.0f) == 0.0f && Snap(offset.y, 0.0f) == 0.0f)
        offset = Vector2f{0.0f, 0.0f};
    if (Snap(scale.x, 1.0f) == 1.0f && Snap(scale.y, 1.0f) == 1.0f)
        scale = Vector2f{1.0f, 1.0f};
    const Vector4f st{scale.x, scale.y, offset.x, offset.y};
    WriteValue(EnsureCompanion(recordOffset, kCompanionST, name), &st, sizeof(st));
}

void ShaderPropertySheet::SetTextureWithScaleOffset(FastPropertyName name, const ShaderTextureSource* texture,
                                                    Vector2f scale, Vector2f offset)
{
    int32_t record = FindTextureProperty(name);
    if (record < 0)
        record = AddTextureProperty(name, nullptr);
    UpdateTextureProperty(record, name, texture, true);
    // The record offset is still good here although the update may have added companions, because
    // value offsets never move.
    WriteScaleOffset(record, name, scale, offset);
}

// Takes the same steps as SetTextureWithScaleOffset, but with GetTextureID and the data size in
// place of the stored ID and the device size.
void ShaderPropertySheet::SetTextureRaw(FastPropertyName name, const ShaderTextureSource* texture, Vector2f scale,
                                        Vector2f offset)
{
    int32_t record = FindTextureProperty(name);
    if (record < 0)
        record = AddTextureProperty(name, nullptr);
    UpdateTextureProperty(record, name, texture, false);
    WriteScaleOffset(record, name, scale, offset);
}

void ShaderPropertySheet::SetTextureScaleOffset(FastPropertyName name, Vector2f scale, Vector2f offset)
{
    int32_t record = FindTextureProperty(name);
    if (record < 0)
        record = AddTextureProperty(name, nullptr);
    WriteScaleOffset(record, name, scale, offset);
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    // Checked before the look-up, so a refused call adds no property, and component is a valid
    // index into parts below.
    if (component < 0 || component > 3)
    {
        ErrorString(
            FormatString("ShaderPropertySheet::SetTextureScaleOffsetComponent: component %d is not 0..3", component));
        return;
    }
    int32_t record = FindTextureProperty(name);
    if (record < 0)
        record = AddTextureProperty(name, nullptr);
    const TexturePropertyValue* texture = GetTextureAt(record);
    // These defaults stand in for a record that has no "_ST" yet, such as one added by
    // SetTextureID.
    Vector4f st{1.0f, 1.0f, 0.0f, 0.0f};
    if (texture != nullptr && texture->scaleOffsetOffset != -1)
        st = GetVectorAt(texture->scaleOffsetOffset);
    float parts[4] = {st.x, st.y, st.z, st.w};
    parts[component] = value;
    // Components 0 and 1 are the scale, 2 and 3 the offset: setting component 2 to 0.5 on the
    // defaults gives (1, 1, 0.5, 0). The shared writer snaps the pairs and adds a missing "_ST".
    WriteScaleOffset(record, name, Vector2f{parts[0], parts[1]}, Vector2f{parts[2], parts[3]});
}

// Changes only the ID and dimension. Companions that exist keep their earlier values, and a new
// property gets none.
void ShaderPropertySheet::SetTextureID(FastPropertyName name, int32_t textureID, int32_t dimension)
{
    int32_t offset = FindTextureProperty(name);
    if (offset < 0)
        offset = AddBareTexture(name);
    if (TexturePropertyValue* record = TextureAt(offset))
        record->SetTexture(textureID, dimension, name);
}

// The caller supplies the sizes, as there is no texture object to ask. A non-zero ID is assigned
// as 2D, so a property that expects another specific dimension logs a mismatch. With ID 0 the
// passed sizes are ignored and the texel vector becomes all ones.
void ShaderPropertySheet::SetTextureFromID(FastPropertyName name, int32_t textureID, int32_t width, int32_t height,
                                           float texelWidth, float texelHeight)
{
    int32_t offset = FindTextureProperty(name);
    if (offset < 0)
        offset = AddTextureProperty(name, nullptr);
    TexturePropertyValue* record = TextureAt(offset);
    if (record == nullptr)
        return;
    Vector4f texel{1.0f, 1.0f, 1.0f, 1.0f};
    if (textureID != 0)
    {
        record->SetTexture(textureID, kTexDimCode2D, name);
        texel = Vector4f{texelWidth, texelHeight, float(width), float(height)};
    }
    else
        record->SetTexture(0, 0, name);
    const Vector4f hdr = NoTextureHDR();
    WriteValue(EnsureCompanion(offset, kCompanionTexelSize, name), &texel, sizeof(texel));
    WriteValue(EnsureCompanion(offset, kCompanionHDR, name), &hdr, sizeof(hdr));
}

// Replaces the whole record, expected dimension and default name included, without going through
// TexturePropertyValue::SetTexture, so no dimension check is made.
void ShaderPropertySheet::SetTextureValue(FastPropertyName name, const TexturePropertyValue& value)
{
    const TexturePropertyValue copy = value; // `value` may live in this sheet's buffer, which adding can move
    int32_t offset = FindTextureProperty(name);
    if (offset < 0)
        offset = AddTextureProperty(name, nullptr);
    // Companion offsets are taken as given; every write through them is checked against this sheet.
    WriteValue(offset, &copy, sizeof(copy));
}
