// The module interface registry: one process-wide slot per optional engine module (animation, physics, 2D
// physics, raycasts, audio, particles, text, immediate-mode GUI, realtime GI). A module stores its
// interface object when it registers and null when it unregisters; core code fetches the interface and
// skips the work when it is null. The slots of the modules the scripting layer also asks (animation, physics,
// 2D physics, audio, the immediate-mode GUI) live with those modules' interfaces.
#pragma once

#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Audio/Interface/IAudio.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
};

class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
};

namespace TextRendering
{
/// The text module; the player asks it to release its font data when every object is unloaded.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    virtual void UnloadFontData() = 0;
};
} // namespace TextRendering

class IRealtimeGI
{
public:
    virtual ~IRealtimeGI() = default;
    /// Sets the realtime GI emission of the system holding `renderer` (found by its instance ID); whether one
    /// was updated.
    virtual bool UpdateRendererEmission(Object& renderer, const ColorRGBA& color) = 0;
    /// A scene finished loading: its GI data is to be loaded.
    virtual void LoadSceneData(int32_t /*sceneHandle*/) {}
    /// The mapping changed: systems it no longer lists are dropped, new ones read below `dataFolder`.
    virtual void UpdateSystems(const char* /*dataFolder*/) {}
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);
IRealtimeGI* GetIRealtimeGI();
void SetIRealtimeGI(IRealtimeGI* module);
