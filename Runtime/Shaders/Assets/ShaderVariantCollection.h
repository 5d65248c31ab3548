// ShaderVariantCollection: shaders with the variants (keyword set and pass type) worth making before the first
// real frame, and the warm-up that draws each listed variant once so its GPU programs exist.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Gfx/Device/VertexDeclaration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Keywords/ShaderKeywordSet.h"

class ShaderVariantCollection
{
public:
    struct Variant
    {
        ShaderKeywordSet keywords;
        int32_t passType = 0; ///< a pass light mode
    };
    using ShaderMap = std::map<PPtr<Shader>, std::vector<Variant>>;

    ShaderMap& GetShaders() { return m_Shaders; }
    bool IsWarmedUp() const { return m_WarmedUp; }

    /// Draws every listed variant once, on the first call only.
    static void WarmUp(ShaderVariantCollection& collection);

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp = false;
};

/// The layout of the default 60-byte vertex: position, normal, colour, two texture coordinates, tangent.
const VertexChannelsInfo& GetDefaultVertexChannels();
