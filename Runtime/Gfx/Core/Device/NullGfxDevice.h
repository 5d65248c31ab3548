// NullGfxDevice: the device without a GPU. It accepts every operation, interns state objects like a real
// device and keeps matrices, viewport, scissor and render targets, so code that renders can run in tests,
// tools and the player without a GL context. It can stand in for any rendering API, can be made invalid (as
// a lost device is) and reports each presented frame's statistics to the shell's present callback.
#pragma once

#include "Runtime/Gfx/Core/Device/DeviceStateSet.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

class NullGfxDevice : public GfxThreadableDevice
{
public:
    // The renderer is only what the device reports; the behaviour is the same for each value.
    explicit NullGfxDevice(GfxDeviceRenderer renderer = kGfxRendererNone);
    ~NullGfxDevice() override;

    /// Makes the device invalid (lost) or valid again; while invalid, HandleInvalidState restores it only
    /// when `restorable`.
    void SetInvalidState(bool invalid, bool restorable);

    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;

    // The four create calls return records owned by this device's sets. Equal descriptors share a
    // record, so callers can compare states by pointer and must not delete them.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    // Stores the pointer without copying, so the record must outlive its use as the current state.
    // Null is accepted and reads back as null.
    void SetBlendState(const DeviceBlendState* state) override { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state) override { m_Raster = state; }
    void SetDepthState(const DeviceDepthState* state) override { m_Depth = state; }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    // Recorded in inherited state; the raster record in use is not changed by it.
    void SetInvertCulling(bool invert) override { m_InvertCulling = invert; }
    // Kept apart from the current raster state, so a forced mode does not alter the interned
    // record.
    void SetForceCullMode(int cullMode) override { m_ForceCullMode = cullMode; }
    void SetWireframe(bool wireframe) override { m_Wireframe = wireframe; }
    bool GetWireframe() const override { return m_Wireframe; }

    // Marks the world-view product stale; so does SetViewMatrix, but not SetProjectionMatrix,
    // since that product does not depend on the projection.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    // Also rebuilds the view-projection product, so call it after SetProjectionMatrix when both
    // change.
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // Not const, because it may recompute the cached product.
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    // The matrix exactly as the caller set it, without the flip that GetDeviceProjectionMatrix
    // includes.
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetOddNegativeScale(bool mirrored) override { m_OddNegativeScale = mirrored; }

    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    // Setting a rectangle also enables the scissor.
    void SetScissorRect(const RectInt& rect) override;
    // Leaves the rectangle in place, so GetScissorRect still returns the last one; test
    // IsScissorEnabled before relying on it.
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    // Texture bindings are dropped, not recorded, so nothing can be read back about them.
    void SetTextures(ShaderType, int, const GfxTextureParam*) override {}
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, float, bool,
                          TextureColorSpace, int) override
    {
    }
    void SetShaderProperties(const ShaderPropertySheet&) override {}
    void SetShadersMainThread(GpuProgram* const[], const GpuProgramParameters*[], const ShaderPropertySheet&) override
    {
    }
    void SetShadersThreadable(GpuProgram* const[], const GpuProgramParameters*[], const uint8_t* const[]) override {}
    // False for every shader type, because the shader setters above keep nothing.
    bool IsShaderActive(ShaderType) const override { return false; }
    /// Deletes the sub-program through the installed deleter.
    void DestroySubProgram(SubProgram* subProgram) override;

    // Copies the whole setup but not the surfaces, so the setup still points at the callers'
    // records. DeleteRenderSurface clears those pointers when a surface goes away.
    void SetRenderTargets(const RenderTargetSetup& setup) override { m_ActiveTargets = setup; }
    void ResolveMultisampleSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    // Gives an invalid handle for an index outside the bound colour surfaces, and also for a bound
    // slot that is null.
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return {m_ActiveTargets.depth}; }
    int GetActiveRenderTargetCount() const override { return m_ActiveTargets.colorCount; }
    // The plain base record is enough here, as this device adds no fields of its own.
    size_t GetRenderSurfaceRecordSize() const override { return sizeof(RenderSurfaceBase); }
    // Reporting success without making anything lets surface creation carry on as if storage
    // existed; the same holds for depth surfaces.
    bool CreateColorSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) override { return true; }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return true; }
    // Unbinds the surface from the active targets so they keep no pointer to it; the record itself
    // is not freed in this override.
    void DeleteRenderSurface(RenderSurfaceBase* surface) override;

    // The uploads ignore their data pointer, so the pixels are neither read nor kept.
    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                         TextureUsageMode, TextureColorSpace) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat,
                                TextureColorSpace) override
    {
    }
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                           TextureColorSpace) override
    {
    }
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}
    bool IsReadyToRender() const override { return true; }

    // The flag only follows the calls: a second BeginFrame without an EndFrame is accepted.
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    /// Hands the frame's statistics to the present callback.
    void PresentFramePlatform() override;
    // Only queries; HandleInvalidState is the call that can bring the device back.
    bool IsValidState() override { return !m_Invalid; }
    bool HandleInvalidState() override;
    void FlushCommands() override {}
    // There are no pixels to read, so this and ReadbackImage report failure and leave the caller's
    // output untouched.
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void CopyFramebufferToTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void ReloadResources() override {}
    // Null means no dynamic vertex buffer is available, so a caller has to check the result before
    // use.
    DynamicVBO* CreateDynamicVBO() override { return nullptr; }

    // These getters expose what was last set, which lets a test check state changes without any
    // drawing.
    const DeviceBlendState* GetCurrentBlendState() const { return m_Blend; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_Depth; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_Stencil; }
    const DeviceRasterState* GetCurrentRasterState() const { return m_Raster; }
    bool GetOddNegativeScale() const { return m_OddNegativeScale; }

private:
    // Each set pairs a descriptor type with its record type; the current-state pointers below
    // normally point into these sets.
    DeviceStateSet<GfxBlendState, DeviceBlendState> m_BlendStates;
    DeviceStateSet<GfxDepthState, DeviceDepthState> m_DepthStates;
    DeviceStateSet<GfxStencilState, DeviceStencilState> m_StencilStates;
    DeviceStateSet<GfxRasterState, DeviceRasterState> m_RasterStates;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    bool m_Invalid = false;
    // Read only while the device is invalid; it decides whether HandleInvalidState may clear
    // m_Invalid.
    bool m_Restorable = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    // Starts true so that the first GetWorldViewMatrix computes the product before returning it.
    bool m_WorldViewDirty = true;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    // Cache of view times world, current only while m_WorldViewDirty is false.
    Matrix4x4f m_WorldView;
    RectInt m_Viewport;
    RectInt m_Scissor;
    RenderTargetSetup m_ActiveTargets;
};

/// A null device (label GfxDevice) reporting `renderer`, not made global; destroy it with DestroyGfxDevice.
NullGfxDevice* CreateNullGfxDevice(GfxDeviceRenderer renderer = kGfxRendererNone);

// A declaration is enough for returning a reference; the source file includes the creation header.
struct GfxDeviceCreationServices;
/// Device creation that makes a null device for every rendering API (the player on machines without a GPU).
const GfxDeviceCreationServices& GetNullDeviceCreationServices();
