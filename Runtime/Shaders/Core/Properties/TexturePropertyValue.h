// TexturePropertyValue: the 28-byte value of a texture property, and the texture queries a sheet reads.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

/// Dimension codes of textures and texture properties.
enum TextureDimensionCode : int32_t
{
    kTexDimCodeNone = 0,
    kTexDimCode1D = 1,
    kTexDimCode2D = 2,
    kTexDimCode3D = 3,
    kTexDimCodeCube = 4,
    kTexDimCodeAny = 5,
};

struct TexturePropertyValue
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t expectedDimension = kTexDimCodeAny;
    int32_t defaultTextureName = -1; ///< a FastPropertyName number
    int32_t scaleOffsetOffset = -1;  ///< value offset of the "_ST" companion
    int32_t texelSizeOffset = -1;    ///< value offset of the "_TexelSize" companion
    int32_t hdrOffset = -1;          ///< value offset of the "_HDR" companion

    /// Stores ID and dimension; a mismatch with a specific expected dimension is logged and kept.
    void SetTexture(int32_t id, int32_t dim, FastPropertyName name);
};
static_assert(sizeof(TexturePropertyValue) == 28, "texture property values are 28 bytes");

/// What a texture property was declared with.
struct TexturePropertyDescription
{
    int32_t dimension = kTexDimCodeAny;
    const char* defaultTextureName = nullptr;
};

/// The texture queries a sheet needs; the texture classes implement them.
class ShaderTextureSource
{
public:
    virtual ~ShaderTextureSource() = default;
    virtual int32_t GetStoredTextureID() const = 0;
    virtual int32_t GetTextureID() const = 0;
    virtual int32_t GetDimension() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int32_t GetDeviceWidth() const = 0;
    virtual int32_t GetDeviceHeight() const = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetHDREncoding() const = 0;
    virtual int32_t GetColorSpaceParameter() const = 0;
};

/// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside 0..5.
const char* GetTextureDimensionName(int32_t dimension);
/// The texture ID to bind: the record's, or the default texture's of its dimension when it holds 0.
int32_t GetTextureIDToBind(const TexturePropertyValue& value);
