// QuarnPropertySheet: completing saved values from a shader's defaults, applying them to a working sheet,
// and the stored form.
#include "Runtime/Shaders/Assets/MaterialPropertySheet.h"

#include <algorithm>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

// Keeps a material's saved values in maps keyed by name number, while the stored form is keyed by
// name text. Writing turns the numbers into text through SortedByName; reading turns the text back
// into numbers and leaves out names that have none. AddMissingFromSheet and AddMissingFrom insert
// without overwriting, so for a given name the source that runs first wins, and saved values must
// be in place before defaults are added. AssignToSheet then copies the entries to a working sheet.
template <class TransferFunction> void QuarnTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template <class TransferFunction> void StoredPropertyName::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
}

namespace
{
/// The `_ST` vector of a texture record, or (1, 1, 0, 0).
Vector4f ScaleOffsetOf(const ShaderPropertySheet& sheet, const TexturePropertyValue* record)
{
    // A null record and a negative offset both mean there is no vector to read; scale 1 and offset
    // 0 then leave texture coordinates unchanged.
    if (record != nullptr && record->scaleOffsetOffset >= 0)
        return sheet.GetVectorAt(record->scaleOffsetOffset);
    return Vector4f{1.0f, 1.0f, 0.0f, 0.0f};
}

// The maps iterate in number order, which says nothing about the text, hence the copy and the
// sort: 5 = "_Color" and 9 = "_Alpha" come out as "_Alpha", "_Color". `Value` cannot be deduced
// from the arguments, so callers name it.
template <class Value, class Map> std::vector<std::pair<std::string, Value>> SortedByName(const Map& map)
{
    std::vector<std::pair<std::string, Value>> out;
    out.reserve(map.size());
    for (const auto& [id, value] : map)
        out.emplace_back(FastPropertyName{id}.GetName(), value);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

/// Writes the map as a name-keyed one (name order), reads it back into name numbers.
template <class Value, class Map, class TransferFunction>
void TransferByName(Map& map, const char* name, TransferFunction& transfer)
{
    // Holds the name-keyed form in both directions: filled from `map` before a write, left empty
    // for a read to fill.
    std::map<StoredPropertyName, Value> stored;
    if constexpr (!TransferFunction::kIsReading)
        for (auto& [text, value] : SortedByName<Value>(map))
            stored.emplace(StoredPropertyName{std::move(text)}, value);
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::kIsReading)
    {
        // Reading replaces the contents instead of merging, so an entry absent from the stored
        // form is gone afterwards.
        map.clear();
        for (const auto& [key, value] : stored)
        {
            // Interned now (no queued request that would outlive this frame); none before the registry.
            const int32_t id = FastPropertyName::IndexOf(key.name.c_str());
            // -1 means the name has no number. Without the test all such values would land on the
            // single key -1, each overwriting the last.
            if (id != -1)
                map[id] = value;
        }
    }
}
} // namespace

void QuarnPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

void QuarnPropertySheet::AddMissingFromSheet(const ShaderPropertySheet& defaults)
{
    // With 0.3 saved and a default of 0.5, emplace finds the key taken and 0.3 stays.
    for (int i = defaults.Begin(kShaderPropFloat); i < defaults.End(kShaderPropFloat); ++i)
        m_Floats.emplace(defaults.GetName(i).index, defaults.GetFloatGammaSpace(i));
    for (int i = defaults.Begin(kShaderPropVector); i < defaults.End(kShaderPropVector); ++i)
    {
        // A companion's values are saved inside the texture entry below; a second copy in m_Colors
        // could disagree with it.
        if ((defaults.GetFlags(i) & kShaderPropFlagCompanion) != 0)
            continue;
        const Vector4f v = defaults.GetVectorGammaSpace(i);
        m_Colors.emplace(defaults.GetName(i).index, ColorRGBA{v.x, v.y, v.z, v.w});
    }
    for (int i = defaults.Begin(kShaderPropTexture); i < defaults.End(kShaderPropTexture); ++i)
    {
        const Vector4f st = ScaleOffsetOf(defaults, defaults.GetTextureAt(defaults.GetOffset(i)));
        QuarnTexEnv env;
        // x and y are the scale, z and w the offset: (2, 2, 0.5, 0) gives scale (2, 2) and offset
        // (0.5, 0). m_Texture stays as constructed.
        env.m_Scale = Vector2f{st.x, st.y};
        env.m_Offset = Vector2f{st.z, st.w};
        m_TexEnvs.emplace(defaults.GetName(i).index, env);
    }
}

void QuarnPropertySheet::AssignToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& [id, value] : m_Floats)
        if (sheet.FindFloat(FastPropertyName{id}) >= 0)
            sheet.SetFloat(FastPropertyName{id}, value, false);
    for (const auto& [id, c] : m_Colors)
        if (sheet.FindVector(FastPropertyName{id}) >= 0)
            sheet.SetVector(FastPropertyName{id}, Vector4f{c.r, c.g, c.b, c.a}, false);
    for (const auto& [id, env] : m_TexEnvs)
        if (sheet.FindTextureProperty(FastPropertyName{id}) >= 0)
        {
            Texture* texture = env.m_Texture;
            sheet.SetTextureWithScaleOffset(FastPropertyName{id}, static_cast<const ShaderTextureSource*>(texture),
                                            env.m_Scale, env.m_Offset);
        }
}

void QuarnPropertySheet::AddMissingFrom(const QuarnPropertySheet& source)
{
    m_TexEnvs.insert(source.m_TexEnvs.begin(), source.m_TexEnvs.end());
    m_Floats.insert(source.m_Floats.begin(), source.m_Floats.end());
    m_Colors.insert(source.m_Colors.begin(), source.m_Colors.end());
}

std::vector<std::pair<std::string, QuarnTexEnv>> QuarnPropertySheet::GetSortedTexEnvs() const
{
    return SortedByName<QuarnTexEnv>(m_TexEnvs);
}

std::vector<std::pair<std::string, float>> QuarnPropertySheet::GetSortedFloats() const
{
    return SortedByName<float>(m_Floats);
}

std::vector<std::pair<std::string, ColorRGBA>> QuarnPropertySheet::GetSortedColors() const
{
    return SortedByName<ColorRGBA>(m_Colors);
}

template <class TransferFunction> void QuarnPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
    {
        // Remapping concerns object references alone, so the textures are visited in place and the
        // keys, floats and colours are left untouched.
        for (auto& [id, env] : m_TexEnvs)
            transfer.Transfer(env.m_Texture, "m_Texture");
    }
    else
    {
        // The order of the three maps is part of the binary form; swapping them would misread data
        // already stored.
        TransferByName<QuarnTexEnv>(m_TexEnvs, "m_TexEnvs", transfer);
        TransferByName<float>(m_Floats, "m_Floats", transfer);
        TransferByName<ColorRGBA>(m_Colors, "m_Colors", transfer);
    }
}

// The template's body is visible in this file alone, so a visitor type used elsewhere has to be
// instantiated here or linking fails.
#define QUARN_PROPERTY_SHEET_TRANSFER(Visitor) template void QuarnPropertySheet::Transfer(Visitor&);
QUARN_PROPERTY_SHEET_TRANSFER(StreamBinaryWriter)
QUARN_PROPERTY_SHEET_TRANSFER(StreamBinaryReader)
QUARN_PROPERTY_SHEET_TRANSFER(ReferenceRemapper)
QUARN_PROPERTY_SHEET_TRANSFER(TypeTreeBuilder)
QUARN_PROPERTY_SHEET_TRANSFER(SwappedStreamBinaryReader)
QUARN_PROPERTY_SHEET_TRANSFER(TolerantBinaryReader)
#undef QUARN_PROPERTY_SHEET_TRANSFER
