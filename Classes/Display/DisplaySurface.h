// The per-display surface records the shell shares with the graphics back ends and native render plug-ins
// (plain memory, zero-filled, laid out in this order), and the request for a surface (re)creation.
#pragma once

#include <cstdint>

struct RenderSurfaceBase;
class GLLayer;
class GLContext;
class MetalLayer;
class MetalDevice;
class MetalCommandQueue;
class MetalDrawable;
class MetalTexture;

struct QuarnDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    RenderSurfaceBase* systemColorBuffer; ///< only when the engine renders off-screen
    RenderSurfaceBase* systemDepthBuffer; ///< unbacked companion of systemColorBuffer
    void* textureCache;
    void* textureCacheTexture;
    void* pixelBuffer;
    uint32_t targetWidth;
    uint32_t targetHeight;
    uint32_t systemWidth;
    uint32_t systemHeight;
    int32_t msaaSamples;
    int32_t useTextureCache;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t captureAllowed;
    int32_t api;
};

struct QuarnDisplaySurfaceGLES : QuarnDisplaySurfaceBase
{
    GLLayer* layer;
    GLContext* context;
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;
    uint32_t targetFramebuffer;
    uint32_t targetColorTexture;
    uint32_t msaaFramebuffer;
    uint32_t msaaColorRenderbuffer;
    RenderSurfaceBase* resolvedTargetBuffer;
    uint32_t depthRenderbuffer;
    uint32_t colorFormat;
    uint32_t depthFormat;
};

struct QuarnDisplaySurfaceMTL : QuarnDisplaySurfaceBase
{
    MetalLayer* layer;
    MetalDevice* device;
    MetalCommandQueue* commandQueue;
    MetalDrawable* drawable;
    MetalTexture* drawableTexture;
    MetalTexture* targetColorTexture;
    MetalTexture* targetAAColorTexture;
    MetalTexture* depthTexture;
    MetalTexture* stencilTexture;
    uint32_t colorPixelFormat;
    uint32_t reserved;
};

/// A request for a surface (re)creation. A render size of 0 or less means the system size.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t useTextureCache;
};
