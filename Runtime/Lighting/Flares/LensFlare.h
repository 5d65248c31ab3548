// LensFlare: the component that puts a Flare asset on screen at its game object (or, directional, infinitely
// far along its forward axis), through a slot of the FlareManager it holds while enabled.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Flare;

class LensFlare : public Behaviour
{
    QUARN_DECLARE_CLASS(LensFlare, Behaviour)

public:
    LensFlare(MemoryLabel label, ObjectCreationMode mode);
    ~LensFlare() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    /// Brightness and fade speed that are not finite numbers take their initial values (logged once).
    void CheckConsistency() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    /// Hands position, asset and settings to the manager's slot.
    void UpdateFlare();
    int GetFlareIndex() const { return m_FlareIndex; }

    void SetFlare(Flare* flare);
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    void SetBrightness(float brightness) { m_Brightness = brightness; }
    float GetBrightness() const { return m_Brightness; }
    void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }

    /// Registers the transform-changed handler.
    static void InitializeClass();

private:
    PPtr<Flare> m_Flare;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    BitField m_IgnoreLayers{6u};
    bool m_Directional = false;
    bool m_ReportedNonFinite = false;
    int m_FlareIndex = -1;
};
