// GfxDeviceGLES: the device on OpenGL ES contexts. It owns the GL dispatch object, the map of native contexts
// with their framebuffer managers, interned state objects, a shadow of the fixed-function state, the vertex
// declarations, uniform-buffer shadows and the active GLSL program; every operation runs on the thread that
// owns the GL context. Render targets, pixel transfers, programs and draws are in the GfxDeviceGLES*.cpp files
// beside this one. Code above the device uses the GfxDevice interface; the helpers below it are for the GL
// back end's own parts (surfaces, blits, programs) and its tests.
#pragma once

#include <memory>

#include "Runtime/Gfx/Core/Device/DeviceStateSet.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/ConstantBufferSetGLES.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/DeviceStatesGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/MemoryBarrierTracker.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"

/// A device texture on GL: its name (0 until one is generated), the random-write stamp and target kind.
struct TextureRecordGLES
{
    GLuint name = 0;
    int64_t randomWriteStamp = 0;
    int32_t targetKind = kTexDim2D;
};

/// The random-write targets bound for the next draw or dispatch: textures and compute buffers by binding
/// index (0 none), and the highest index bound (-1 none).
struct RandomWriteTableGLES
{
    static constexpr int kCount = 8;
    TextureID textures[kCount] = {};
    int32_t computeBuffers[kCount] = {};
    int32_t highest = -1;
};

/// The device-side record of one texture unit.
struct TextureUnitGLES
{
    GLuint texture;
    int32_t samplerKind; ///< 0-3 one of the shared sampler objects, 4 none
    int32_t targetKind;
};

class GlslGpuProgramGLES;
class GpuProgramParameters;
class VertexDeclarationCacheGLES;

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    void InvalidateState() override;
    int GetDeviceLevel() const override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetInvertCulling(bool invert) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetOddNegativeScale(bool mirrored) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    /// Generates the GL name on first use and sets filter, wrap, anisotropy, bias and comparison on it.
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                          TextureColorSpace colorSpace, int compareMode) override;
    /// Writes the sheet's values for the active program's parameters and applies them.
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(GpuProgram* const[], const GpuProgramParameters*[], const ShaderPropertySheet&) override
    {
    }
    /// Only the vertex entries are read: a GLSL program holds every stage.
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* params[],
                              const uint8_t* const buffers[]) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetConstantBufferInfo(int id, int size) override;

    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    /// One declaration per distinct 32-byte layout.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawFromBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         const VertexChannelMap& channelMap) override;
    /// A draw whose program makes its own vertices.
    void DrawWithoutBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    /// Destroys the sub-program (and so its GPU program) and frees it.
    void DestroySubProgram(SubProgram* subProgram) override;

    /// Requests the setup (nothing when it equals the requested and active ones); it is bound by the next
    /// draw, clear or readback. A setup of nothing stands for the back buffer.
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    /// Resolves a multisampled colour renderbuffer into a colour texture of the same size.
    void ResolveMultisampleSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    /// Copies the current target's depth into the depth surface's texture (the colour surface is not used);
    /// nothing for a surface without a texture.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t GetRenderSurfaceRecordSize() const override;
    /// Texture (when the surface has a texture ID) or renderbuffer storage of the format's row.
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    /// Depth format 0 makes no storage (the record stays a placeholder).
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    /// Drops the framebuffer objects using the surface (falling back to the back buffer when it was
    /// requested) and its GL storage; the shell's own names are only forgotten.
    void DeleteRenderSurface(RenderSurfaceBase* surface) override;
    /// Copies the records into the base's and the context's default setup, which becomes requested.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    /// Uploads every level; data shorter than the levels need is refused (logged) before the first upload.
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    /// Six faces `faceDataSize` bytes apart, each with its levels.
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    bool IsReadyToRender() const override { return true; }

    /// Starts a frame on the back buffer, whose old colour and depth contents are not needed.
    void BeginFrame() override;
    /// Ends the frame (dropping the bound depth and stencil when the capabilities ask for it) and ages the
    /// buffer pool by one frame.
    void EndFrame() override;
    /// Hands the frame statistics to the shell, whose present callback shows the frame.
    void PresentFramePlatform() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override;
    void FlushCommands() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    /// Reads a rectangle of the context's default framebuffer as 8-bit RGBA; false for an empty or negative
    /// rectangle or a null buffer.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    /// Reads a rectangle of the current target into the image at (destX, destY); false (logged) for a format it
    /// cannot hold or a rectangle outside the image.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    /// Copies a region of the current target's colour into the surface's texture at (0, 0); a multisampled
    /// target is resolved straight into the texture for a whole copy, else through a temporary surface.
    void CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle second, int x, int y,
                                  int width, int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;
    /// The GL context was lost: pooled buffers and framebuffer objects are forgotten, the dynamic VBO is
    /// made again and the state is reset.
    void ReloadResources() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    int SetCurrentDisplay(int) override { return 0; }
    /// Debug labels of the texture's GL name, and of a surface's texture or renderbuffer.
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    /// The debug label of the buffer's current GL buffer.
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    /// The debug label of a GLSL program's GL program, when it has one.
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    /// A streaming dynamic VBO with 1 MiB of vertices and 64 KiB of indices when buffers can be mapped, else
    /// one that sizes its buffers per chunk.
    DynamicVBO* CreateDynamicVBO() override;
    /// The dynamic VBO learns of the new frame (its chunks are bound to it).
    void AdvanceDynamicVBOFrame(int frameIndex) override;

    // 201-203
    /// Creates the master context for the level, initialises the dispatch (entry points, caps, enum tables)
    /// and the default states. False (logged) when there is no GL context or no GL library.
    virtual bool Init(int level);
    virtual GLuint GetCurrentFramebufferID() const;
    virtual void SetOptionalCapEnabled(bool enable);

    // Helpers on the GL state cache.
    /// Binds a program through the current dispatch and marks the built-in matrices due.
    void BindProgram(GLuint program, bool usesPatches, int patchVertices);
    /// Binds a texture on a unit with one of the shared sampler objects (kinds 0-3) or none (4).
    void BindTextureWithSampler(GLuint texture, int dimension, int unit, int samplerKind);
    /// Forgets the device-side texture units and state records; with `invalidateDispatch` also resets the GL
    /// context through the dispatch. The default state records become current.
    void ResetDeviceState(bool invalidateDispatch);
    /// Clears colour, depth and stencil (as asked) with writes enabled for them.
    void ClearWithWriteMasks(bool color, bool depth, bool stencil, const float colorValue[4], float depthValue,
                             int stencilValue);

    // Render targets.
    /// Uploads the active program's built-in matrices that changed since their last upload: all of them for
    /// another program, else those the world, view or projection matrix that changed enters.
    void UploadBuiltinMatrices();
    /// Forgets the last upload when it went to `program` (which goes away, and whose address may come back).
    void ForgetBuiltinMatrixUpload(const GpuProgram* program);
    /// The current context's framebuffer manager; null before a context is current.
    FramebufferManagerGLES* GetFramebufferManager() const;
    /// Binds the requested setup when it is not bound yet.
    void ApplyPendingTargets();
    /// SetRenderTargets, then ApplyPendingTargets.
    void BindTargets(const RenderTargetSetup& setup);
    /// The framebuffer of the requested setup.
    GLuint CurrentTargetFramebuffer() const;
    /// Makes the context current on this thread the device's active one when it is not (a display's own
    /// context made current by the shell for its frame).
    void UseCurrentContext();
    /// Deletes a framebuffer, unbinding it first where the cache has it bound.
    void DeleteFramebuffer(GLuint framebuffer);
    /// Deletes a texture by its GL name (one the shell made): the texture units holding it forget it first,
    /// so a texture GL later gives the same name is bound again.
    void DeleteTextureName(GLuint texture);
    /// Deletes a renderbuffer by its GL name (one the shell made) with the framebuffer objects built on it
    /// (those of other contexts when they are next current), so none renders into the deleted storage when GL
    /// gives its name to a new renderbuffer.
    void DeleteRenderbufferName(GLuint renderbuffer);

    // Memory barriers after random-write passes.
    /// Issues the barrier of `type` now when a resource written at `stamp` has not had it since.
    void RequireBarrier(int64_t stamp, MemoryBarrierType type);
    /// Issues the pending barriers the next draw may issue.
    void IssuePendingBarriers();
    /// The random-write stamp of the texture, 0 when it was never written by a random-write pass.
    int64_t TextureWriteStamp(TextureID texture) const;
    MemoryBarrierTracker& GetBarriers() { return m_Barriers; }
    RandomWriteTableGLES& GetRandomWriteTable() { return m_RandomWrites; }

    GLDispatchGLES& GetDispatch() { return m_Dispatch; }
    ConstantBufferSetGLES& GetConstantBuffers() { return m_ConstantBuffers; }
    GlslGpuProgramGLES* GetActiveGlslProgram() const { return m_ActiveGlslProgram; }
    GLContextMapGLES* GetContextMap() { return m_Contexts.get(); }
    uint32_t GetStateDirtyMask() const { return m_DirtyMask; }
    const TextureUnitGLES& GetTextureUnit(int unit) const { return m_Units[unit]; }
    const DeviceBlendStateGLES* GetCurrentBlendState() const { return m_CurrentBlend; }
    const DeviceDepthStateGLES* GetCurrentDepthState() const { return m_CurrentDepth; }
    const DeviceStencilStateGLES* GetCurrentStencilState() const { return m_CurrentStencil; }
    const DeviceRasterStateGLES* GetCurrentRasterState() const { return m_CurrentRaster; }

    /// Uploads the levels (and faces) of a texture; the bytes uploaded, 0 when refused.
    size_t UploadTextureLevels(TextureID texture, int targetKind, const uint8_t* data, size_t dataSize,
                               size_t faceStride, int width, int height, int depth, TextureFormat format,
                               int mipCount);
    /// The format texture data of `format` is uploaded in: compressed formats the device cannot sample
    /// decompress to 8-bit RGBA; alpha-first, 4-bit ARGB and BGR orders convert to what GL takes.
    TextureFormat GetUploadFormat(TextureFormat format) const;
    /// The texture's record, its GL name generated (with this target kind) when it has none.
    TextureRecordGLES* TextureRecordWithName(TextureID texture, int targetKind);

private:
    /// One glFinish per frame before the first texture upload, when the capabilities ask for it.
    void FinishOnceBeforeUpload();
    /// Blits a colour region of `source` to (0, 0) of `destination` through their framebuffers.
    bool BlitColor(RenderSurfaceBase* source, RenderSurfaceBase* destination, int x, int y, int width, int height);
    /// A single-sampled texture surface holding the resolved pixels of a multisampled one; null (logged by the
    /// storage) when it cannot be made. ReleaseResolvedCopy deletes it.
    RenderSurfaceBase* CreateResolvedCopy(RenderSurfaceBase* source);
    /// Whether `source` is read through a resolved copy: multisampled (a back buffer as GL reports it), or,
    /// for a copy into `destination`, exactly one of the two a float or half-float format.
    bool NeedsResolveBeforeCopy(const RenderSurfaceBase* source, const RenderSurfaceBase* destination);
    void ReleaseResolvedCopy(RenderSurfaceBase* copy);
    /// Copies a region of `source` to (0, 0) of the destination's texture: drawn with the blitter from a
    /// texture, else copied, blitted or read back as the two formats allow.
    void CopyIntoTexture(RenderSurfaceBase* source, RenderSurfaceBase* destination, int x, int y, int width,
                         int height);
    void EnsureSurfaceTexture(RenderSurfaceBase* surface);
    bool CreateSurfaceStorage(RenderSurfaceBase* surface);
    void ApplyBlendState(const DeviceBlendStateGLES* state);
    void ApplyDepthState(const DeviceDepthStateGLES* state);
    void ApplyRasterState(const DeviceRasterStateGLES* state);
    void ApplySRGBWrite();
    void ApplyFrontFace();
    void CreateDefaultStates();
    TextureRecordGLES* FindOrCreateTextureRecord(TextureID texture);

    GLDispatchGLES m_Dispatch;
    ConstantBufferSetGLES m_ConstantBuffers{m_Dispatch};
    std::unique_ptr<VertexDeclarationCacheGLES> m_VertexDeclarations;
    GlslGpuProgramGLES* m_ActiveGlslProgram = nullptr;
    const GpuProgramParameters* m_ActiveParams = nullptr;
    dynamic_array<uint8_t> m_ScratchValues;
    std::unique_ptr<GLContextMapGLES> m_Contexts;
    DeviceStateSet<GfxBlendState, DeviceBlendStateGLES> m_BlendStates;
    DeviceStateSet<GfxDepthState, DeviceDepthStateGLES> m_DepthStates;
    DeviceStateSet<GfxStencilState, DeviceStencilStateGLES> m_StencilStates;
    DeviceStateSet<GfxRasterState, DeviceRasterStateGLES> m_RasterStates;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    uint32_t m_DirtyMask = 7;
    /// What the built-in matrices were last uploaded for; kept apart from the dirty mask, which the
    /// world-view getter clears.
    struct BuiltinMatrixUpload
    {
        const GlslGpuProgramGLES* program = nullptr;
        const GpuProgramParameters* params = nullptr;
        Matrix4x4f world;
        Matrix4x4f view;
        Matrix4x4f projection;
    };
    BuiltinMatrixUpload m_LastMatrixUpload;

    RandomWriteTableGLES m_RandomWrites;
    MemoryBarrierTracker m_Barriers;

    TextureUnitGLES m_Units[kGLMaxTextureUnits];
    int m_ActiveUnit = -1;
    int m_UnitsInUse = 0;
    GLuint m_SharedSamplers[4] = {};

    GLuint m_ActiveProgram = 0;
    const DeviceBlendStateGLES* m_CurrentBlend = nullptr;
    const DeviceDepthStateGLES* m_CurrentDepth = nullptr;
    const DeviceStencilStateGLES* m_CurrentStencil = nullptr;
    const DeviceRasterStateGLES* m_CurrentRaster = nullptr;
    const DeviceDepthStateGLES* m_NoDepthState = nullptr;
    const DeviceBlendStateGLES* m_WriteNothingBlend = nullptr;
    const DeviceBlendStateGLES* m_DefaultBlend = nullptr;
    const DeviceStencilStateGLES* m_DefaultStencil = nullptr;
    const DeviceRasterStateGLES* m_DefaultRaster = nullptr;
    /// The raster record last asked for, before depth bias and forced culling were folded in.
    const DeviceRasterStateGLES* m_RequestedRaster = nullptr;

    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_DeviceStencilRef = -1;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    bool m_SRGBWriteRequested = false;
    int m_SRGBWriteApplied = -1;
    int m_TargetIsLinear = -1;
    bool m_FinishBeforeUploadArmed = true;
    bool m_TopologyMismatchLogged = false;
    bool m_Initialized = false;
};

/// Converts `slices` images of width x height from one uncompressed format into another.
void ConvertTextureImage(TextureFormat sourceFormat, TextureFormat destinationFormat, int width, int height,
                         int slices, const uint8_t* source, uint8_t* destination);

/// The real device when it is the GL device, else null.
GfxDeviceGLES* GetRealGfxDeviceGLES();

/// The GL device at `level` (4: the selected rendering API minus 1 when that is 2 to 5), made with label
/// GfxDevice and initialised; null (nothing kept) when initialisation fails.
GfxDeviceGLES* CreateGfxDeviceGLES(int level);
