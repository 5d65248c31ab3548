/*
 * Holds one scene's lighting values and pushes them into global shader state: built-in vectors,
 * textures, fog keywords and the default reflection. Values come from the defaults, Transfer or
 * the setters; apart from SetFog the setters only store, so a change reaches the shaders when
 * ApplySettings or one of the narrower upload calls runs. ApplySettings runs after loading and
 * again when the active scene changes. The ambient probe exists twice: one copy is serialized, and
 * UpdateAmbientProbe copies it, or builds another from the colours, into the one readers get.
 */
#include "Runtime/Lighting/Settings/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightSelection.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"

namespace rendersettings
{
bool IsLinearSpace()
{
    return GetCachedActiveColorSpace() == 1;
}

/// Intensity x colour, red, green and blue decoded from gamma when `convert`.
ColorRGBA Scaled(const ColorRGBA& color, float intensity, bool convert)
{
    // Intensity is applied before decoding, which differs from scaling the decoded colour: 0.5 at
    // intensity 2 decodes 1.0 to 1.0, while decoding 0.5 first would give about 0.43. Alpha is
    // scaled but not decoded.
    ColorRGBA result{color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity};
    if (convert)
    {
        result.r = GammaToLinearSpace(result.r);
        result.g = GammaToLinearSpace(result.g);
        result.b = GammaToLinearSpace(result.b);
    }
    return result;
}

// Writes straight into the device's built-in value table. Without a device, or for an unknown
// name, the value is dropped and not queued, so it has to be uploaded again once the device
// exists.
void SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (!IsGfxDeviceCreated() || !FindBuiltinVector(name, &index) || index < 0 || index >= kBuiltinVectorCount)
        return;
    GetGfxDevice().GetBuiltinParamValues().vectors[index] = value;
}

// A null texture leaves the previous binding of the name in place; it does not clear it.
void SetGlobalTexture(const char* name, const Texture* texture)
{
    ShaderPassContext* context = GetGlobalPassContext();
    if (context == nullptr || texture == nullptr)
        return;
    FastPropertyName property;
    property.Init(name);
    context->SetTexture(property, texture);
}

/// The stored form of a probe: its 27 floats.
struct StoredProbe
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    SphericalHarmonicsL2& probe;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // These are the stored field names, padding blank included; a changed character would stop
        // data matched by name from being found.
        static constexpr const char* kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(probe.m_Coefficients[i], kNames[i]);
    }
};

ColorRGBA Difference(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA{a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
} // namespace rendersettings

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
}

RenderSettings::~RenderSettings() = default;

RenderSettings* GetRenderSettings()
{
    Object* manager = GetManagerPtrBySlot(kRenderSettingsSlot);
    return manager != nullptr && manager->GetClassID() == RenderSettings::kClassID
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}

// Writes the same values as the member initializers in the header, so both places must change
// together. The skybox material, spot cookie, sun and stored probe are not assigned here.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f};
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = kDefaultAmbientSky;
    m_AmbientEquatorColor = kDefaultAmbientEquator;
    m_AmbientGroundColor = kDefaultAmbientGround;
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = PPtr<Texture2D>();
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = PPtr<Cubemap>();
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Keeps the linear fog range positive for the division in UploadFog: start 50 with end 20
    // becomes end 50.01.
    m_LinearFogEnd = std::max(m_LinearFogEnd, m_LinearFogStart + 0.01f);
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // Settings of a scene that is not active must not overwrite the global shader state; the
    // active-scene callback applies them when their turn comes.
    if (mode == 0 && GetManagerPtrBySlot(kRenderSettingsSlot) == this)
        ApplySettings();
}

void RenderSettings::SetAmbient(int mode, const ColorRGBA& sky, const ColorRGBA& equator, const ColorRGBA& ground)
{
    m_AmbientMode = mode;
    m_AmbientSkyColor = sky;
    m_AmbientEquatorColor = equator;
    m_AmbientGroundColor = ground;
}

void RenderSettings::SetCustomReflection(Cubemap* cubemap, int mode)
{
    m_CustomReflection = cubemap;
    m_DefaultReflectionMode = mode;
}

Light* RenderSettings::GetSun() const
{
    if (Light* sun = m_Sun)
        return sun;
    return FindBrightestDirectionalLight(false);
}

Light* RenderSettings::GetNamedSun() const
{
    return m_Sun;
}

Cubemap* RenderSettings::GetCustomReflection() const
{
    return m_CustomReflection;
}

void RenderSettings::UpdateAmbientProbe()
{
    using namespace rendersettings;
    // Mode 0 takes its light from the skybox, so without a material it falls through to the
    // colours and is treated as flat, like mode 3.
    const bool skybox = m_AmbientMode == 0 && static_cast<Quarn::Material*>(m_SkyboxMaterial) != nullptr;
    if (m_AmbientMode == 4 || skybox)
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    // The probe is built from decoded colours whatever the active colour space, unlike
    // SetupAmbient, which decodes only in linear space.
    const ColorRGBA sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity, true);
    ColorRGBA equator = Scaled(m_AmbientEquatorColor, m_AmbientIntensity, true);
    ColorRGBA ground = Scaled(m_AmbientGroundColor, m_AmbientIntensity, true);
    if (m_AmbientMode == 3 || m_AmbientMode == 0)
        equator = ground = sky;
    m_AmbientProbeInUse.SetZero();
    // The equator colour fills all directions, then the up and down terms add only what sky and
    // ground differ from it. A difference may be negative: equator 0.3 and ground 0.1 add -0.2 for
    // the down direction.
    m_AmbientProbeInUse.AddAmbient(equator);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f{0.0f, 1.0f, 0.0f}, Difference(sky, equator));
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f{0.0f, -1.0f, 0.0f}, Difference(ground, equator));
}

void RenderSettings::UploadFog()
{
    using namespace rendersettings;
    const int mode = m_Fog ? m_FogMode : 0;
    m_CurrentFogMode = mode;
    if (mode != 0)
    {
        SetBuiltinVector("quarn_FogStart", Vector4f{m_LinearFogStart, m_LinearFogStart, m_LinearFogStart,
                                                    m_LinearFogStart});
        SetBuiltinVector("quarn_FogEnd", Vector4f{m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd});
        SetBuiltinVector("quarn_FogDensity", Vector4f{m_FogDensity, m_FogDensity, m_FogDensity, m_FogDensity});
        float z = 0.0f;
        float w = 0.0f;
        const float range = m_LinearFogEnd - m_LinearFogStart;
        // Gives the linear factor distance * z + w, which is 1 at the start and 0 at the end. With
        // 0 and 300, z is -1/300 and w is 1, so distance 150 gives 0.5. A nearly empty range
        // leaves both at 0 instead of dividing by almost zero.
        if (mode == 1 && std::fabs(range) > 0.0001f)
        {
            z = -1.0f / range;
            w = m_LinearFogEnd / range;
        }
        // 1.442695 is 1 / ln 2 and 1.2011224 is its square root, so a base-2 exponential can give
        // base-e fog: 2^-((1.2011224 x)^2) equals e^-(x^2), the curve GetFogDensityFactor uses.
        SetBuiltinVector("quarn_FogParams", Vector4f{m_FogDensity * 1.2011224f, m_FogDensity * 1.442695f, z, w});
    }
    else
    {
        SetBuiltinVector("quarn_FogStart", Vector4f{10000.0f, 10000.0f, 10000.0f, 10000.0f});
        SetBuiltinVector("quarn_FogEnd", Vector4f{20000.0f, 20000.0f, 20000.0f, 20000.0f});
        SetBuiltinVector("quarn_FogDensity", Vector4f{0.0f, 0.0f, 0.0f, 0.0f});
        SetBuiltinVector("quarn_FogParams", Vector4f{0.0f, 0.0f, 0.0f, 0.0f});
    }
    ColorRGBA color = m_FogColor;
    if (IsLinearSpace())
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    SetBuiltinVector("quarn_FogColor", Vector4f{color.r, color.g, color.b, color.a});
    if (ShaderPassContext* context = GetGlobalPassContext())
    {
        // The order matters: modes 1 to 3 pick entry mode - 1, so mode 3 enables FOG_EXP2.
        const char* keywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
        // All three go off first, so at most one of these keywords is on afterwards; mode 0 leaves
        // none.
        for (const char* keyword : keywords)
            context->keywords.Disable(GetOrCreateShaderKeyword(keyword));
        if (mode >= 1 && mode <= 3)
            context->keywords.Enable(GetOrCreateShaderKeyword(keywords[mode - 1]));
    }
}

void RenderSettings::ApplySettings()
{
    using namespace rendersettings;
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    UpdateAmbientProbe();
    UploadFog();
    Texture2D* halo = m_HaloTexture;
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
    LightList::ForEach([](Light& light) {
        light.SetupHalo();
        light.SetupFlare();
    });
    // Mode 0 takes the generated skybox reflection, any other mode the custom cubemap. The pointer
    // passed on is null when the chosen reference does not resolve.
    Cubemap* reflection = m_DefaultReflectionMode == 0 ? static_cast<Cubemap*>(m_GeneratedSkyboxReflection)
                                                       : static_cast<Cubemap*>(m_CustomReflection);
    ReflectionProbes::SetDefaultReflection(reflection, m_ReflectionIntensity);
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    Texture2D* cookie = m_SpotCookie;
    return cookie != nullptr ? cookie : GetSpotCookieTexture();
}

void RenderSettings::SetupAmbient() const
{
    using namespace rendersettings;
    // Flat modes get no special handling here: the three stored colours go up separately, even
    // where the probe uses the sky colour for all.
    const bool linear = IsLinearSpace();
    const ColorRGBA sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity, linear);
    const ColorRGBA equator = Scaled(m_AmbientEquatorColor, m_AmbientIntensity, linear);
    const ColorRGBA ground = Scaled(m_AmbientGroundColor, m_AmbientIntensity, linear);
    SetBuiltinVector("quarn_AmbientSky", Vector4f{sky.r, sky.g, sky.b, sky.a});
    SetBuiltinVector("quarn_AmbientEquator", Vector4f{equator.r, equator.g, equator.b, equator.a});
    SetBuiltinVector("quarn_AmbientGround", Vector4f{ground.r, ground.g, ground.b, ground.a});
    SetBuiltinVector("glstate_lightmodel_ambient", Vector4f{0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b, 0.5f * sky.a});
}

// Leaves the probe alone: changed ambient colours reach GetAmbientProbe only through
// ApplySettings.
void RenderSettings::ApplyAmbientAndFog()
{
    SetupAmbient();
    UploadFog();
}

void RenderSettings::SetFog(bool fog)
{
    m_Fog = fog;
    UploadFog();
}

float RenderSettings::GetFogDensityFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Uses the squared-exponential curve whatever the fog mode. At density 0.01 and distance 100,
    // d is 1 and the result is about 0.63.
    const float d = m_FogDensity * distance;
    return 1.0f - std::exp(-(d * d));
}

ColorRGBA RenderSettings::GetAmbientSkyColor() const
{
    return rendersettings::Scaled(m_AmbientSkyColor, m_AmbientIntensity, false);
}

// One routine describes the layout for every kind of transfer. Order, names and Align calls define
// the stored form, so a new field needs its place here and, when old data would read wrongly, a
// higher version with an upgrade step. Remapping passes visit the object references only; the
// plain values are compiled out for them.
template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Fog, "m_Fog", 2048);
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor", 2048);
        transfer.Transfer(m_FogMode, "m_FogMode", 2048);
        transfer.Transfer(m_FogDensity, "m_FogDensity", 2048);
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 2048);
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 2048);
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
        transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
        transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
        transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
        transfer.Transfer(m_AmbientMode, "m_AmbientMode");
        transfer.Align();
    }
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 2048);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    }
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
        transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
        transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
        transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    }
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", 2048);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        rendersettings::StoredProbe probe{m_AmbientProbe};
        transfer.Transfer(probe, "m_AmbientProbe");
    }
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", 2048);
    transfer.Transfer(m_Sun, "m_Sun");
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Older data: one ambient colour, flat; a flat mode kept its colour in the equator; gamma intensities.
        if (transfer.IsVersionAtMost(1))
        {
            // -1 in all four channels marks a field the data did not hold; the ambient values read
            // above then stay.
            ColorRGBA ambient{-1.0f, -1.0f, -1.0f, -1.0f};
            transfer.Transfer(ambient, "m_AmbientLight");
            if (ambient.r != -1.0f || ambient.g != -1.0f || ambient.b != -1.0f || ambient.a != -1.0f)
            {
                m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
                m_AmbientMode = 3;
            }
        }
        else if (transfer.IsVersionAtMost(3) && m_AmbientMode == 3)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsVersionAtMost(4))
        {
            // Must follow the upgrade of m_AmbientMode above, which this test reads: version 1
            // data just turned flat gets its intensity converted too.
            if (m_AmbientMode != 1 && rendersettings::IsLinearSpace())
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(RenderSettings)

namespace
{
/// Another loaded scene became active: its settings take over.
void ApplyActiveSceneSettings(int32_t, int32_t)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplySettings();
}
} // namespace

void RenderSettings::InitializeClass()
{
    // Once, though the class may start again: a second entry would apply the settings twice.
    GetEngineEventCallbacks().activeSceneChanged.Unregister(&ApplyActiveSceneSettings);
    GetEngineEventCallbacks().activeSceneChanged.Register(&ApplyActiveSceneSettings);
    // Lets data that names the field m_Ambient arrive as m_AmbientLight, which the version 1
    // upgrade in Transfer reads.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

QUARN_REGISTER_CLASS(RenderSettings, RenderSettings, &RenderSettings::InitializeClass,
                     &RenderSettings::PostInitializeClass, nullptr)

void RegisterClassRecord_Light();
void RegisterClassRecord_Flare();
void RegisterClassRecord_LensFlare();
void RegisterClassRecord_FlareLayer();

// The record functions are declared by hand above, so a new class in this module needs both a
// declaration and a call here.
void RegisterLightingClasses()
{
    RegisterClassRecord_RenderSettings(); // 104
    RegisterClassRecord_Light();          // 108
    RegisterClassRecord_Flare();          // 121
    RegisterClassRecord_LensFlare();      // 123
    RegisterClassRecord_FlareLayer();     // 124
}
