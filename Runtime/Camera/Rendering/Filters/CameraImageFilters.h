// ImageFilters: a camera's post-processing chain. Filters (behaviours with an image callback) are kept in two
// lists ordered by their place among their game object's components: those that run after the opaque objects
// and those that run after everything. A chain renders each filter from the previous result into the next,
// through intermediate temporaries ("ImageEffects Temp"), the last one into the camera's target.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Interface/ImageFilters.h"

class RenderTexture;

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    /// Into the opaque list or the other one, after the last filter whose behaviour is not placed after it.
    void AddImageFilter(const ImageFilter& filter);
    /// Every record of the filter's behaviour and callback, from both lists.
    void RemoveImageFilter(const ImageFilter& filter);
    /// Acquires the two temporaries a camera renders into (none when nothing needs them).
    void Prepare(bool needsIntermediate, bool hdr, int antiAliasing);
    /// Runs the opaque chain or the final one into `destination` (null: the back buffer).
    void Render(RenderTexture* destination, bool needsIntermediate, bool opaquePass, bool straightToBackBuffer,
                bool hdr);
    /// What the camera renders into before the chain runs.
    RenderTexture* GetSourceFor(bool needsIntermediate, bool straightToBackBuffer) const;
    RenderTexture* GetFirstTemporary() const { return m_First; }
    RenderTexture* GetCurrentOutput() const { return m_Output; }
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_Opaque; }
    const std::vector<ImageFilter>& GetFilters() const { return m_Filters; }

private:
    void ReleaseTemporary(RenderTexture*& texture);

    std::vector<ImageFilter> m_Opaque;
    std::vector<ImageFilter> m_Filters;
    RenderTexture* m_First = nullptr;
    RenderTexture* m_Second = nullptr;
    RenderTexture* m_Output = nullptr;
};

/// While a filter runs and `destination` is its chain's final destination of the current source's size, binds it
/// with the source's depth surface; false (nothing bound) otherwise.
bool BindImageFilterDestination(RenderTexture* destination, int mipLevel, uint32_t flags);
/// A camera-sized temporary for the chain: a depth buffer when asked, the device's default (HDR) format.
RenderTexture* GetImageFilterTemp(bool withDepth, bool hdr, int antiAliasing);
