// The module interface registry: one process-wide slot per optional engine module (animation, physics, 2D
// physics, raycasts, audio, particles, text, immediate-mode GUI, realtime GI). A module stores its
// interface object when it registers and null when it unregisters; core code fetches the interface and
// skips the work when it is null. The slots of the modules the scripting layer also asks (animation, physics,
// 2D physics, audio, the immediate-mode GUI) live with those modules' interfaces.
#pragma once

#include "Runtime/Animation/Core/IAnimation.h"
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Audio/Interface/IAudio.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Physics/Interface/IPhysics.h"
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
    /// The single ray cast against the 3D physics scene: true when a collider of a layer in `layerMask` is hit
    /// within `maxDistance` of `origin` along `direction` (a hit's details are not asked for).
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, uint32_t layerMask, float maxDistance)
    {
        (void)origin, (void)direction, (void)layerMask, (void)maxDistance;
        return false;
    }
    /// The particles' query: each ray (a particle's segment from `start` to `end` with its radius) longer than
    /// 0.000001 is cast against up to `maxShapes` colliders of `layerMask` overlapping the box around all rays
    /// (dynamic ones with `includeDynamic`, hits from inside them with `hitsFromInside`); the nearest hit of
    /// each goes to the next of `hits` (room for `rayCount`). The number written; 0 when `maxShapes` is not
    /// positive. Only temporary memory is used.
    virtual int32_t ParticleRaycasts(const CircleCastRequest2D* rays, int32_t rayCount, CircleCastResult2D* hits,
                                     uint32_t layerMask, bool includeDynamic, int32_t maxShapes, bool hitsFromInside)
    {
        (void)rays, (void)rayCount, (void)hits, (void)layerMask, (void)includeDynamic, (void)maxShapes,
            (void)hitsFromInside;
        return 0;
    }
};

class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    /// Finishes the frame's particle update jobs and applies their results.
    virtual void SyncJobs() {}
};

namespace TextRenderingPrivate
{
class Font;
struct CachedTextMesh;
} // namespace TextRenderingPrivate

namespace TextRendering
{
/// The text module: generated text meshes for the immediate-mode GUI and the player (which clears them when
/// every object is unloaded), and the character index at a width.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    /// The cached mesh of the text with the settings (no font: the built-in one), made when missing.
    virtual TextRenderingPrivate::CachedTextMesh* GetGeneratedTextMesh(
        const UTF16Char* text, size_t length, TextRenderingPrivate::Font* font, int32_t anchor, int32_t alignment,
        bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, float width, float tabSize,
        float lineSpacing, float roundingScale, int32_t fontStyle) = 0;
    /// Where the mesh's block goes in `rect` (y-down) for the mesh's anchor: the translation it is drawn with.
    virtual Vector2f GetTextOffset(const TextRenderingPrivate::CachedTextMesh& mesh, const Rectf& rect) = 0;
    virtual Vector2f GetCursorPosition(const TextRenderingPrivate::CachedTextMesh& mesh, const Rectf& rect,
                                       int32_t index) = 0;
    virtual int32_t GetCharacterIndexAtPosition(const TextRenderingPrivate::CachedTextMesh& mesh, const Rectf& rect,
                                                const Vector2f& point) = 0;
    virtual void ClearGeneratedTextMeshes() = 0;
    virtual int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const UTF16Char* text, size_t length,
                                             int32_t size, int32_t style, float width) = 0;
};
} // namespace TextRendering

class IRealtimeGI
{
public:
    virtual ~IRealtimeGI() = default;
    /// Slot 0: sets the realtime GI emission of the renderer's clusters in its system (the renderer found by its
    /// instance ID); whether one was updated.
    virtual bool SetRendererEmission(Object& renderer, const ColorRGBA& color) = 0;
    /// Slot 1: the renderer's system is to render its albedo again; whether it was queued.
    virtual bool RequestRendererAlbedoUpdate(int32_t /*rendererInstanceID*/) { return false; }
    /// Slot 2: a scene finished loading: its GI data is to be loaded.
    virtual void LoadSceneData(int32_t /*sceneHandle*/) {}
    /// Slot 3: the mapping changed: systems it no longer lists are dropped, new ones read below `dataFolder`.
    virtual void UpdateSystems(const char* /*dataFolder*/) {}
    /// Slot 4: every live system is to render its albedo again.
    virtual void RequestAllAlbedoUpdates() {}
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
