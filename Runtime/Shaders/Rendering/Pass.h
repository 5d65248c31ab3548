// Lumenkit::Pass: one pass of a sub-shader (a normal pass with its render state and programs, or a grab
// pass), shared between sub-shaders by a main-thread reference count.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/PassRenderState.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

namespace Lumenkit
{
enum PassType : int32_t
{
    kPassNormal = 0,
    kPassUse = 1, ///< resolved by copying passes; a runtime pass of this type is unsupported
    kPassGrab = 2,
};

/// Made with QUARN_NEW under label Shader; destroyed by the last Release.
class Pass
{
public:
    explicit Pass(PassType type = kPassNormal);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    /// Drops one reference; the last one destroys the pass.
    void Release();
    int32_t GetRefCount() const { return m_RefCount; }

    /// The light mode from the "LIGHTMODE" tag ("Invalid lightMode: " logged for an unknown one, which acts
    /// as "ALWAYS") and the soft-vegetation flag from "REQUIREOPTIONS".
    void ResolveLightMode();
    /// A grab pass needs render textures; a normal pass a vertex and a fragment program and blending the
    /// device can do. Unsupported normal passes print why.
    bool IsSupported() const;

    /// A normal pass binds its state and programs and returns the vertex program's channel map (null when none
    /// is bound); a grab pass grabs for the current camera and publishes its texture in `context`; null for
    /// every pass but a normal one.
    const VertexChannelMap* ApplyPass(int32_t key, const ShaderPropertySheet* material, ShaderPassContext& context,
                                      const Shader* shader);

    PassRenderState& GetState() { return m_State; }
    const PassRenderState& GetState() const { return m_State; }
    PassLightMode GetLightMode() const { return m_State.lightMode; }
    PassType GetType() const { return m_Type; }
    bool HasTag(int32_t key) const { return tags.find(key) != tags.end(); }

    std::string name;
    ShaderTagMap tags;
    bool softVegetation = false;
    FastPropertyName grabTextureName; ///< -1: an unnamed grab pass
    GpuProgramParameters::NameList programPropertyNames;

    /// Reached through Release only.
    ~Pass() = default;

private:
    PassRenderState m_State;
    PassType m_Type;
    int32_t m_RefCount = 1;
};
} // namespace Lumenkit
