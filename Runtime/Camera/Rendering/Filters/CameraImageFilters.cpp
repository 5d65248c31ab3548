/*
 * Runs a camera's image filters as a chain in which each filter reads the previous one's output.
 * Filters register into an opaque or a final list, Prepare acquires the two textures the camera
 * draws into, and Render walks one list, alternating between two textures until the last filter
 * writes the destination. The opaque pass must come before the final pass, which reads what it
 * left and then releases both textures. The running chain is held in a global, so that
 * BindImageFilterDestination can give the final destination the scene's depth while a filter is
 * drawing.
 */
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"

#include <algorithm>

#include "Runtime/Camera/Rendering/Filters/GraphicsBlit.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Textures/RenderTexture.h"

namespace camerafilters
{
/// The chain being run; saved and restored around each chain, so a filter may render another camera.
struct ChainState
{
    // True only around a filter's step; outside it neither StepDepth nor
    // BindImageFilterDestination swaps in another depth.
    bool inFilter = false;
    // Moves on to each step's output, so the size comparison in StepDepth is against what the
    // filter really reads.
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = nullptr;
    /// The depth surface the final destination is bound with while a filter writes it (the source's, when the
    /// two match in size); null: its own.
    RenderSurfaceBase* finalDepth = nullptr;
};
ChainState gChain;

/// The depth surface a step's destination is used with: a texture that is the chain's final destination and has
/// the size of the current source takes the source's depth, so a filter drawing into it tests against the scene.
RenderSurfaceBase* StepDepth(RenderTexture* step)
{
    if (step == nullptr)
        return nullptr;
    RenderTexture* source = gChain.source;
    // The sizes must match because the colour and depth are bound together: a 960x540 destination
    // for a 1920x1080 source keeps its own depth.
    if (gChain.inFilter && step == gChain.finalDestination && source != nullptr &&
        step->GetWidth() == source->GetWidth() && step->GetHeight() == source->GetHeight() &&
        source->GetDepthSurface().object != nullptr)
        return source->GetDepthSurface().object;
    return step->GetDepthSurface().object;
}

// A null behaviour, or one without an owner, gets -1 and so sorts ahead of attached ones.
int BehaviourPosition(const Behaviour* behaviour)
{
    if (behaviour == nullptr)
        return -1;
    const Quarn::GameObject* owner = behaviour->GetGameObjectPtr();
    return owner != nullptr ? owner->GetComponentIndex(behaviour) : -1;
}

bool ChainsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextures && caps.npotRenderTextureSupport > 0;
}

void Give(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture);
}

/// Binding a step's destination with `depthSurface`: their old contents are not needed, unless the depth is the
/// source's own.
void DiscardStepDestination(RenderTexture* destination, RenderSurfaceBase* depthSurface, RenderTexture* source)
{
    if (destination == nullptr || !destination->Create() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color = destination->GetColorSurface();
    if (color.object != nullptr && color.object->backBuffer == 0)
        device.DiscardContents(color);
    RenderSurfaceHandle depth;
    depth.object = depthSurface;
    // Discarding the source's depth would lose the scene depth that the filter and later drawing
    // test against.
    const bool sourceDepth = source != nullptr && depth.object == source->GetDepthSurface().object;
    if (depth.object != nullptr && depth.object->backBuffer == 0 && !sourceDepth)
        device.DiscardContents(depth);
}

/// After a chain into a texture, what is drawn next keeps testing against the scene's depth: the chain's
/// source depth goes under the active colour surface when the two match in size and samples.
void KeepSceneDepth(RenderTexture* chainSource)
{
    if (chainSource == nullptr || !IsGfxDeviceCreated())
        return;
    RenderSurfaceBase* sceneDepth = chainSource->GetDepthSurface().object;
    if (sceneDepth == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
    const RenderSurfaceBase* depth = device.GetActiveRenderDepthSurface().object;
    // There is nothing to do when the scene's depth is already bound, and nothing to pair it with
    // when no colour surface is active.
    if (color == nullptr || depth == nullptr || depth == sceneDepth)
        return;
    if (depth->width != sceneDepth->width || depth->height != sceneDepth->height ||
        depth->samples != sceneDepth->samples)
        return;
    RenderTexture* owner = RenderTexture::GetActive(0);
    RenderSurfaceBase* colors[1] = {color};
    RenderTexture* owners[1] = {owner};
    // The colour surface and its owner are bound again unchanged; only the depth under them is
    // replaced.
    RenderTexture::SetActiveSurfaces(1, colors, sceneDepth, owners, 0, -1, 0);
}
} // namespace camerafilters

bool BindImageFilterDestination(RenderTexture* destination, int mipLevel, uint32_t flags)
{
    using namespace camerafilters;
    // These early returns leave the active surfaces as they were. When the chosen depth is the
    // destination's own, no special binding is needed.
    if (!gChain.inFilter || destination == nullptr || destination != gChain.finalDestination ||
        gChain.finalDepth == nullptr || gChain.finalDepth == destination->GetDepthSurface().object)
        return false;
    if (!destination->Create())
        return false;
    RenderSurfaceBase* colors[1] = {destination->GetColorSurface().object};
    RenderTexture* owners[1] = {destination};
    return RenderTexture::SetActiveSurfaces(1, colors, gChain.finalDepth, owners, mipLevel, -1, flags);
}

// The caller owns the result and has to give it back to the pool. It is null when there is no
// pool, no device or the pool supplies nothing.
RenderTexture* GetImageFilterTemp(bool withDepth, bool hdr, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || !IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    RenderTexture* texture = pool->Acquire(0, 0, withDepth ? 24 : 0, format, 0, 0, antiAliasing);
    if (texture != nullptr)
    {
        texture->SetTexelSizeFlip(true);
        texture->SetName("ImageEffects Temp");
    }
    return texture;
}

ImageFilters::~ImageFilters()
{
    ReleaseTemporary(m_First);
    ReleaseTemporary(m_Second);
}

// The pointer is taken by reference and cleared, so releasing the same member twice does nothing
// the second time.
void ImageFilters::ReleaseTemporary(RenderTexture*& texture)
{
    camerafilters::Give(texture);
    texture = nullptr;
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.opaque ? m_Opaque : m_Filters;
    const int position = camerafilters::BehaviourPosition(filter.behaviour);
    auto at = list.end();
    // Walking back from the end keeps the list in component order, with equals in the order they
    // were added: into positions 1, 3, 3 a new 3 goes last and a 2 goes after the 1. Positions are
    // compared only on insertion; the list is not sorted again later.
    while (at != list.begin() && camerafilters::BehaviourPosition((at - 1)->behaviour) > position)
        --at;
    list.insert(at, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    // The flags are not compared, so the filter goes from both lists, along with any duplicates of
    // it.
    auto same = [&](const ImageFilter& f) { return f.behaviour == filter.behaviour && f.callback == filter.callback; };
    m_Opaque.erase(std::remove_if(m_Opaque.begin(), m_Opaque.end(), same), m_Opaque.end());
    m_Filters.erase(std::remove_if(m_Filters.begin(), m_Filters.end(), same), m_Filters.end());
}

void ImageFilters::Prepare(bool needsIntermediate, bool hdr, int antiAliasing)
{
    if (m_Opaque.empty() && m_Filters.empty() && !needsIntermediate)
        return;
    if (!camerafilters::ChainsSupported())
    {
        LogMessageOnce("can't use image filters (npot-RT are not supported or RT are disabled completely)",
                       kLogModeError, 0);
        return;
    }
    // The second texture receives the opaque chain's result, so one opaque filter that turns the
    // image to LDR is enough to make it LDR.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_Opaque)
        if (filter.transformsToLDR)
            secondHDR = false;
    // Textures left from an earlier Prepare go back first, since the assignments below would lose
    // them.
    ReleaseTemporary(m_First);
    ReleaseTemporary(m_Second);
    m_First = GetImageFilterTemp(true, hdr, antiAliasing);
    m_Second = GetImageFilterTemp(false, secondHDR, antiAliasing);
}

RenderTexture* ImageFilters::GetSourceFor(bool needsIntermediate, bool straightToBackBuffer) const
{
    // The second texture is the source exactly when the opaque pass wrote its result there. This
    // condition mirrors the choice of final destination in Render, and the two must change
    // together.
    if (m_Opaque.empty() || (m_Filters.empty() && !needsIntermediate) || (!needsIntermediate && straightToBackBuffer))
        return m_First;
    return m_Second;
}

void ImageFilters::Render(RenderTexture* destination, bool needsIntermediate, bool opaquePass,
                          bool straightToBackBuffer, bool hdr)
{
    using namespace camerafilters;
    if (!ChainsSupported())
        return;
    // This stays the output when no filter runs and nothing is copied.
    m_Output = RenderTexture::GetActive(0);
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = destination;
    if (opaquePass)
    {
        source = m_First;
        if (needsIntermediate || (!straightToBackBuffer && !m_Filters.empty()))
            finalDestination = m_Second;
    }
    else
        source = GetSourceFor(needsIntermediate, straightToBackBuffer);

    // A filter may render another camera, whose own chain overwrites the global; the copy is put
    // back at the end.
    const ChainState saved = gChain;
    RenderTexture* const chainSource = source;
    gChain = ChainState{false, source, finalDestination, nullptr};
    // The list is copied because a callback may add or remove filters, which would invalidate
    // references into the member vector.
    const std::vector<ImageFilter> list = opaquePass ? m_Opaque : m_Filters;
    // The texture the next intermediate step writes. With three filters, the first goes from
    // m_First to a temporary, the second from there back into m_First, and the third from m_First
    // to the final destination.
    RenderTexture* spare = nullptr;
    bool chainHDR = hdr;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ImageFilter& filter = list[i];
        RenderTexture* step = finalDestination;
        if (i + 1 < list.size())
        {
            if (filter.transformsToLDR && chainHDR)
            {
                // From here on the chain carries LDR, so the waiting target is exchanged for an
                // LDR one. If it was m_First or m_Second, that member takes over the new texture;
                // otherwise the old one would be released a second time later.
                RenderTexture* ldr = GetImageFilterTemp(false, false, 1);
                if (spare != nullptr && spare != m_First && spare != m_Second)
                    Give(spare);
                else if (spare == m_First && spare != nullptr)
                    Give(m_First), m_First = ldr;
                else if (spare == m_Second && spare != nullptr)
                    Give(m_Second), m_Second = ldr;
                spare = ldr;
                chainHDR = false;
            }
            if (spare == nullptr)
                spare = GetImageFilterTemp(false, chainHDR, 1);
            step = spare;
        }
        // Must be set before StepDepth is called, which substitutes the source's depth only while
        // this is true.
        gChain.inFilter = true;
        if (step != nullptr && !step->Create())
        {
            gChain.inFilter = false;
            // Source and spare are unchanged, so the next filter reads the same image.
            continue; // a destination that cannot be made skips the filter
        }
        // Only the last step writes the final destination, so intermediate steps leave this null
        // and bind normally.
        gChain.finalDepth = step == finalDestination ? StepDepth(step) : nullptr;
        DiscardStepDestination(step, StepDepth(step), source);
        if (filter.callback != nullptr)
            filter.callback(filter.behaviour, source, step);
        gChain.inFilter = false;
        gChain.finalDepth = nullptr;
        // The image just read is not kept as a target once the chain is LDR. Clearing the source
        // leaves the spare null as well, and the next intermediate step then acquires a texture in
        // the LDR format.
        if (hdr && filter.transformsToLDR && !chainHDR && source != nullptr && source != m_First &&
            source != m_Second && source != step)
        {
            Give(source);
            source = nullptr;
        }
        if (source != nullptr)
            source->SetTexelSizeFlip(true);
        // The two textures trade roles: the output just written becomes the source and the one
        // just read becomes the next target.
        RenderTexture* previous = source;
        source = step;
        spare = previous;
        gChain.source = source;
    }
    bool copied = false;
    // The camera drew into an intermediate texture but no filter will carry it on, so it is copied
    // to the destination.
    if (needsIntermediate && !opaquePass && list.empty())
    {
        BlitCopy(source, destination);
        copied = true;
    }
    if (!list.empty() && finalDestination != nullptr)
        KeepSceneDepth(chainSource);
    if (!list.empty() || copied)
        m_Output = finalDestination;
    // After a completed last step the source is the final destination and stays. It is a loose
    // temporary only when that step was skipped.
    if (source != nullptr && source != m_First && source != m_Second && source != finalDestination)
        Give(source);
    if (spare != nullptr && spare != m_First && spare != m_Second && spare != finalDestination)
        Give(spare);
    // The opaque pass keeps both textures, because the final pass still reads one of them.
    if (!opaquePass)
    {
        // The second texture is about to go back to the pool, so the output must stop naming it;
        // the check has to precede the release, which clears m_Second.
        if (m_Output == m_Second)
            m_Output = nullptr;
        ReleaseTemporary(m_First);
        ReleaseTemporary(m_Second);
    }
    gChain = saved;
}
