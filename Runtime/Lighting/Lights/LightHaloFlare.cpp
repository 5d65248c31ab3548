// The light's halo and flare: what it hands the halo and flare managers while it is enabled in an active game
// object, with the render settings' strengths.
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Lighting/Halos/HaloManager.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace
{
/// The light takes part while it is enabled in an active game object.
bool IsLive(const Light& light)
{
    // A light without a game object counts as not live, so callers may use GetGameObject() once
    // this has returned true.
    const auto* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && light.GetEnabled();
}
} // namespace

// Brings the halo in line with the light's present state, so it can be called after each change.
// Handle 0 means no halo: one is added only then, and later calls just update it.
void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManager();
    if (halos == nullptr)
        return;
    if (m_LightData->m_DrawHalo && IsLive(*this))
    {
        const RenderSettings* settings = GetRenderSettings();
        // The strength is used twice: gamma-converted in the colour, and unconverted times the
        // range in the last argument, so 0.5 with a range of 10 passes 5.
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        // When no halo was handed out the handle is still 0, and the next call tries again.
        if (m_HaloHandle == 0)
            return;
        const SharedLightData& data = *m_LightData;
        const float scale = data.m_Intensity * LinearToGammaSpace(strength);
        const ColorRGBA color{data.m_Color.r * scale, data.m_Color.g * scale, data.m_Color.b * scale,
                              data.m_Color.a * scale};
        halos->UpdateHalo(m_HaloHandle, data.GetWorldPosition(), ColorRGBA32::FromFloatColor(color),
                          GetGameObject().GetLayerMask(), this, strength * data.m_Range);
    }
    else if (m_HaloHandle != 0)
    {
        halos->DeleteHalo(m_HaloHandle, this);
        m_HaloHandle = 0;
    }
}

void Light::SetupFlare()
{
    // A null reference and an object that is not a Flare both give null here, and then an existing
    // flare is deleted below.
    Flare* flare = dynamic_cast<Flare*>(static_cast<Object*>(m_LightData->m_Flare));
    if (flare != nullptr && IsLive(*this))
    {
        const SharedLightData& data = *m_LightData;
        const bool directional = data.m_Type == kLightDirectional;
        // For a directional light the position argument carries the forward direction; the flag
        // passed beside it tells the two apart.
        const Vector3f position = directional ? data.GetForward() : data.GetWorldPosition();
        FlareManager& flares = FlareManager::Get();
        // Here -1 marks the absence of a flare, not 0 as with halos.
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* settings = GetRenderSettings();
        const float i = data.m_Intensity;
        flares.UpdateFlare(m_FlareHandle, flare, position, directional,
                           ColorRGBA{data.m_Color.r * i, data.m_Color.g * i, data.m_Color.b * i, data.m_Color.a * i},
                           GetGameObject().GetLayerMask(), 6u, settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                           settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
    }
    else if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::SetDrawHalo(bool draw)
{
    // Unsharing must precede the write through m_LightData, and SetupHalo must follow it because
    // it reads the new flag.
    UnshareLightData();
    m_LightData->m_DrawHalo = draw;
    SetupHalo();
}

void Light::SetFlare(Object* flare)
{
    UnshareLightData();
    m_LightData->m_Flare = flare;
    SetupFlare();
}

void Light::RemoveHaloAndFlare()
{
    if (m_HaloHandle != 0)
    {
        // The handle is cleared even when the manager is already gone, so a second call does
        // nothing.
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle, this);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}
