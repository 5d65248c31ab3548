/*
 * Supplies the behaviour that graphics back ends share and a neutral default for what a back end
 * may leave out: empty bodies, null, zero or a fixed answer. The real work here is in the render
 * surface records, the built-in shader values, the frame statistics and the forwarding to helper
 * objects. The immediate-mode context, the async job state and the dynamic VBO are made on first
 * use, so their pointers stay null until then. Surface creation and destruction run as templates
 * that call the back end's platform hooks at fixed points.
 */
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Gfx/Core/Immediate/ImmediateModeContext.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"

// The Add...Stats methods count through m_StatsBucket, which starts out aimed at the device's own
// m_Stats; the reset, timing, save and restore methods use m_Stats directly.
GfxDevice::GfxDevice() : m_StatsBucket(&m_Stats)
{
}

// Derived parts are already gone when this runs, so virtual calls would reach only the base
// versions. The back-buffer records are therefore freed directly, under the label
// AllocRenderSurface used; DestroyRenderSurface would skip them anyway.
GfxDevice::~GfxDevice()
{
    // The back-buffer records belong to the device; everything else the base keeps is plain data.
    if (m_BackBufferColor.object != nullptr)
        FreeLabelled(m_BackBufferColor.object, kMemGfxDevice);
    if (m_BackBufferDepth.object != nullptr)
        FreeLabelled(m_BackBufferDepth.object, kMemGfxDevice);
    if (m_AsyncJobs != nullptr)
        QuarnDelete(m_AsyncJobs, kMemGfxDevice);
    // A device whose API is already gone has released the buffers; the context's memory is freed here.
    if (m_Immediate != nullptr)
        QuarnDelete(m_Immediate, kMemGfxDevice);
}

void GfxDevice::InvalidateState()
{
    m_InvertCulling = false;
    m_ForceCullMode = -1;
    if (m_Immediate != nullptr)
        m_Immediate->Reset();
}

// Code outside the engine may change API state behind the device's back, so cached state is
// dropped on both sides of a plug-in event.
void GfxDevice::BeforePluginEvent()
{
    InvalidateState();
}

void GfxDevice::AfterPluginEvent()
{
    InvalidateState();
}

int GfxDevice::GetDeviceLevel() const
{
    return 0;
}

void GfxDevice::SetIntegerOption(int value)
{
    m_IntegerOption = value;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The negations below toggle signs, so a repeated call with the same value must stop here or
    // it would undo the flip.
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinParamValues.Vector(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.Matrix(kShaderMatProj);
    // Negating these two elements of row 1 mirrors clip-space y for a projection whose other
    // elements in that row are zero. The stored matrix is changed in place, so it always has to
    // match m_InvertProjectionMatrix.
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::BlendBarrier()
{
}

void GfxDevice::SetStencilReference(int stencilRef)
{
    m_StencilRef = stencilRef;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& world, uint32_t transformType)
{
    SetWorldMatrix(world);
    // Bit 4 of the transform type marks an odd negative scale: type 5 sets it, type 3 does not.
    SetOddNegativeScale((transformType & 4u) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLTextureCoords, bool invertY) const
{
    // A projection for OpenGL conventions is already in the right form, so invertY has no effect
    // in this case.
    if (usesOpenGLTextureCoords)
        return;
    if (invertY)
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    // Maps clip depth from -w..w to 0..w by averaging the z and w rows. With w = 1, z = -1 gives
    // 0, z = 0 gives 0.5 and z = 1 gives 1. Row 3 is only read, so the order of the columns does
    // not matter.
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::SetLODFade(float fade)
{
    // Quantises the fade to sixteenths: 0.53 gives floor(8.48) = 8, stored as 0.5 beside the exact
    // fade. A fade of 1 gives 16, which the limit below turns into 15, stored as 0.9375.
    float steps = std::floor(fade * 16.0f);
    // NaN fades compare false everywhere; they keep the quantised value in range as well.
    if (!(steps <= 15.0f))
        steps = 15.0f;
    Vector4f& value = m_BuiltinParamValues.Vector(kShaderVecLODFade);
    value = Vector4f{fade, steps / 16.0f, 0.0f, 0.0f};
}

void GfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    SetShaderProperties(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(ShaderGpuProgramType type, const std::string& source,
                                        CreateGpuProgramOutput& output)
{
    // The program is made for this device's renderer, but the GL details come from the global
    // caps, so those have to be filled in before the first program is created.
    return CreateGpuProgramFor(GetRenderer(), GetGraphicsCaps().gles, type, source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::SetConstantBufferInfo(int, int)
{
}

// Without a back end's override there are no buffers: creation and BeginBufferWrite give null, and
// the update, delete and draw calls do nothing.
IndexBuffer* GfxDevice::CreateIndexBuffer()
{
    return nullptr;
}

VertexBuffer* GfxDevice::CreateVertexBuffer()
{
    return nullptr;
}

void GfxDevice::UpdateBuffer(GfxBuffer*, GfxBufferMode, GfxBufferLabel, size_t, const void*, uint32_t)
{
}

void* GfxDevice::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    return nullptr;
}

void GfxDevice::EndBufferWrite(GfxBuffer*, size_t)
{
}

void GfxDevice::DeleteBuffer(GfxBuffer*)
{
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelsInfo&)
{
    return nullptr;
}

void GfxDevice::DrawFromBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                                VertexDeclaration*, const VertexChannelMap&)
{
}

// Takes the member pointer by reference so that the state made on first use is stored in the
// device, which frees it in its destructor.
static AsyncBufferJobState& AsyncJobs(AsyncBufferJobState*& state)
{
    if (state == nullptr)
        state = QUARN_NEW(AsyncBufferJobState, kMemGfxDevice)();
    return *state;
}

VersionedHandleList& GfxDevice::GetAsyncHandleList()
{
    return AsyncJobs(m_AsyncJobs).GetHandles();
}

void GfxDevice::ExecuteAsync(GfxDeviceAsyncCommand::Func callback, GfxDeviceAsyncCommand::Arg* const args[],
                             int count)
{
    AsyncJobs(m_AsyncJobs).ExecuteAsync(*this, callback, args, count);
}

void GfxDevice::ExecuteAsyncWithDynamicVBO(GfxDeviceAsyncCommand::Func callback,
                                           GfxDeviceAsyncCommand::Arg* const args[], int count, int flags, JobFence*)
{
    AsyncJobs(m_AsyncJobs).ExecuteAsyncWithDynamicVBO(*this, callback, args, count, flags);
}

AsyncDynamicVBOChunk GfxDevice::GetAsyncDynamicVBOChunk() const
{
    // Being const, this cannot make the state; before the first async call it answers with an
    // empty chunk.
    return m_AsyncJobs != nullptr ? m_AsyncJobs->GetSharedChunk() : AsyncDynamicVBOChunk{};
}

void GfxDevice::WaitOnAsyncHandle(uint32_t handle)
{
    // With no state no async work was ever issued through this device, so there is nothing to wait
    // for.
    if (m_AsyncJobs != nullptr)
        m_AsyncJobs->WaitOnAsyncHandle(*this, handle);
}

void GfxDevice::EndAsyncFrame()
{
    if (m_AsyncJobs != nullptr)
        m_AsyncJobs->EndAsyncFrame(*this);
}

void GfxDevice::AddBatchStats(int primitives, int vertices, int objects)
{
    // Static batches are counted apart from draws, and the overall batch count is left alone; only
    // AddDrawStats raises that. A batch of three objects adds 1 to calls and 3 to objects.
    GfxStatsBucket& bucket = m_StatsBucket->Counters().staticBatches;
    bucket.calls += 1;
    bucket.objects += objects;
    bucket.primitives += primitives;
    bucket.vertices += vertices;
}

void GfxDevice::BeginDynamicBatching(const VertexChannelMap&, uint32_t, uint32_t, void*, size_t, size_t,
                                     GfxPrimitiveType)
{
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f&, const VertexBufferData&, uint32_t, uint32_t, const uint16_t*,
                                 uint32_t)
{
}

void GfxDevice::EndDynamicBatching(int)
{
}

void GfxDevice::AddDrawStats(int primitives, int vertices, int objects)
{
    m_StatsBucket->Counters().batches += 1;
    GfxStatsBucket& bucket = m_StatsBucket->Counters().draws;
    bucket.calls += 1;
    bucket.objects += objects;
    bucket.primitives += primitives;
    bucket.vertices += vertices;
}

void GfxDevice::AddSetPassStats()
{
    m_StatsBucket->Counters().setPassCalls += 1;
}

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    // Null is accepted here and in the two releases below. The three differ only in the memory
    // label they pass, so shared data has to go through the one that fits its kind.
    if (data != nullptr)
        data->Release(kMemVertexData);
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* data)
{
    if (data != nullptr)
        data->Release(kMemTexture);
}

void GfxDevice::ReleaseAsyncCommandArg(ThreadSharedObject* argument)
{
    if (argument != nullptr)
        argument->Release(kMemTempJobAlloc);
}

GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*)
{
}

void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int)
{
}

void GfxDevice::SkinOnGPU(const VertexStreamSource&, uint32_t, GPUSkinPoseBuffer*, GfxBuffer*, int, int)
{
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, TextureDimension dimension,
                                                        RenderTextureFormat format, uint32_t createFlags)
{
    RenderSurfaceHandle handle;
    // A null handle comes back only when the record cannot be allocated. A back end failure still
    // yields a record, marked kSurfaceCreateFailed, which the caller must test for and still
    // destroy.
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    if (surface == nullptr)
        return handle;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->dim = dimension;
    surface->flags = createFlags;
    // Marks the surface as an ordinary one; DestroyRenderSurface refuses records whose backBuffer
    // is not 0.
    surface->backBuffer = 0;
    if (!CreateColorSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    handle.object = surface;
    return handle;
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        TextureDimension dimension, DepthBufferFormat format,
                                                        uint32_t createFlags)
{
    RenderSurfaceHandle handle;
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    if (surface == nullptr)
        return handle;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    // Depth surfaces take no depth argument and are always one slice deep. Failure is reported as
    // for colour surfaces, through the flag.
    surface->depth = 1;
    surface->samples = samples;
    surface->dim = dimension;
    surface->flags = createFlags;
    surface->backBuffer = 0;
    if (!CreateDepthSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    handle.object = surface;
    return handle;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    // Back-buffer records stay with the device until its destructor, so callers may pass their
    // handles here without effect.
    if (surface == nullptr || surface->backBuffer != 0)
        return;
    // The back end releases its API objects first, since it needs the record to find them; only
    // then is the memory freed. Just the caller's handle is cleared, so other copies of it dangle
    // afterwards.
    DeleteRenderSurface(surface);
    DeallocRenderSurface(surface);
    handle.object = nullptr;
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

void GfxDevice::ClearActiveTargetsRestoreState()
{
}

void GfxDevice::ClearSurfaceRestoreState(RenderSurfaceBase*)
{
}

int GfxDevice::GetCurrentTargetWidth() const
{
    // Size is taken from colour target 0 alone; with no such surface both size queries answer 0.
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.object != nullptr ? color.object->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.object != nullptr ? color.object->height : 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface() const
{
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface() const
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The records are the device's own, made at the first call; the shell's surfaces are copied into them.
    auto copyInto = [this](RenderSurfaceHandle& record, const RenderSurfaceBase* source, bool isColor) {
        // A null source leaves the earlier record untouched, so colour and depth can be updated
        // separately.
        if (source == nullptr)
            return;
        if (record.object == nullptr)
            record.object = AllocRenderSurface(isColor);
        if (record.object == nullptr)
            return;
        CopyRenderSurfaceDesc(record.object, source);
        // Must follow the copy, which overwrites the whole record including this mark. Without it
        // DestroyRenderSurface would free a record the device still holds.
        record.object->backBuffer = 1;
    };
    copyInto(m_BackBufferColor, color, true);
    copyInto(m_BackBufferDepth, depth, false);
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool color)
{
    // Back ends extend the base record with their own fields and report the full size; the maximum
    // guards against a reported size below the base record.
    const size_t size = std::max(GetRenderSurfaceRecordSize(), sizeof(RenderSurfaceBase));
    void* memory = AllocateLabelled(size, 16, kMemGfxDevice, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    // Clears the back end's part too, so its fields start as zero and null. No constructor runs on
    // this memory, which is why surfaces are also freed without a destructor.
    std::memset(memory, 0, size);
    auto* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    FreeLabelled(surface, kMemGfxDevice);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // Copies the back end's fields as well, so both records must have been allocated at the back
    // end's full size. Any API object named in them is then shared by the two, not duplicated.
    std::memcpy(destination, source, std::max(GetRenderSurfaceRecordSize(), sizeof(RenderSurfaceBase)));
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const int limit = GetGraphicsCaps().maxRenderTextureSize;
    // The limit itself is allowed: with a maximum of 4096, 4096 x 4096 passes and 4097 x 16 does
    // not.
    return width <= limit && height <= limit;
}

void GfxDevice::SetRenderSurfaceHint(RenderSurfaceHandle, int, int)
{
}

TextureID GfxDevice::CreateTextureID()
{
    return NextTextureID();
}

void GfxDevice::FreeTextureID(TextureID)
{
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension)
{
    // The native handle is stored as a pointer-sized value in the texture-ID map; the dimension is
    // not recorded.
    SetTextureRecord(texture, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    EraseTextureRecord(texture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int, int, TextureFormat, int, int)
{
    return SparseTextureInfo{1, 1};
}

void GfxDevice::UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, int, int)
{
}

void GfxDevice::PresentFrame(const FramePresentInfo*)
{
    PresentFramePlatform();
}

void GfxDevice::AdvanceDynamicVBOFrame(int)
{
    // Back ends whose device makes a dynamic VBO tell it of the new frame (the buffer's class lies above
    // this library).
    GetDynamicVBO();
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::RealDeviceNotify()
{
}

uint32_t GfxDevice::InsertCpuFence()
{
    // Zero fences go with a WaitForCpuFence that returns at once: the base device has no separate
    // thread to wait for.
    return 0;
}

uint32_t GfxDevice::GetNextCpuFence()
{
    return 0;
}

void GfxDevice::WaitForCpuFence(uint32_t)
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

ImmediateModeContext& GfxDevice::Immediate()
{
    // The context is made on first use and stays until ReleaseImmediateContext or the destructor,
    // so returned references are invalid after either.
    if (m_Immediate == nullptr)
        m_Immediate = QUARN_NEW(ImmediateModeContext, kMemGfxDevice)(*this);
    return *m_Immediate;
}

void GfxDevice::ReleaseImmediateContext()
{
    if (m_Immediate == nullptr)
        return;
    // Buffers have to go while the graphics API is still alive, so a back end must call this
    // before shutting its API down. Clearing the pointer afterwards keeps the destructor from
    // deleting twice and lets Immediate() start a new context.
    m_Immediate->ReleaseBuffers();
    QuarnDelete(m_Immediate, kMemGfxDevice);
    m_Immediate = nullptr;
}

void GfxDevice::DrawImmediateShape(ImmediateShape shape, const Vector3f& center, const Vector3f& size)
{
    DrawImmediateShapeWith(*this, shape, center.x, center.y, center.z, size.x);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    // Vertices and ImmediateEnd do not create a context: without one no ImmediateBegin has run, so
    // they are dropped. Normals, colours and texture coordinates do create it, as they may be set
    // before ImmediateBegin.
    if (m_Immediate != nullptr)
        m_Immediate->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    Immediate().Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Immediate().Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Immediate().TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Immediate().TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const VertexChannelMap* channelMap)
{
    Immediate().Begin(type, channelMap);
}

void GfxDevice::ImmediateEnd()
{
    if (m_Immediate != nullptr)
        m_Immediate->End();
}

void GfxDevice::AfterDrawCall()
{
}

void GfxDevice::SetActiveContext(void*)
{
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginTiming(GetMonotonicSeconds());
}

void GfxDevice::EndFrameStats()
{
    m_Stats.EndTiming(GetMonotonicSeconds());
}

void GfxDevice::SaveStats()
{
    // Together with RestoreStats this keeps work done in between out of the frame's figures. There
    // is one slot, so a second save replaces the first and pairs cannot be nested.
    m_SavedStats.CopyFrameStatsFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyFrameStatsFrom(m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::SetTextureName(TextureID, const char*)
{
}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*)
{
}

void GfxDevice::SetBufferName(GfxBuffer*, const char*)
{
}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*)
{
}

void GfxDevice::SignalCommandStream()
{
}

RenderTextureFormat GfxDevice::GetDefaultRTFormat() const
{
    return 0;
}

RenderTextureFormat GfxDevice::GetDefaultHDRRTFormat() const
{
    return 2;
}

void* GfxDevice::GetNativeGfxDevice()
{
    return nullptr;
}

intptr_t GfxDevice::GetNativeTexturePointer(TextureID)
{
    return 0;
}

void GfxDevice::IssuePluginEvent(int)
{
    // No native rendering plug-in registers with this program, so no callback runs.
}

void GfxDevice::IssuePluginEventWithCallback(void (*callback)(int), int eventId)
{
    // Without a callback no foreign code runs, so the cached state stays valid and is not dropped.
    if (callback == nullptr)
        return;
    BeforePluginEvent();
    callback(eventId);
    AfterPluginEvent();
}

uint32_t GfxDevice::CreateResourceID()
{
    return NextResourceID();
}

void GfxDevice::FreeResourceID(uint32_t)
{
}

void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, size_t)
{
}

void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, size_t)
{
}

void GfxDevice::CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t)
{
}

void GfxDevice::SetRandomWriteTarget(int, TextureID)
{
}

void GfxDevice::SetRandomWriteTargetBuffer(int, ComputeBufferID)
{
}

void GfxDevice::ClearRandomWriteTargets()
{
}

bool GfxDevice::HasActiveRandomWriteTarget() const
{
    return false;
}

ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t*, size_t)
{
    return 0;
}

void GfxDevice::DestroyComputeProgram(ComputeProgramHandle&)
{
}

void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle, ComputeShaderKernel&, void*, void*, bool)
{
}

void GfxDevice::CreateComputeConstantBuffers(unsigned, const uint32_t*, ConstantBufferHandle*)
{
}

void GfxDevice::DestroyComputeConstantBuffers(unsigned, ConstantBufferHandle*)
{
}

void GfxDevice::CreateComputeBuffer(ComputeBufferID, size_t, size_t, uint32_t)
{
}

void GfxDevice::DestroyComputeBuffer(ComputeBufferID)
{
}

void GfxDevice::SetComputeUniform(ComputeProgramHandle, const ComputeShaderParam&, size_t, const void*)
{
}

void GfxDevice::UpdateComputeConstantBuffers(unsigned, ConstantBufferHandle*, uint32_t, const uint8_t*)
{
}

void GfxDevice::UpdateComputeResources(const void*, const void*, const void*)
{
}

void GfxDevice::ComputeProgramNotify(ComputeProgramHandle*)
{
}

void GfxDevice::DispatchComputeProgram(ComputeProgramHandle, unsigned, unsigned, unsigned)
{
}

void GfxDevice::DrawWithoutBuffers(GfxPrimitiveType, int, int)
{
}

void GfxDevice::DrawWithoutBuffersIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t)
{
}

void GfxDevice::SetStereoTarget(int)
{
}

// There is no stereo device interface in this program, so the three stereo calls forward to nothing.
void GfxDevice::StereoInterfaceCallA(int)
{
}

void GfxDevice::StereoInterfaceCallB(int)
{
}

void GfxDevice::StereoInterfaceCallC(int)
{
}

bool GfxDevice::GetDeviceQueryFlag() const
{
    return true;
}

int GfxDevice::GetStereoActiveEye() const
{
    return 0;
}

void* GfxDevice::GetDeviceQueryValue()
{
    return nullptr;
}

int GfxDevice::SetCurrentDisplay(int)
{
    return 0;
}

void GfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    // Uploads run only when an upload manager exists; the manager gets this device to upload
    // through and the limits on time and buffer size.
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        manager->AsyncResourceUpload(*this, timeSliceMs, bufferSizeMB);
}

void GfxDevice::SyncAsyncResourceUpload(int, AsyncUploadFence fence, int bufferSizeMB)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // Blocks until the request behind the fence is done, driving the uploads from this thread in
    // slices of 2 ms. Yielding between slices gives other threads a chance to supply the data
    // being waited for. Without a manager it returns at once.
    while (manager != nullptr && manager->IsRequestPending(fence.request, fence.fenceValue))
    {
        manager->AsyncResourceUpload(*this, 2, bufferSizeMB);
        std::this_thread::yield();
    }
}

void GfxDevice::CopyStateFrom(const GfxDevice& other)
{
    // One block copy works because the values are plain numbers and IDs with no owned memory; a
    // member that owned something would break this. The cast marks the raw write over a type with
    // its own constructor as intended.
    std::memcpy(static_cast<void*>(&m_BuiltinParamValues), &other.m_BuiltinParamValues,
                sizeof(BuiltinShaderParamValues));
}

void GfxDevice::ExecuteAfterJobFence(void (*fn)(void*), void* userData, JobFence& fence)
{
    // Blocks the caller until the job is finished, then runs the function on this same thread, so
    // it may use the job's results.
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    if (fn != nullptr)
        fn(userData);
}

DynamicVBO* GfxDevice::GetDynamicVBO()
{
    // If the back end's factory gives null, the result is null too and the next call tries again.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return m_DynamicVBO;
}

void GfxDevice::FlipRectVertically(RectInt& rect, int targetHeight)
{
    // Converts between top-left and bottom-left origins. For a target 100 high, y 10 and height 30
    // become y = 100 - 10 - 30 = 60 with height 90 - 60 = 30.
    const int y = std::max(0, targetHeight - rect.y - rect.height);
    // Cuts off the part that would lie below 0: y 80 with height 30 in a target of 100 gives y 0
    // and height 20. A rectangle starting beyond the target, such as y 120, ends with height 0.
    const int height = std::max(0, (targetHeight - rect.y) - y);
    rect.y = y;
    rect.height = height;
}

void GfxThreadableDevice::SetRunsOnRenderThread(bool)
{
}
