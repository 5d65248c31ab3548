// ShaderVariantCollection: the asset listing shaders with the variants (keyword set and pass type) worth making
// before the first real frame, and the warm-up that draws each listed variant once so its GPU programs exist.
// Stored as a map from shader to its variants, each variant as its keyword names (space-separated) and pass
// type.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"

class ShaderVariantCollection : public NamedObject
{
    QUARN_DECLARE_CLASS(ShaderVariantCollection, NamedObject)

public:
    struct Variant
    {
        ShaderKeywordSet keywords;
        int32_t passType = 0; ///< a pass light mode
    };
    using ShaderMap = std::map<PPtr<Shader>, std::vector<Variant>>;

    /// The stored form of a variant and of a shader's list.
    struct VariantInfo
    {
        QUARN_TRANSFER_TYPE("VariantInfo")
        std::string keywords;
        int32_t passType = 0;
    };
    struct ShaderInfo
    {
        QUARN_TRANSFER_TYPE("ShaderInfo")
        std::vector<VariantInfo> variants;
    };

    ShaderVariantCollection(MemoryLabel label, ObjectCreationMode mode);
    ~ShaderVariantCollection() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    ShaderMap& GetShaders() { return m_Shaders; }
    const ShaderMap& GetShaders() const { return m_Shaders; }
    bool IsWarmedUp() const { return m_WarmedUp; }

    /// Draws every listed variant once, on the first call only.
    static void WarmUp(ShaderVariantCollection& collection);

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp = false;
};

/// The layout of the default 60-byte vertex: position, normal, colour, two texture coordinates, tangent.
const VertexChannelsInfo& GetDefaultVertexChannels();
