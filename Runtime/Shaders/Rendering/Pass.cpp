/*
 * Applies one shader pass by its type and decides whether the device can run it. A normal pass is
 * handed to its PassRenderState, which binds programs and device states, while a grab pass goes to
 * ApplyGrabPass and yields no channel map. ResolveLightMode turns the tags into the light mode and
 * the soft-vegetation flag, so it has to run after the tags are filled in and again when they
 * change.
 */
#include "Runtime/Shaders/Rendering/Pass.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Shaders/Rendering/GrabPass.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"

namespace Lumenkit
{
Pass::Pass(PassType type) : m_Type(type)
{
}

void Pass::Release()
{
    // The count starts at 1 for the creator, and the decrement is not atomic.
    if (--m_RefCount == 0)
        QuarnDelete(this, kMemShader);
}

const VertexChannelMap* Pass::ApplyPass(int32_t key, const ShaderPropertySheet* material, ShaderPassContext& context,
                                        const Shader* shader)
{
    switch (m_Type)
    {
    case kPassNormal:
        return m_State.Apply(key, material, context, shader, this);
    case kPassGrab:
        ApplyGrabPass(*this, context);
        return nullptr;
    default:
        return nullptr;
    }
}

void Pass::ResolveLightMode()
{
    // Both results are reset before their tag is read, so a second call leaves nothing behind from
    // earlier tags.
    m_State.lightMode = kPassLightModeAlways;
    const int32_t value = FindShaderTag(tags, kShaderTagLightMode);
    if (value != -1)
    {
        const std::string text = GetShaderTagName(value);
        const PassLightMode mode = FindPassLightMode(text.c_str());
        if (mode >= 0)
            m_State.lightMode = mode;
        else
            ErrorString("Invalid lightMode: " + text);
    }
    softVegetation = false;
    const int32_t options = FindShaderTag(tags, kShaderTagRequireOptions);
    if (options != -1)
    {
        std::string upper = GetShaderTagName(options);
        // Only ASCII letters are raised, independent of locale. The search below takes a
        // substring, so "SoftVegetation" matches alone or inside a longer list.
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        softVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
}

bool Pass::IsSupported() const
{
    if (m_Type == kPassGrab)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.hasRenderTextures && caps.npotRenderTextureSupport > 0;
    }
    // Neither a grab nor a normal pass: unsupported, without a message.
    if (m_Type != kPassNormal)
        return false;
    const char* shaderName = GetCurrentShaderName().c_str();
    if (m_State.GetProgram(kPassStageVertex) == nullptr)
    {
        ConsolePrintf("WARNING: Shader Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName,
                      name.c_str());
        return false;
    }
    if (m_State.GetProgram(kPassStageFragment) == nullptr)
    {
        ConsolePrintf("WARNING: Shader Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName,
                      name.c_str());
        return false;
    }
    return m_State.IsSupportedByCaps();
}
} // namespace Lumenkit
