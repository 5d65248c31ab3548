// QuarnPropertySheet: a material's saved property values (textures with scale and offset, floats, colours)
// keyed by property name number, with the stored form that writes each map in name order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Textures/RenderTexture.h"

class ShaderPropertySheet;

/// One saved texture property.
struct QuarnTexEnv
{
    QUARN_TRANSFER_TYPE("TexEnv")
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
};

/// A property name as stored: its text, interned when read.
struct StoredPropertyName
{
    QUARN_TRANSFER_TYPE("FastPropertyName")
    std::string name;
    bool operator<(const StoredPropertyName& other) const { return name < other.name; }
};

class QuarnPropertySheet
{
public:
    QUARN_TRANSFER_TYPE("QuarnPropertySheet")

    using TexEnvMap = std::map<int32_t, QuarnTexEnv>;
    using FloatMap = std::map<int32_t, float>;
    using ColorMap = std::map<int32_t, ColorRGBA>;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    void Clear();
    /// Adds every property of `defaults` the maps lack, with its default in gamma space; the companion vectors
    /// of textures are left out, and a texture takes the scale and offset of its "_ST" vector.
    void AddMissingFromSheet(const ShaderPropertySheet& defaults);
    /// Sets every saved value that `sheet` declares with the same type; the others stay saved and unused.
    void AssignToSheet(ShaderPropertySheet& sheet) const;
    /// Copies in every entry of `source` the maps lack.
    void AddMissingFrom(const QuarnPropertySheet& source);

    /// Each map by name text, byte order.
    std::vector<std::pair<std::string, QuarnTexEnv>> GetSortedTexEnvs() const;
    std::vector<std::pair<std::string, float>> GetSortedFloats() const;
    std::vector<std::pair<std::string, ColorRGBA>> GetSortedColors() const;
};
