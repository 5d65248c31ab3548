/*
 * Drives GL through cached state: descriptors are interned into records with their GL values, and
 * applying a record sends only what differs from the current one. Init brings up the context, the
 * dispatch and the default records, which ResetDeviceState takes as the current ones.
 * SetActiveContext, InvalidateState and ReloadResources discard cached knowledge, so later calls
 * reach GL again. Matrix setters store values and mark bits in m_DirtyMask; BeforeDrawCall then
 * brings targets, matrices, constant buffers and barriers up to date for the draw.
 */
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <cstring>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLESContextHooks.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"
#include "Runtime/Gfx/Backends/GLES/Framebuffers/FramebufferManagerGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLStateDirtyMask.h"
#include "Runtime/Gfx/Backends/GLES/Vertex/VertexDeclarationGLES.h"
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace
{
bool IsDesktopLevel(int level)
{
    return level >= 6 && level <= 13;
}

/// The GL enum of a table entry, or the invalid marker (logged) for a value outside the table.
template <size_t N> GLenum Lookup(const GLenum (&table)[N], uint8_t value, const char* what)
{
    if (value < N)
        return table[value];
    ErrorString(FormatString("Graphics state: %s %d is outside 0 to %d.", what, int(value), int(N) - 1));
    return kGLInvalidEnum;
}

/// The engine value, or `fallback` (logged) for a value outside `count` entries.
uint8_t Checked(uint8_t value, uint8_t count, uint8_t fallback, const char* what)
{
    if (value < count)
        return value;
    ErrorString(FormatString("Graphics state: %s %d is outside 0 to %d.", what, int(value), int(count) - 1));
    return fallback;
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES() : m_VertexDeclarations(std::make_unique<VertexDeclarationCacheGLES>())
{
    // The deleted-name marker matches no texture a caller binds, so the first bind on each unit
    // reaches GL. Sampler kind 4 means that no shared sampler is bound; kinds 0 to 3 index
    // m_SharedSamplers.
    for (TextureUnitGLES& unit : m_Units)
        unit = TextureUnitGLES{kGLDeletedName, 4, 0};
}

// GL objects need a current context to be deleted in, so the main context is made current first
// and destroyed last. The context map goes in between, because its destructor still deletes
// framebuffers and vertex arrays.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialized)
    {
        GLESHookMakeMainContextCurrent();
        if (m_Dispatch.GetCaps().gles.hasSamplerObjects)
            for (GLuint& sampler : m_SharedSamplers)
                m_Dispatch.DeleteSampler(sampler);
        ReleaseImmediateContext();
        ReleaseDefaultVertexBuffers();
        delete m_DynamicVBO;
        m_DynamicVBO = nullptr;
        m_ConstantBuffers.Clear();
        // The pool is reached through a global, so it is shut down only while this device's
        // dispatch is the current one.
        if (GetCurrentGLDispatch() == &m_Dispatch)
            DataBufferPoolGLES::Shutdown();
        m_VertexDeclarations->Clear();
    }
    m_Contexts.reset();
    SetCurrentDeviceStateDirtyMask(nullptr);
    if (m_Initialized)
    {
        SetDeviceShaderApiNames(nullptr, 0);
        GLESHookDestroyContext();
    }
}

void GfxDeviceGLES::DestroySubProgram(SubProgram* subProgram)
{
    DeleteSubProgram(subProgram);
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->SelectSetup(FramebufferManagerGLES::kDefault, true);
}

void GfxDeviceGLES::EndFrame()
{
    // Depth is not needed once the frame is done; invalidating it lets tile-based GPUs skip
    // writing it back to memory.
    if (m_Dispatch.GetCaps().gles.invalidateDepthAtFrameEnd)
        if (FramebufferManagerGLES* manager = GetFramebufferManager())
            manager->InvalidateAttachments(0, true);
    m_FinishBeforeUploadArmed = m_Dispatch.GetCaps().gles.finishBeforeUploads;
    m_InsideFrame = false;
    if (DataBufferPoolGLES* pool = DataBufferPoolGLES::GetIfExists())
        pool->EndFrame();
}

// The order matters: the hook provides a current GL context, the dispatch loads its entry points
// from it, and only then can the context record and the default states be made. A false return
// leaves the device to be deleted by the caller, as CreateGfxDeviceGLES does.
bool GfxDeviceGLES::Init(int level)
{
    if (!GLESHookCreateContext())
    {
        ErrorString(FormatString("OpenGL ES device: no GL context (%s).", QuarnGetGraphicsContextError()));
        return false;
    }
    SetCurrentDeviceStateDirtyMask(&m_DirtyMask);
    if (level == 1)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (level >= 2 && level <= 4)
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (IsDesktopLevel(level))
        m_Renderer = kGfxRendererOpenGLCore;

    m_Contexts = std::make_unique<GLContextMapGLES>(m_Dispatch);
    // The dispatch may lower the level it is given. The log line below uses the final value, while
    // m_Renderer keeps the family of the level asked for.
    int finalLevel = level;
    if (!m_Dispatch.Init(&finalLevel))
        return false;
    // Set only once the entry points are loaded: the destructor's GL cleanup and the glFrontFace
    // call in InvalidateState depend on it.
    m_Initialized = true;
    // The shader parser keeps the sub-programs whose names hold one of these.
    const GraphicsCapsGLES& caps = m_Dispatch.GetCaps().gles;
    SetDeviceShaderApiNames(caps.shaderAPINames, caps.shaderAPINameCount);
    SetActiveContext(GLContextMapGLES::FirstContextMarker());
    m_Dispatch.InsertDebugMarker("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCapsGLES& gles = m_Dispatch.GetCaps().gles;
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n",
                  finalLevel >= 1 && finalLevel <= 4 ? " ES " : " ", gles.glMajorVersion, gles.glMinorVersion);
    // Must come before InvalidateState, which makes these default records the current ones.
    CreateDefaultStates();
    InvalidateState();
    m_IsThreadable = true;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    return true;
}

// These records describe the state a reset context is taken to be in. If one differed from what
// the dispatch's reset leaves in GL, the first Apply call would skip a change that is needed.
void GfxDeviceGLES::CreateDefaultStates()
{
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    m_NoDepthState = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(noDepth));

    GfxBlendState writeNothing;
    writeNothing.renderTargetWriteMask = 0;
    m_WriteNothingBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(writeNothing));
    m_DefaultBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendState{}));
    m_DefaultStencil = static_cast<const DeviceStencilStateGLES*>(CreateStencilState(GfxStencilState{}));
    m_DefaultRaster = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(GfxRasterState{}));
    m_UnitsInUse = 0;
    m_RandomWrites = RandomWriteTableGLES{};
    m_Barriers.Reset();
}

// Issues at once the barrier bits the tracker reports for a write with this stamp. SetTextures
// queues its barriers with AddPending instead, and IssuePendingBarriers sends those together
// before the draw.
void GfxDeviceGLES::RequireBarrier(int64_t stamp, MemoryBarrierType type)
{
    const uint32_t bits = m_Barriers.Require(stamp, type);
    if (bits != 0 && m_Dispatch.gl.glMemoryBarrier != nullptr)
        m_Dispatch.gl.glMemoryBarrier(bits);
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    const uint32_t bits = m_Barriers.TakePending();
    if (bits != 0 && m_Dispatch.gl.glMemoryBarrier != nullptr)
        m_Dispatch.gl.glMemoryBarrier(bits);
}

int64_t GfxDeviceGLES::TextureWriteStamp(TextureID texture) const
{
    const auto* record = static_cast<const TextureRecordGLES*>(FindTextureRecord(texture));
    // An unknown texture reports stamp 0, the same value a caller gets for a record whose stamp is
    // 0.
    return record != nullptr ? record->randomWriteStamp : 0;
}

GfxDeviceGLES* CreateGfxDeviceGLES(int level)
{
    // Level 4 stands for the API the player selected: API 2 gives level 1 and API 5 gives level 4.
    // With an API outside 2 to 5 the level stays 4.
    if (level == 4)
    {
        const int api = QuarnSelectedRenderingAPI();
        if (api >= 2 && api <= 5)
            level = api - 1;
    }
    InstallGlslGpuProgramFactory();
    GfxDeviceGLES* device = QUARN_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(level))
    {
        QuarnDelete(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

// State reset.

void GfxDeviceGLES::ResetDeviceState(bool invalidateDispatch)
{
    // Every unit forgets its texture, so the next bind is sent even if the name is the same as
    // before.
    for (TextureUnitGLES& unit : m_Units)
        unit = TextureUnitGLES{kGLDeletedName, 4, 0};
    m_UnitsInUse = 0;
    // No unit has index -1, so the next texture bind selects its unit explicitly.
    m_ActiveUnit = -1;
    m_RequestedRaster = nullptr;
    if (invalidateDispatch && m_Contexts != nullptr)
        m_Dispatch.InvalidateState(m_Contexts.get());
    // The context now holds the defaults these records describe.
    m_CurrentBlend = m_DefaultBlend;
    m_CurrentDepth = m_NoDepthState;
    m_CurrentStencil = m_DefaultStencil;
    m_CurrentRaster = m_DefaultRaster;
}

// Forgets what GL is assumed to hold, while requests such as m_SRGBWriteRequested and
// m_InvertCulling are kept. The settings whose applied value is reset to -1 match no request and
// are sent again when next applied.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    // All three bits: 1 for the world matrix, 2 for the view and 4 for the projection.
    m_DirtyMask = 7;
    m_LastMatrixUpload.program = nullptr;
    ResetDeviceState(true);
    m_ActiveProgram = 0;
    m_DeviceStencilRef = -1;
    m_SRGBWriteApplied = -1;
    m_TargetIsLinear = -1;
    m_OddNegativeScale = false;
    // Front-face order has no applied-value field to compare with, so it is sent right away, from
    // the kept inversion and the cleared mirroring.
    if (m_Initialized)
        ApplyFrontFace();
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->ResetBindingCache();
}

// MakeCurrent comes first because it decides which framebuffer manager the following lines get.
// That manager then drops the framebuffers queued while another context was current, which is
// possible only now that its own context is.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    if (m_Contexts == nullptr)
        return;
    m_Contexts->MakeCurrent(context);
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
    {
        manager->ResetBindingCache();
        manager->ProcessDeferredDeletions();
    }
    // False, because MakeCurrent has already reset the dispatch's cache.
    ResetDeviceState(false);
    m_DirtyMask = 7;
    m_LastMatrixUpload.program = nullptr;
    m_ActiveProgram = 0;
    m_DeviceStencilRef = -1;
    m_SRGBWriteApplied = -1;
    m_TargetIsLinear = -1;
    m_OddNegativeScale = false;
}

int GfxDeviceGLES::GetDeviceLevel() const
{
    return m_Dispatch.GetCaps().gles.glesLevel;
}

// Rebuilds GL objects after a context loss. The old dynamic VBO and the pool's buffers go before a
// new VBO is made, and textures are reloaded before the framebuffer setup that may attach them.
// The final InvalidateState drops whatever the reload left in the caches.
void GfxDeviceGLES::ReloadResources()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    if (DataBufferPoolGLES* pool = DataBufferPoolGLES::GetIfExists())
        pool->DropAll();
    GetDynamicVBO();
    ReloadTexturesAndRenderTextures();
    if (m_Contexts != nullptr)
    {
        // Every context's framebuffer objects went with the GL context; the current one builds its
        // requested setup's again.
        void* current = m_Contexts->CurrentContext();
        m_Contexts->ForgetAll();
        if (current != nullptr)
            SetActiveContext(current);
        if (FramebufferManagerGLES* manager = GetFramebufferManager())
        {
            const RenderTargetSetup requested = manager->GetSetup(FramebufferManagerGLES::kRequested);
            manager->SetRequestedSetup(requested);
        }
    }
    InvalidateState();
}

// Returns false only when a lost context could not be recovered. A valid context still gets
// InvalidateState, so callers can use this to resynchronise the cache too.
bool GfxDeviceGLES::HandleInvalidState()
{
    if (!GLESHookIsContextValid())
    {
        bool needsReset = false;
        if (!GLESHookHandleInvalidContext(needsReset))
            return false;
        if (needsReset)
            ReloadResources();
    }
    InvalidateState();
    return true;
}

// State objects.

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    GfxBlendState key = state;
    // Zeroed so that descriptors differing only in padding share one record; the Apply methods
    // compare records by address.
    key.padding = 0;
    return m_BlendStates.Intern(key, [](const GfxBlendState& descriptor) {
        const GLConstantTablesGLES& t = GetGLConstantTables();
        auto* record = QUARN_NEW(DeviceBlendStateGLES, kMemGfxDevice)();
        record->sourceState = descriptor;
        // A value outside the table becomes the invalid marker. As the record is interned, the
        // error is logged when the record is made and not at each use.
        record->srcRGB = Lookup(t.blendFactor, descriptor.srcBlend, "blend factor");
        record->dstRGB = Lookup(t.blendFactor, descriptor.dstBlend, "blend factor");
        record->srcAlpha = Lookup(t.blendFactor, descriptor.srcBlendAlpha, "blend factor");
        record->dstAlpha = Lookup(t.blendFactor, descriptor.dstBlendAlpha, "blend factor");
        record->equationRGB = Lookup(t.blendEquation, descriptor.blendOp, "blend operation");
        record->equationAlpha = Lookup(t.blendEquation, descriptor.blendOpAlpha, "blend operation");
        uint8_t flags = 0;
        // Both operations add to the same flags: minimum for colour with an advanced operation for
        // alpha gives 1 | 2 = 3.
        for (uint8_t op : {descriptor.blendOp, descriptor.blendOpAlpha})
        {
            if (op == kBlendOpMin || op == kBlendOpMax)
                flags |= kBlendUsesMinMax;
            if (op >= kBlendOpFirstAdvanced && op <= kBlendOpLastAdvanced)
                flags |= kBlendUsesAdvanced;
        }
        record->equationFlags = flags;
        return record;
    });
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.Intern(state, [](const GfxDepthState& descriptor) {
        auto* record = QUARN_NEW(DeviceDepthStateGLES, kMemGfxDevice)();
        record->sourceState = descriptor;
        // The corrected value is stored back, so ApplyDepthState compares the same function that
        // was turned into the GL enum. An out-of-range value becomes kFuncAlways.
        record->sourceState.depthFunc = Checked(descriptor.depthFunc, kFuncCount, kFuncAlways, "depth compare");
        record->depthFunc = GetGLConstantTables().compareFunction[record->sourceState.depthFunc];
        return record;
    });
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.Intern(state, [](const GfxStencilState& descriptor) {
        auto* record = QUARN_NEW(DeviceStencilStateGLES, kMemGfxDevice)();
        record->sourceState = descriptor;
        // Unlike the blend and depth records, this one keeps engine values and not GL enums.
        // Out-of-range comparisons become always and out-of-range operations become keep, so a bad
        // descriptor neither rejects pixels nor alters the stencil buffer through them.
        GLStencilRecord& gl = record->record;
        gl.enabled = descriptor.stencilEnable;
        gl.readMask = descriptor.readMask;
        gl.writeMask = descriptor.writeMask;
        gl.reserved = 0;
        gl.frontCompare = Checked(descriptor.stencilFuncFront, kFuncCount, kFuncAlways, "stencil compare");
        gl.frontPass = Checked(descriptor.stencilPassOpFront, kStencilOpCount, kStencilOpKeep, "stencil operation");
        gl.frontFail = Checked(descriptor.stencilFailOpFront, kStencilOpCount, kStencilOpKeep, "stencil operation");
        gl.frontDepthFail =
            Checked(descriptor.stencilZFailOpFront, kStencilOpCount, kStencilOpKeep, "stencil operation");
        gl.backCompare = Checked(descriptor.stencilFuncBack, kFuncCount, kFuncAlways, "stencil compare");
        gl.backPass = Checked(descriptor.stencilPassOpBack, kStencilOpCount, kStencilOpKeep, "stencil operation");
        gl.backFail = Checked(descriptor.stencilFailOpBack, kStencilOpCount, kStencilOpKeep, "stencil operation");
        gl.backDepthFail = Checked(descriptor.stencilZFailOpBack, kStencilOpCount, kStencilOpKeep, "stencil operation");
        return record;
    });
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Intern(state, [](const GfxRasterState& descriptor) {
        auto* record = QUARN_NEW(DeviceRasterStateGLES, kMemGfxDevice)();
        record->sourceState = descriptor;
        return record;
    });
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr)
        return;
    auto* record = static_cast<const DeviceBlendStateGLES*>(state);
    // All states that write no colour collapse into one record, so switching between them costs no
    // GL call and their factors and equations are not sent.
    if (record->sourceState.renderTargetWriteMask == 0)
        record = m_WriteNothingBlend;
    ApplyBlendState(record);
}

// Sends the difference between the old and the new record. A null old record means that nothing is
// known: the colour mask is sent and blending is taken to be off.
void GfxDeviceGLES::ApplyBlendState(const DeviceBlendStateGLES* state)
{
    const DeviceBlendStateGLES* old = m_CurrentBlend;
    if (state == old || state == nullptr)
        return;
    m_CurrentBlend = state;
    GLEntryPoints& gl = m_Dispatch.gl;
    const uint32_t mask = state->sourceState.renderTargetWriteMask;
    if (old == nullptr || old->sourceState.renderTargetWriteMask != mask)
        gl.glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                       (mask & kColorWriteA) != 0);
    const bool newOff = state->BlendingOff();
    const bool oldOff = old == nullptr || old->BlendingOff();
    // With blending off, factors and equation have no effect, so they are not sent and GL keeps
    // those of an earlier record.
    if (newOff)
    {
        if (!oldOff)
            m_Dispatch.Disable(kGLBlend);
        return;
    }
    if (oldOff)
    {
        m_Dispatch.Enable(kGLBlend);
        gl.glBlendFuncSeparate(state->srcRGB, state->dstRGB, state->srcAlpha, state->dstAlpha);
    }
    else if (old->srcRGB != state->srcRGB || old->dstRGB != state->dstRGB || old->srcAlpha != state->srcAlpha ||
             old->dstAlpha != state->dstAlpha)
        gl.glBlendFuncSeparate(state->srcRGB, state->dstRGB, state->srcAlpha, state->dstAlpha);

    // The equations are compared only if blending was on. Going from a minimum state to an off
    // state and then to an add state, GL still holds minimum, though the old record does not say
    // so; the equation has to be sent again.
    if (!oldOff && old->equationRGB == state->equationRGB && old->equationAlpha == state->equationAlpha)
        return;
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    // glBlendEquation sets colour and alpha together, so an advanced blend takes its equation from
    // the colour operation alone. An equation holding the invalid marker is not sent on the
    // separate path.
    const bool advanced = (state->equationFlags & kBlendUsesAdvanced) != 0;
    if (advanced && caps.hasBlendAdvanced)
        gl.glBlendEquation(state->equationRGB);
    else if (advanced || ((state->equationFlags & kBlendUsesMinMax) != 0 && !caps.hasBlendMinMax))
        return; // the equation is unsupported; the factors still apply
    else if (state->equationRGB != kGLInvalidEnum && state->equationAlpha != kGLInvalidEnum)
        gl.glBlendEquationSeparate(state->equationRGB, state->equationAlpha);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
        return;
    ApplyDepthState(static_cast<const DeviceDepthStateGLES*>(state));
}

void GfxDeviceGLES::ApplyDepthState(const DeviceDepthStateGLES* state)
{
    const DeviceDepthStateGLES* old = m_CurrentDepth;
    if (state == old)
        return;
    m_CurrentDepth = state;
    const uint8_t newFunc = state->sourceState.depthFunc;
    // 0xFF stands for no known function and makes the first call send the test state.
    const uint8_t oldFunc = old != nullptr ? old->sourceState.depthFunc : 0xFF;
    if (newFunc != oldFunc)
    {
        // GL also stops writing depth while the depth test is disabled, whatever the depth mask
        // says.
        if (newFunc == kFuncDisabled)
            m_Dispatch.Disable(kGLDepthTest);
        else
        {
            m_Dispatch.Enable(kGLDepthTest);
            m_Dispatch.gl.glDepthFunc(state->depthFunc);
        }
    }
    if (old == nullptr || old->sourceState.depthWrite != state->sourceState.depthWrite)
        m_Dispatch.gl.glDepthMask(state->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr)
        return;
    auto* record = static_cast<const DeviceStencilStateGLES*>(state);
    // GL takes the reference value together with the stencil function, so a new reference alone is
    // enough to send the state again. After a reset m_DeviceStencilRef is -1, which makes an
    // ordinary reference of 0 or more count as changed.
    if (record == m_CurrentStencil && stencilRef == m_DeviceStencilRef)
        return;
    m_CurrentStencil = record;
    m_DeviceStencilRef = stencilRef;
    m_StencilRef = stencilRef;
    m_Dispatch.SetStencilState(&record->record, stencilRef);
}

// Derives the effective record from the requested one by adding the global bias and then the
// forced cull mode. Null means to derive it again from the last request, which is how a changed
// global value can take effect.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    auto* record = static_cast<const DeviceRasterStateGLES*>(state);
    if (record == nullptr)
        record = m_RequestedRaster != nullptr ? m_RequestedRaster : m_CurrentRaster;
    if (record == nullptr)
        return;
    // Stored before the adjustments, so they never pile up. With a depth bias of 2 and a global
    // bias of 1.5, the effective bias is int(3.5) = 3, and the next pass starts from 2 again.
    m_RequestedRaster = record;
    const DeviceRasterStateGLES* effective = record;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = effective->sourceState;
        biased.depthBias = int32_t(float(effective->sourceState.depthBias) + m_GlobalDepthBias);
        biased.slopeScaledDepthBias = effective->sourceState.slopeScaledDepthBias + m_GlobalSlopeDepthBias;
        effective = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(biased));
    }
    // -1 means that no cull mode is forced and the record's own applies.
    if (m_ForceCullMode != -1)
    {
        GfxRasterState forced = effective->sourceState;
        forced.cullMode = m_ForceCullMode;
        effective = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(forced));
    }
    ApplyRasterState(effective);
}

void GfxDeviceGLES::ApplyRasterState(const DeviceRasterStateGLES* state)
{
    const DeviceRasterStateGLES* old = m_CurrentRaster;
    if (state == old)
        return;
    m_CurrentRaster = state;
    const GfxRasterState& now = state->sourceState;
    if (old == nullptr || old->sourceState.cullMode != now.cullMode)
        m_Dispatch.SetCullMode(now.cullMode);
    if (old == nullptr || old->sourceState.depthBias != now.depthBias ||
        old->sourceState.slopeScaledDepthBias != now.slopeScaledDepthBias)
    {
        // glPolygonOffset takes the slope factor first and the constant units second. The offset
        // is switched on only if one of them is not zero.
        m_Dispatch.gl.glPolygonOffset(now.slopeScaledDepthBias, float(now.depthBias));
        if (now.depthBias == 0 && now.slopeScaledDepthBias == 0.0f)
            m_Dispatch.Disable(kGLPolygonOffsetFill);
        else
            m_Dispatch.Enable(kGLPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWriteRequested = enable;
    ApplySRGBWrite();
}

// Reports the request only where the conversion can be switched. Elsewhere the answer is false,
// even after SetSRGBWrite(true).
bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    return caps.hasSRGBReadWrite && caps.gles.hasFramebufferSRGBToggle ? m_SRGBWriteRequested : false;
}

void GfxDeviceGLES::ApplySRGBWrite()
{
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    if (!caps.gles.hasSRGBTextures)
        return;
    const int effective = m_SRGBWriteRequested ? 1 : 0;
    // m_SRGBWriteApplied is 0 or 1 once applied and -1 when unknown, so the first call after a
    // reset always goes through.
    if (effective == m_SRGBWriteApplied)
        return;
    if (caps.gles.hasFramebufferSRGBToggle)
    {
        if (effective != 0)
            m_Dispatch.Enable(kGLFramebufferSRGB);
        else
            m_Dispatch.Disable(kGLFramebufferSRGB);
    }
    m_SRGBWriteApplied = effective;
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Each of the two flags flips the winding, and both together cancel out: neither or both set
    // gives GL_CW, exactly one gives GL_CCW.
    m_Dispatch.gl.glFrontFace(m_InvertCulling == m_OddNegativeScale ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetInvertCulling(bool invert)
{
    if (invert == m_InvertCulling)
        return;
    m_InvertCulling = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetOddNegativeScale(bool mirrored)
{
    if (mirrored == m_OddNegativeScale)
        return;
    m_OddNegativeScale = mirrored;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(int cullMode)
{
    if (cullMode == m_ForceCullMode)
        return;
    m_ForceCullMode = cullMode;
    // Starts from the requested record and not the effective one, so that going back to -1
    // restores the cull mode the caller asked for.
    SetRasterState(m_RequestedRaster != nullptr ? m_RequestedRaster : m_CurrentRaster);
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    // Without coherent advanced blending, overlapping draws need a barrier between them to read
    // each other's results. Coherent contexts order this themselves.
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Dispatch.gl.glBlendBarrier != nullptr)
        m_Dispatch.gl.glBlendBarrier();
}

// Matrices.

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_DirtyMask |= 1;
}

// Resets the world matrix to identity, so the world matrix has to be set after the view. The
// view-projection product uses the projection held now; SetProjectionMatrix does not remake it, so
// the projection belongs before the view.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.Matrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(m_Projection, matrix, m_BuiltinParamValues.Matrix(kShaderMatViewProj));
    m_World.SetIdentity();
    m_DirtyMask |= 3;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.Matrix(kShaderMatProj) = matrix;
    m_DirtyMask |= 4;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix()
{
    // Recomputed only when world or view changed. Clearing bits 1 and 2 leaves bit 4, the
    // projection's, for the matrix upload.
    if ((m_DirtyMask & 3) != 0)
    {
        MultiplyMatrices4x4(m_BuiltinParamValues.Matrix(kShaderMatView), m_World, m_WorldView);
        m_DirtyMask &= ~3u;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const
{
    return m_BuiltinParamValues.Matrix(kShaderMatView);
}

// Viewport, scissor, framebuffer.

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    // The rectangle goes through the framebuffer manager when there is one; the direct GL call
    // serves only while no context record is current.
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->SetViewport(rect);
    else
        m_Dispatch.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The first rectangle switches the test on. m_ScissorEnabled spares the repeated enable, while
    // the rectangle itself is passed on each time.
    if (!m_ScissorEnabled)
    {
        m_Dispatch.Enable(kGLScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->SetScissor(rect);
    else
        m_Dispatch.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Dispatch.Disable(kGLScissorTest);
    m_ScissorEnabled = false;
}

GLuint GfxDeviceGLES::GetCurrentFramebufferID() const
{
    const FramebufferManagerGLES* manager = GetFramebufferManager();
    return manager != nullptr ? manager->GetActiveFramebuffer() : m_Dispatch.GetFramebufferBinding(0);
}

void GfxDeviceGLES::SetOptionalCapEnabled(bool enable)
{
    // Line smoothing is a desktop GL capability; ES contexts would raise an invalid enum error for
    // it.
    if (!IsDesktopLevel(m_Dispatch.GetLevel()))
        return;
    if (enable)
        m_Dispatch.Enable(kGLLineSmooth);
    else
        m_Dispatch.Disable(kGLLineSmooth);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->Clear(*this, clearFlags, color, depth, stencil);
}

// GL clears obey the colour, depth and stencil write masks, so each mask is opened for the buffers
// to be cleared. This goes through the Apply methods, so the cached records stay true; the opened
// states remain current afterwards and the next Set call compares against them.
void GfxDeviceGLES::ClearWithWriteMasks(bool color, bool depth, bool stencil, const float colorValue[4],
                                        float depthValue, int stencilValue)
{
    GLbitfield bits = 0;
    if (color)
    {
        GfxBlendState writeAll = m_CurrentBlend != nullptr ? m_CurrentBlend->sourceState : GfxBlendState{};
        writeAll.renderTargetWriteMask = kColorWriteAll;
        ApplyBlendState(static_cast<const DeviceBlendStateGLES*>(CreateBlendState(writeAll)));
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth)
    {
        GfxDepthState writes = m_CurrentDepth != nullptr ? m_CurrentDepth->sourceState : GfxDepthState{};
        writes.depthWrite = 1;
        ApplyDepthState(static_cast<const DeviceDepthStateGLES*>(CreateDepthState(writes)));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        GfxStencilState writes = m_CurrentStencil != nullptr ? m_CurrentStencil->sourceState : GfxStencilState{};
        writes.writeMask = 0xFF;
        // A reference of -1 means that none is known after a reset, so 0 is passed instead.
        SetStencilState(CreateStencilState(writes), m_DeviceStencilRef < 0 ? 0 : m_DeviceStencilRef);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0)
        m_Dispatch.Clear(bits, colorValue, depthValue, stencilValue);
}

// `rgba32` must hold width x height x 4 bytes: 100 x 50 pixels need 20000. Rows arrive from the
// bottom up, as GL counts them.
bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0 || left < 0 || bottom < 0)
        return false;
    // Pending targets are applied first, so the pixels come from the target last asked for.
    // glReadPixels reads the read framebuffer, hence the second binding.
    ApplyPendingTargets();
    m_Dispatch.BindFramebuffer(1, m_Dispatch.GetFramebufferBinding(0));
    m_Dispatch.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

// Must run before each draw. Targets come first, so the draw lands in the requested framebuffer,
// and the world-view product has to be up to date before UploadBuiltinMatrices. The barriers
// queued by SetTextures go out last.
void GfxDeviceGLES::BeforeDrawCall()
{
    ApplyPendingTargets();
    if ((m_DirtyMask & 3) != 0)
    {
        MultiplyMatrices4x4(m_BuiltinParamValues.Matrix(kShaderMatView), m_World, m_WorldView);
        m_DirtyMask &= ~3u;
    }
    UploadBuiltinMatrices();
    m_ConstantBuffers.Commit();
    if (m_Dispatch.GetCaps().hasComputeShaders)
        IssuePendingBarriers();
}

void GfxDeviceGLES::FlushCommands()
{
    m_Dispatch.Submit(0);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    // The context is made current before ownership is claimed, so the dispatch is never claimed
    // ahead of the attempt to give this thread a context.
    GLESHookMakeMainContextCurrent();
    m_Dispatch.ClaimOwnership();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // Submitting needs a context, so it comes before the thread gives its own up.
    m_Dispatch.Submit(1);
    GLESHookClearCurrentContext();
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    return m_Dispatch.GetCaps().gles.defaultRenderTextureFormat;
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return m_Dispatch.GetCaps().renderTextureFormatSupported[2] ? 2 : GetDefaultRTFormat();
}

// Textures.

TextureRecordGLES* GfxDeviceGLES::FindOrCreateTextureRecord(TextureID texture)
{
    if (auto* record = static_cast<TextureRecordGLES*>(FindTextureRecord(texture)))
        return record;
    auto* record = QUARN_NEW(TextureRecordGLES, kMemGfxDevice)();
    // When the ID map refuses the record, nothing else refers to it, so it is freed here. Callers
    // must expect null.
    if (!SetTextureRecord(texture, record))
    {
        QuarnDelete(record, kMemGfxDevice);
        return nullptr;
    }
    return record;
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dimension)
{
    TextureRecordGLES* record = FindOrCreateTextureRecord(texture);
    if (record == nullptr)
        return;
    // The name belongs to whoever made the texture. UnregisterNativeTexture therefore frees only
    // the record, whereas DeleteTexture deletes the GL object as well.
    record->name = GLuint(nativeTexture);
    record->targetKind = dimension;
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    auto* record = static_cast<TextureRecordGLES*>(FindTextureRecord(texture));
    if (record == nullptr)
        return;
    EraseTextureRecord(texture);
    QuarnDelete(record, kMemGfxDevice);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    auto* record = static_cast<TextureRecordGLES*>(FindTextureRecord(texture));
    if (record == nullptr)
        return;
    const int units = m_Dispatch.GetCaps().maxTextureUnits < kGLMaxTextureUnits
                          ? m_Dispatch.GetCaps().maxTextureUnits
                          : kGLMaxTextureUnits;
    // GL may give a deleted name to the next texture. A unit still recording it would then skip
    // the bind in BindTextureWithSampler, so the units that hold it are marked as deleted.
    for (int unit = 0; unit < units; ++unit)
        if (m_Units[unit].texture == record->name)
        {
            m_Units[unit].texture = kGLDeletedName;
            m_Units[unit].samplerKind = 4;
        }
    EraseTextureRecord(texture);
    // Through the dispatch, so that no unit's cached binding keeps the name for a texture that reuses it.
    if (m_Dispatch.gl.glDeleteTextures != nullptr)
        m_Dispatch.DeleteTexture(record->name);
    QuarnDelete(record, kMemGfxDevice);
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    auto* record = static_cast<TextureRecordGLES*>(FindTextureRecord(texture));
    if (record != nullptr && record->name != 0 && name != nullptr)
        m_Dispatch.SetObjectLabel(kGLLabelTexture, record->name, 0, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || !m_Dispatch.GetCaps().gles.hasDebugLabels)
        return;
    // A surface is labelled through its texture if it has one, otherwise through its renderbuffer.
    // The names 0 and kGLDeletedName refer to no renderbuffer and get no label.
    if (const GLuint texture = GLESSurfaceTextureName(surface); texture != 0)
        m_Dispatch.SetObjectLabel(kGLLabelTexture, texture, 0, name);
    else if (const GLuint renderbuffer = static_cast<RenderSurfaceGLES*>(surface)->renderbuffer;
             renderbuffer != 0 && renderbuffer != kGLDeletedName)
        m_Dispatch.SetObjectLabel(kGLLabelRenderbuffer, renderbuffer, 0, name);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    auto* record = static_cast<TextureRecordGLES*>(FindTextureRecord(texture));
    return record != nullptr ? intptr_t(record->name) : 0;
}

void GfxDeviceGLES::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    if (textures == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        // An ID without a record binds texture 0, so the unit does not keep the texture of an
        // earlier draw. Sampler kind 4 leaves filtering and wrapping to the texture's own
        // parameters.
        const auto* record = static_cast<const TextureRecordGLES*>(FindTextureRecord(textures[i].textureID));
        if (record != nullptr)
        {
            // A texture a random-write pass wrote since the last fetch barrier gets one before the draw.
            m_Barriers.AddPending(record->randomWriteStamp, kBarrierTextureFetch);
            BindTextureWithSampler(record->name, record->targetKind, textures[i].textureUnit, 4);
        }
        else
            BindTextureWithSampler(0, kTexDim2D, textures[i].textureUnit, 4);
    }
}

// Helpers on the cache.

void GfxDeviceGLES::BindProgram(GLuint program, bool usesPatches, int patchVertices)
{
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    if (dispatch == nullptr)
        dispatch = &m_Dispatch;
    // The bind is skipped only when the dispatch's cache is valid and already names this program;
    // an invalid cache says nothing about what GL has bound.
    if (program != dispatch->GetProgram() || !dispatch->IsCacheValid())
        dispatch->UseProgram(program, usesPatches);
    m_ActiveProgram = program;
    if (usesPatches && dispatch->GetCaps().gles.hasTessellation)
        dispatch->SetPatchVertices(patchVertices);
    // Uniform values belong to a program, so the matrices are marked for upload again, even if
    // they did not change.
    m_DirtyMask |= 7;
}

void GfxDeviceGLES::BindTextureWithSampler(GLuint texture, int dimension, int unit, int samplerKind)
{
    // The unsigned cast also catches negative units: -1 becomes 4294967295, far above the limit,
    // and never indexes m_Units.
    if (uint32_t(unit) >= uint32_t(kGLMaxTextureUnits))
    {
        ErrorString(FormatString("GL texture unit %d refused: units go from 0 to %d.", unit, kGLMaxTextureUnits - 1));
        return;
    }
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    if (dispatch == nullptr)
        dispatch = &m_Dispatch;
    if (m_ActiveUnit != unit)
    {
        dispatch->SetActiveTextureUnit(unit);
        m_ActiveUnit = unit;
    }
    TextureUnitGLES& record = m_Units[unit];
    if (record.samplerKind != samplerKind && dispatch->GetCaps().hasComputeShaders)
    {
        GLuint sampler = 0;
        if (samplerKind >= 0 && samplerKind <= 3)
        {
            // Shared samplers are made at first use and kept until the device is destroyed. Kind 3
            // passes 3 & 1 = 1 and, as 3 is not below 2, 0; kind 0 passes 0 and 1.
            if (m_SharedSamplers[samplerKind] == 0)
                m_SharedSamplers[samplerKind] = dispatch->CreateSampler(samplerKind & 1, samplerKind < 2 ? 1 : 0, 0);
            sampler = m_SharedSamplers[samplerKind];
        }
        dispatch->BindSampler(unit, sampler);
        record.samplerKind = samplerKind;
    }
    // A unit at or past m_UnitsInUse is bound without looking at its record: after a reset, unit 3
    // is bound and the count becomes 4. Units below the count skip the bind when they already hold
    // the texture.
    if (unit >= m_UnitsInUse)
        m_UnitsInUse = unit + 1;
    else if (record.texture == texture)
        return;
    dispatch->BindTexture(texture, dimension);
    record.texture = texture;
    record.targetKind = dimension;
}
