/*
 * Manages a sub-shader's reference-counted passes and derives its render paths, queue and shadow
 * settings from them. Passes can be shared between sub-shaders, so each holder owns one reference.
 * RemoveUnsupportedPasses resolves light modes and prunes the list; PostLoad reads the modes and
 * records pass indices, which hold only while the list stays unchanged.
 */
#include "Runtime/Shaders/Rendering/SubShader.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"

namespace Lumenkit
{
// Passes are shared, not cloned. The render path mask, queue and first-pass indices are not
// copied; PostLoad computes them.
SubShader::SubShader(const SubShader& other)
    : tags(other.tags), lod(other.lod), castsShadows(other.castsShadows), shadowCasterPass(other.shadowCasterPass)
{
    for (int i = 0; i < other.m_PassCount; ++i)
    {
        Pass* pass = other.GetPass(i);
        pass->Retain();
        AddPass(pass);
    }
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Takes over the caller's reference without retaining, so a caller sharing a pass must call Retain
// first. Null is ignored.
void SubShader::AddPass(Pass* pass)
{
    if (pass == nullptr)
        return;
    m_Passes.push_back(pass);
    m_PassCount = int32_t(m_Passes.size());
}

// Shifts later passes down to preserve their order. The index must be in range.
void SubShader::RemovePassAt(size_t index)
{
    m_Passes[index]->Release();
    for (size_t i = index + 1; i < m_Passes.size(); ++i)
        m_Passes[i - 1] = m_Passes[i];
    m_Passes.pop_back();
    m_PassCount = int32_t(m_Passes.size());
}

// One failing pass takes down its whole render path: an unsupported FORWARDADD pass sets slot 2,
// and the second loop then removes FORWARDBASE passes too. Returns false when the sub-shader
// cannot be used.
bool SubShader::RemoveUnsupportedPasses()
{
    // The extra slot, index 5, is for modes that serve no path.
    bool failedPaths[kRenderPathNone + 1] = {};
    bool anyFailed = false;
    bool removed = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        pass->ResolveLightMode();
        if (pass->IsSupported())
        {
            ++i;
            continue;
        }
        const int32_t lightModeTag = FindShaderTag(pass->tags, kShaderTagLightMode);
        // Without a light mode tag, or with a vertex one, an unsupported pass rejects the whole
        // sub-shader at once; passes removed earlier stay removed.
        if (lightModeTag == -1 || lightModeTag == kShaderTagVertex || lightModeTag == kShaderTagVertexLM ||
            lightModeTag == kShaderTagVertexLMRGBM)
            return false;
        failedPaths[GetLightModeRenderPath(pass->GetLightMode())] = true;
        anyFailed = true;
        // `i` is not advanced, because the next pass has moved into this position.
        RemovePassAt(i);
        removed = true;
    }
    if (anyFailed)
        for (size_t i = 0; i < m_Passes.size();)
        {
            if (failedPaths[GetLightModeRenderPath(m_Passes[i]->GetLightMode())])
                RemovePassAt(i);
            else
                ++i;
        }
    // Removals shift indices, so the stored one has to be looked up again.
    if (removed && shadowCasterPass != -1)
        shadowCasterPass = FindShadowCasterPass();
    if (!m_Passes.empty())
        return true;
    ConsolePrintf("WARNING: Shader Unsupported: '%s' - All passes removed\n", GetCurrentShaderName().c_str());
    return false;
}

// Goes by the tag's text rather than the resolved light mode.
int32_t SubShader::FindShadowCasterPass() const
{
    for (int32_t i = 0; i < m_PassCount; ++i)
    {
        const int32_t value = FindShaderTag(m_Passes[size_t(i)]->tags, kShaderTagLightMode);
        if (value != -1 && StrICmp(GetShaderTagName(value).c_str(), "SHADOWCASTER") == 0)
            return i;
    }
    return -1;
}

void SubShader::PostLoad()
{
    renderPathMask = 0;
    hasForwardAddPass = false;
    forwardAddShadows = false;
    litPaths = false;
    bool hasAlwaysPass = false;
    for (int32_t& first : firstPassOfLightMode)
        first = -1;
    for (int32_t index = 0; index < m_PassCount; ++index)
    {
        const Pass* pass = m_Passes[size_t(index)];
        const PassLightMode mode = pass->GetLightMode();
        if (mode >= 0 && mode < kPassLightModeCount && firstPassOfLightMode[mode] == -1)
            firstPassOfLightMode[mode] = index;
        if (LightModeMarksRenderPath(mode))
            renderPathMask |= 1 << GetLightModeRenderPath(mode);
        // Bits 0, 2 and 3 are the vertex, forward and prepass paths; lightmapped vertex and
        // deferred do not count.
        litPaths |= (renderPathMask & 0b1101) != 0;
        if (mode == kPassLightModeAlways)
            hasAlwaysPass = true;
        if (mode == kPassLightModeForwardAdd)
        {
            hasForwardAddPass = true;
            forwardAddShadows |= pass->GetState().UsesShadowKeywords() || pass->HasTag(kShaderTagShadowSupport);
        }
    }
    // 5 is 0b101, the vertex and forward paths. Being set after the loop, it does not affect
    // litPaths.
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;
    shadowCasterPass = FindShadowCasterPass();
    if (FindShaderTag(tags, kShaderTagForceNoShadowCasting) == kShaderTagTrue)
        castsShadows = false;
    renderQueue = -1;
    const int32_t queue = FindShaderTag(tags, kShaderTagQueue);
    if (queue != -1)
    {
        const std::string text = GetShaderTagName(queue);
        // ParseQueueName leaves its output alone on failure, so an unknown name keeps the queue at
        // -1.
        if (!ParseQueueName(text, renderQueue))
            ErrorString("Undefined Queue: '" + text + "'");
    }
}

void SubShader::CopyUsePasses(const SubShader& source, const std::string& name, SubShader& target)
{
    // Appended passes carry the matching name, so rereading the count when both are the same
    // object would never end.
    const int32_t count = source.m_PassCount; // the target may be the source
    for (int32_t i = 0; i < count; ++i)
    {
        Pass* pass = source.GetPass(i);
        if (pass->name == name)
        {
            pass->Retain();
            target.AddPass(pass);
        }
    }
}
} // namespace Lumenkit
