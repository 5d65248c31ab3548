// RenderSettings: the scene's fog, ambient lighting, skybox, halo and flare strengths, spot cookie and default
// reflection, turned into shader inputs (fog parameters and keywords, ambient colours and probe, the light
// attenuation and halo textures, the default reflection). Its class start-up makes the built-in textures.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/PPtr.h"

#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

class RenderSettings : public LevelGameManager
{
    QUARN_DECLARE_CLASS(RenderSettings, LevelGameManager)

public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    ~RenderSettings() override;

    static const char* GetTypeString() { return kClassName; }
    /// The ambient colours of new and reset settings.
    static constexpr ColorRGBA kDefaultAmbientSky{0.212f, 0.227f, 0.259f, 1.0f};
    static constexpr ColorRGBA kDefaultAmbientEquator{0.114f, 0.125f, 0.133f, 1.0f};
    static constexpr ColorRGBA kDefaultAmbientGround{0.047f, 0.043f, 0.035f, 1.0f};
    /// Version 6; the tolerant read upgrades older ambient and intensity data.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Applies the settings when `mode` is 0 and this is the scene's render settings.
    void AwakeAfterLoad(int32_t mode) override;
    /// Densities and strengths into 0..1, a resolution of at least 2, a fog end after its start, 1 to 5
    /// reflection bounces.
    void CheckConsistency() override;
    void Reset() override;

    /// Attenuation and halo textures, ambient probe, fog and the default reflection.
    void ApplySettings();
    /// The spot light cookie of the scene: its own texture, else the built-in soft disc.
    Texture2D* GetSpotCookie() const;
    /// The ambient colours of a camera pass.
    void SetupAmbient() const;
    /// The ambient colours and the fog values and keywords again, for a pass of the forward loop.
    void ApplyAmbientAndFog();
    /// Stores the fog flag and uploads the fog again.
    void SetFog(bool fog);
    /// 0 without fog, else 1 - exp(-(density x distance)^2).
    float GetFogDensityFactor(float distance) const;
    ColorRGBA GetAmbientSkyColor() const;
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbeInUse; }
    /// The fog mode last uploaded (0 when fog is off).
    int GetCurrentFogMode() const { return m_CurrentFogMode; }

    bool GetFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    int GetAmbientMode() const { return m_AmbientMode; }
    ColorRGBA GetAmbientSkyColorStored() const { return m_AmbientSkyColor; }
    ColorRGBA GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    ColorRGBA GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    int GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    int GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    Cubemap* GetCustomReflection() const;
    /// The sky box material; null without one.
    Quarn::Material* GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(Quarn::Material* material) { m_SkyboxMaterial = material; }
    /// The light named as the sun (its transform gives the sky's sun direction); when it does not resolve, the
    /// brightest directional light of the light list; null without either.
    Light* GetSun() const;
    /// The light named as the sun, without the fallback; null when it does not resolve.
    Light* GetNamedSun() const;
    void SetSun(Light* sun) { m_Sun = sun; }
    void SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }

    // Setters for code that builds a scene (the data builder).
    void SetAmbient(int mode, const ColorRGBA& sky, const ColorRGBA& equator, const ColorRGBA& ground);
    void SetCustomReflection(Cubemap* cubemap, int mode);
    void SetLinearFog(float start, float end) { m_LinearFogStart = start, m_LinearFogEnd = end; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    void SetReflectionBounces(int bounces) { m_ReflectionBounces = bounces; }
    void SetDefaultReflectionResolution(int resolution) { m_DefaultReflectionResolution = resolution; }

    /// Former field names; the reflection defaults.
    static void InitializeClass();
    /// Makes the built-in textures once the class records are in.
    static void PostInitializeClass();

private:
    void UpdateAmbientProbe();
    void UploadFog();

    bool m_Fog = false;
    ColorRGBA m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    int m_FogMode = 3;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBA m_AmbientSkyColor = kDefaultAmbientSky;
    ColorRGBA m_AmbientEquatorColor = kDefaultAmbientEquator;
    ColorRGBA m_AmbientGroundColor = kDefaultAmbientGround;
    float m_AmbientIntensity = 1.0f;
    int m_AmbientMode = 0;
    PPtr<Quarn::Material> m_SkyboxMaterial;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int m_DefaultReflectionMode = 0;
    int m_DefaultReflectionResolution = 128;
    int m_ReflectionBounces = 1;
    float m_ReflectionIntensity = 1.0f;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

    SphericalHarmonicsL2 m_AmbientProbeInUse;
    int m_CurrentFogMode = 0;
};

/// The active scene's render settings; null when it has none.
RenderSettings* GetRenderSettings();

/// Adds the lighting module's class records to the class driver's list.
void RegisterLightingClasses();
