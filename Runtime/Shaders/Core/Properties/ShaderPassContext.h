// ShaderPassContext: the per-draw keywords and global properties handed to pass application, and the
// engine-wide instance created with the runtime statics.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

struct ShaderPassContext
{
    uint32_t word = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    bool applyPassStencil = false;

    explicit ShaderPassContext(MemoryLabel label = kMemTempAlloc) : properties(label) {}
    /// Copies the word, the keywords, then the property sheet.
    void CopyFrom(const ShaderPassContext& other);
    /// Sets `texture` under `name` in the context's sheet with scale (1, 1) and offset (0, 0).
    void SetTexture(FastPropertyName name, const ShaderTextureSource* texture)
    {
        properties.SetTextureWithScaleOffset(name, texture, Vector2f{1.0f, 1.0f}, Vector2f{0.0f, 0.0f});
    }
};

/// The engine-wide context (label Shader); null before the runtime statics are created and after shutdown.
ShaderPassContext* GetGlobalPassContext();
