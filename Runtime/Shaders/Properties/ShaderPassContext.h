// ShaderPassContext: the per-draw keywords and global properties handed to pass application, and the
// engine-wide instance created with the runtime statics.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderPropertySheet.h"

struct ShaderPassContext
{
    uint32_t word = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    bool applyPassStencil = false;

    explicit ShaderPassContext(MemoryLabel label = kMemTempAlloc) : properties(label) {}
    /// Copies the word, the keywords, then the property sheet.
    void CopyFrom(const ShaderPassContext& other);
};

/// The engine-wide context (label Shader); null before the runtime statics are created and after shutdown.
ShaderPassContext* GetGlobalPassContext();
