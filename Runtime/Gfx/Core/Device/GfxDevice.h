// GfxDevice: the one interface every rendering subsystem talks to the graphics hardware through, with the
// state its base keeps itself (built-in shader values, statistics, frame and mode flags, back-buffer records).
// The order of the virtual operations is fixed: the client, the command stream and every back end follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStats.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"

class AsyncBufferJobState;
struct AsyncDynamicVBOChunk;
class VersionedHandleList;
class GfxBuffer;
class VertexBuffer;

/// What the device layer asks of the texture subsystem when a lost GL context comes back: every texture
/// uploaded again, every render texture made again on its next use. Installed by the subsystem that owns
/// them; a null entry does nothing.
struct GfxDeviceReloadHooks
{
    void (*reloadTextures)() = nullptr;
    void (*reloadRenderTextures)() = nullptr;
};
void SetGfxDeviceReloadHooks(const GfxDeviceReloadHooks* hooks);

class ImmediateModeContext;

class GfxDevice
{
public:
    GfxDevice();
    // 0, 1
    virtual ~GfxDevice();

    // 2-9: device state, level, clear.
    /// Forgets all cached state so the next Set* call reaches the hardware.
    virtual void InvalidateState();
    virtual void BeforePluginEvent();
    virtual void AfterPluginEvent();
    /// API level the device was created at; 0 on the base.
    virtual int GetDeviceLevel() const;
    virtual void SetIntegerOption(int value);
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    /// Flips the projection vertically; when the flag changes, _ProjectionParams.x becomes -1 (inverting) or
    /// +1 and the y scale and translation of the stored device projection change sign.
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier();

    // 10-24: state objects and fixed-function switches.
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    /// The stencil reference of a pass that sets no stencil state.
    virtual void SetStencilReference(int stencilRef);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetInvertCulling(bool invert) = 0;
    virtual void SetForceCullMode(int cullMode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // 25-36: matrices.
    /// SetWorldMatrix, then SetOddNegativeScale with bit 2 of the transform type.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& world, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    /// Converts a projection to the device's conventions in place: unchanged with OpenGL texture coordinates;
    /// otherwise row 1 negated when `invertY`, then row 2 := 0.5 row 2 + 0.5 row 3 (depth 0..1).
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLTextureCoords,
                                                 bool invertY) const;
    /// _LODFade := (fade, min(floor(fade x 16), 15) / 16, 0, 0).
    virtual void SetLODFade(float fade);
    virtual void SetOddNegativeScale(bool mirrored) = 0;

    // 37-42: viewport and scissor.
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // 43-52: textures, shader properties, programs.
    virtual void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                  TextureColorSpace colorSpace, int compareMode) = 0;
    virtual void SetShaderProperties(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties);
    virtual GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& source,
                                         CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* params[],
                                      const ShaderPropertySheet& properties) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void SetConstantBufferInfo(int id, int size);

    // 53-60: buffers and draws from buffers.
    virtual IndexBuffer* CreateIndexBuffer();
    virtual VertexBuffer* CreateVertexBuffer();
    virtual void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                              const void* data, uint32_t flags);
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size);
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten);
    virtual void DeleteBuffer(GfxBuffer* buffer);
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels);
    virtual void DrawFromBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 const VertexChannelMap& channelMap);

    // 61-64: asynchronous recording jobs.
    virtual void ExecuteAsync(GfxDeviceAsyncCommand::Func callback, GfxDeviceAsyncCommand::Arg* const args[],
                              int count);
    /// Jobs writing into one shared chunk of the dynamic VBO (`flags`: its topology); the chunk is released when
    /// the first argument's handle is waited on or the frame's jobs end (GetAsyncDynamicVBOChunk until then).
    virtual void ExecuteAsyncWithDynamicVBO(GfxDeviceAsyncCommand::Func callback,
                                            GfxDeviceAsyncCommand::Arg* const args[], int count, int flags,
                                            JobFence* fence);
    virtual void WaitOnAsyncHandle(uint32_t handle);
    virtual void EndAsyncFrame();

    // 65-73: statistics of batches and draws, release of shared data.
    /// One static batch: calls + 1, objects, primitives, vertices.
    virtual void AddBatchStats(int primitives, int vertices, int objects);
    virtual void BeginDynamicBatching(const VertexChannelMap& channelMap, uint32_t channels, uint32_t stride,
                                      void* reserved, size_t maxVertices, size_t maxIndices,
                                      GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
    virtual void EndDynamicBatching(int transformType);
    /// One draw: calls + 1, objects, primitives, vertices.
    virtual void AddDrawStats(int primitives, int vertices, int objects);
    virtual void AddSetPassStats();
    /// Drops one reference of a mesh's shared data (label VertexData).
    virtual void ReleaseSharedMeshData(ThreadSharedObject* data);
    /// Drops one reference of a texture's shared data (label Texture).
    virtual void ReleaseSharedTextureData(ThreadSharedObject* data);
    /// Drops one reference of an asynchronous command argument (label TempJobAlloc).
    virtual void ReleaseAsyncCommandArg(ThreadSharedObject* argument);

    // 74-77: GPU skinning.
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer();
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer);
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int count);
    virtual void SkinOnGPU(const VertexStreamSource& source, uint32_t sourceChannels, GPUSkinPoseBuffer* poses,
                           GfxBuffer* destination, int vertexCount, int bonesPerVertex);

    // 78-103: render targets and surfaces.
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    /// A colour surface record with its platform object; when that cannot be made the record is flagged
    /// kSurfaceCreateFailed and still returned.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, TextureDimension dimension,
                                                         RenderTextureFormat format, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dimension, DepthBufferFormat format,
                                                         uint32_t createFlags);
    /// Destroys the surface and clears the handle; null handles and back-buffer records are left alone.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveMultisampleSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void ClearActiveTargetsRestoreState();
    virtual void ClearSurfaceRestoreState(RenderSurfaceBase* surface);
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    /// Width and height of active colour surface 0 (0 without one).
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const;
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const;
    /// Copies the shell's surfaces into the device's back-buffer records and marks them as back buffers.
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t GetRenderSurfaceRecordSize() const = 0;
    /// A zeroed record of GetRenderSurfaceRecordSize bytes (label GfxDevice) with samples 1 and the colour flag.
    virtual RenderSurfaceBase* AllocRenderSurface(bool color);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) = 0;
    virtual bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) = 0;
    virtual void DeleteRenderSurface(RenderSurfaceBase* surface) = 0;
    /// Copies GetRenderSurfaceRecordSize bytes.
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    /// Both sides within the caps' largest render-texture side.
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetRenderSurfaceHint(RenderSurfaceHandle surface, int mode, int mask);

    // 104-115: textures.
    /// A new texture ID (any thread; the first is 1, none is reused).
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
                                 int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 TextureUsageMode usage, TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, TextureFormat format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, uint32_t uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                  int mipCount, int reserved);
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                         int dataSize, int rowPitch);
    virtual bool IsReadyToRender() const = 0;

    // 116-129: frames, validity, fences, thread ownership.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFramePlatform() = 0;
    /// Ignores `info` and presents through PresentFramePlatform.
    virtual void PresentFrame(const FramePresentInfo* info);
    virtual void AdvanceDynamicVBOFrame(int frameIndex);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState();
    virtual void RealDeviceNotify();
    virtual void FlushCommands() = 0;
    virtual uint32_t InsertCpuFence();
    virtual uint32_t GetNextCpuFence();
    virtual void WaitForCpuFence(uint32_t fence);
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // 130-137: immediate mode.
    virtual void DrawImmediateShape(ImmediateShape shape, const Vector3f& center, const Vector3f& size);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const VertexChannelMap* channelMap);
    virtual void ImmediateEnd();

    // 138-143: read-back, draw hooks, contexts.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle second, int x, int y,
                                          int width, int height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall();
    virtual void SetActiveContext(void* context);

    // 144-150: statistics and depth bias.
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats();
    virtual void SetGlobalDepthBias(float bias, float slopeBias);

    // 151-164: labels, resources, defaults, plug-in events.
    virtual void SetTextureName(TextureID texture, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);
    virtual void ReloadResources() = 0;
    virtual void SignalCommandStream();
    virtual RenderTextureFormat GetDefaultRTFormat() const;
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const;
    virtual void* GetNativeGfxDevice();
    virtual intptr_t GetNativeTexturePointer(TextureID texture);
    virtual void IssuePluginEvent(int eventId);
    /// Calls `callback(eventId)` between BeforePluginEvent and AfterPluginEvent; a null callback is ignored.
    virtual void IssuePluginEventWithCallback(void (*callback)(int), int eventId);
    virtual uint32_t CreateResourceID();
    virtual void FreeResourceID(uint32_t resource);

    // 165-185: compute and procedural draws.
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size);
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size);
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    virtual void SetRandomWriteTarget(int index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasActiveRandomWriteTarget() const;
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size);
    virtual void DestroyComputeProgram(ComputeProgramHandle& program);
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                                void* constantBuffers, void* resources, bool preResolved);
    virtual void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* out);
    virtual void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers);
    virtual void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags);
    virtual void DestroyComputeBuffer(ComputeBufferID buffer);
    virtual void SetComputeUniform(ComputeProgramHandle program, const ComputeShaderParam& param, size_t byteCount,
                                   const void* data);
    virtual void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                              const uint8_t* data);
    virtual void UpdateComputeResources(const void* textures, const void* samplers, const void* buffers);
    virtual void ComputeProgramNotify(ComputeProgramHandle* program);
    virtual void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z);
    virtual void DrawWithoutBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawWithoutBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer,
                                            uint32_t argsOffset);

    // 186-198: stereo, queries, displays, uploads, state copy, fences, the dynamic VBO.
    virtual void SetStereoTarget(int eye);
    virtual void StereoInterfaceCallA(int value);
    virtual void StereoInterfaceCallB(int value);
    virtual void StereoInterfaceCallC(int value);
    virtual bool GetDeviceQueryFlag() const;
    virtual int GetStereoActiveEye() const;
    virtual void* GetDeviceQueryValue();
    virtual int SetCurrentDisplay(int displayIndex);
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB);
    virtual void SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadFence fence, int bufferSizeMB);
    /// Copies the built-in shader values of `other`.
    virtual void CopyStateFrom(const GfxDevice& other);
    /// Syncs `fence` when it is set, then calls fn(userData); a null function is ignored.
    virtual void ExecuteAfterJobFence(void (*fn)(void*), void* userData, JobFence& fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Non-virtual helpers and the base's state.
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    /// The device's dynamic VBO, made through CreateDynamicVBO on first use; null when the device makes none.
    DynamicVBO* GetDynamicVBO();
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsThreadable() const { return m_IsThreadable; }
    /// The handle list the arguments of asynchronous buffer-write jobs take their handles from.
    VersionedHandleList& GetAsyncHandleList();
    /// The chunk the unfinished dynamic-VBO jobs write into (id -1: none); copy it to draw it once released.
    AsyncDynamicVBOChunk GetAsyncDynamicVBOChunk() const;
    bool IsRecording() const { return m_IsRecording; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetInvertCulling() const { return m_InvertCulling; }
    int GetForceCullMode() const { return m_ForceCullMode; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    int GetStencilReference() const { return m_StencilRef; }
    int GetIntegerOption() const { return m_IntegerOption; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    /// Bytes of the render textures created on the device.
    void AddRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    /// Copies of the frame buffer into render textures.
    void CountFramebufferGrab() { ++m_FramebufferGrabs; }
    int GetFramebufferGrabCount() const { return m_FramebufferGrabs; }

    /// Links a buffer the device created into the list of its kind (index or vertex); DeleteBuffer unlinks it.
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    /// The first live buffer of a kind (kGfxBufferTargetVertex or kGfxBufferTargetIndex); `next` walks on.
    GfxBuffer* GetFirstBuffer(int target) const;
    /// A vertex buffer of at least max(vertexCount, 1) 8-byte elements that feeds channels a mesh lacks: kind 0
    /// holds (0xFFFFFFFF, 0) per element, kind 1 (0x00FF0000, 0x000000FF). Made on first use and refilled
    /// (to the next power of two of elements) when too small; null for another kind or a device without
    /// buffers.
    VertexBuffer* GetDefaultVertexBuffer(int kind, int vertexCount);

    /// Converts a rectangle between bottom-left and top-left origin within a target of `targetHeight`:
    /// y := max(0, H - y - h), height := max(0, (H - y) - new y).
    static void FlipRectVertically(RectInt& rect, int targetHeight);

protected:
    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    GfxDeviceStats* m_StatsBucket;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int m_StencilRef = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_InvertCulling = false;
    int m_ForceCullMode = -1;
    GfxDeviceRenderer m_Renderer = kGfxRendererNone;
    int m_IntegerOption = 0;
    int64_t m_RenderTextureBytes = 0;
    int m_FramebufferGrabs = 0;
    RenderSurfaceHandle m_BackBufferColor;
    RenderSurfaceHandle m_BackBufferDepth;
    DynamicVBO* m_DynamicVBO = nullptr;
    AsyncBufferJobState* m_AsyncJobs = nullptr; ///< made on first use
    ImmediateModeContext* m_Immediate = nullptr; ///< made on first use

    /// The immediate-mode context, made on first use.
    ImmediateModeContext& Immediate();
    /// Deletes the immediate-mode buffers and context; the real devices call it while their API still works.
    void ReleaseImmediateContext();
    /// Deletes the default vertex buffers (while the API still works).
    void ReleaseDefaultVertexBuffers();
    /// Releases the render textures, reloads the textures and says that shaders cannot be reloaded, through
    /// the installed hooks.
    void ReloadTexturesAndRenderTextures();

    GfxBuffer* m_BufferLists[2] = {}; ///< heads of the vertex (0) and index (1) buffer lists
    VertexBuffer* m_DefaultVertexBuffers[2] = {};
    int m_DefaultVertexCounts[2] = {};
};

/// The base of the two real devices: adds the operations of the threaded path.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }

    // 199, 200
    virtual void SetRunsOnRenderThread(bool runsOnRenderThread);
    /// Binds one program per stage with its parameter table and values buffer.
    virtual void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* params[],
                                      const uint8_t* const buffers[]) = 0;
};
