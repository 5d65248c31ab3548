// Texture property values: assignment with the dimension check, and the ID to bind.
#include "Runtime/Shaders/Core/Properties/TexturePropertyValue.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

const char* GetTextureDimensionName(int32_t dimension)
{
    // The order follows TextureDimensionCode; a new code needs a name here and a wider range check
    // below.
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "unknown";
}

void TexturePropertyValue::SetTexture(int32_t id, int32_t dim, FastPropertyName name)
{
    textureID = id;
    dimension = dim;
    // Clearing a property is never a mismatch. ID 0 with a non-zero dimension is still checked.
    if (id == 0 && dim == 0)
        return;
    // The values are already stored at this point, so a 2D texture given to a cubemap property
    // stays assigned and is only reported.
    if (expectedDimension != kTexDimCodeAny && expectedDimension != dim)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 GetTextureDimensionName(dim), GetTextureDimensionName(expectedDimension),
                                 name.GetName()));
}

int32_t GetTextureIDToBind(const TexturePropertyValue& value)
{
    // A cleared record has dimension 0, and that is what the hook is asked for.
    return value.textureID != 0 ? value.textureID : GetShaderPropertyHooks().defaultTextureID(value.dimension);
}
