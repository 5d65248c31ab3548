// The module interface registry: one process-wide slot per optional engine module (animation, physics, 2D
// physics, raycasts, audio, particles, text, immediate-mode GUI, realtime GI). A module stores its
// interface object when it registers and null when it unregisters; core code fetches the interface and
// skips the work when it is null.
#pragma once

class IAnimation
{
public:
    virtual ~IAnimation() = default;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
};

/// The audio module's calls made by the player: pause, the fixed and frame updates, quit and end of frame.
class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void EndOfFrame() = 0;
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

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
};

class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
