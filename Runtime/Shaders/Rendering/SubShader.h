// Lumenkit::SubShader: one alternative of a runtime shader, its passes (shared by reference), its tags and
// LOD, and what post-load derives from them: the render paths it serves, its shadow caster and its queue.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"

namespace Lumenkit
{
class Pass;

/// Made with QUARN_NEW under label Shader.
class SubShader
{
public:
    SubShader() = default;
    /// Shares the passes (each retained) and copies tags, LOD, casts-shadows and the shadow-caster index; the
    /// mask, flags and queue are left for PostLoad.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    /// Releases every pass.
    ~SubShader();

    /// Appends `pass`, taking over the caller's reference.
    void AddPass(Pass* pass);
    void PostLoad();
    /// Resolves light modes and drops the passes the device cannot run (with every pass of a failed render
    /// path); false when the sub-shader is unusable.
    bool RemoveUnsupportedPasses();
    /// The first pass whose light mode text is "SHADOWCASTER" (any case); -1 when none.
    int32_t FindShadowCasterPass() const;
    /// Appends to `target` every pass of `source` named exactly `name`, retaining each.
    static void CopyUsePasses(const SubShader& source, const std::string& name, SubShader& target);

    int32_t GetPassCount() const { return m_PassCount; }
    /// The index of the first pass of light mode `mode`; -1 when there is none (or `mode` is not one).
    int32_t GetFirstPassOfLightMode(PassLightMode mode) const
    {
        return mode >= 0 && mode < kPassLightModeCount ? firstPassOfLightMode[mode] : -1;
    }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }

    ShaderTagMap tags;
    int32_t lod = 0;
    int32_t renderPathMask = 0;
    bool hasForwardAddPass = false;
    bool forwardAddShadows = false;
    bool litPaths = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t renderQueue = -1; ///< -1: the shader's
    /// Per light mode, its first pass (PostLoad); -1 when absent.
    int32_t firstPassOfLightMode[kPassLightModeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    void RemovePassAt(size_t index);

    dynamic_array<Pass*> m_Passes{kMemDynamicArray};
    int32_t m_PassCount = 0;
};
} // namespace Lumenkit
