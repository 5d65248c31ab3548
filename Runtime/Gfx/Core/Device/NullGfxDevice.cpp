/*
 * Implements a device that tracks state without drawing. State descriptors are interned into
 * records, and matrices are split between members and the built-in shader parameter values, with
 * the world-view product computed on demand. The view-projection product is rebuilt when the view
 * is set, from the projection held at that moment, so the projection has to be set before the
 * view. Creation goes through one factory, which the creation services also use.
 */
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"

namespace
{
// Factory passed to Intern, which calls for a record from a descriptor. The record keeps its own
// copy, so the caller's descriptor may be a temporary.
template <typename Record, typename Descriptor> Record* MakeRecord(const Descriptor& descriptor)
{
    Record* record = QUARN_NEW(Record, kMemGfxDevice)();
    record->sourceState = descriptor;
    return record;
}
} // namespace

// Writes to the shared graphics caps, so constructing a further null device, the fallback of
// GetGfxDevice included, sets these values again. Narrow the caps after construction.
NullGfxDevice::NullGfxDevice(GfxDeviceRenderer renderer)
{
    m_Renderer = renderer;
    // Without a GPU every render texture can be made: the caps say so until a test narrows them.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderTextures = true;
    for (bool& supported : caps.renderTextureFormatSupported)
        supported = true;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderToCubemap = true;
    caps.has3DTextures = true;
    caps.hasRenderTo3D = true;
}

void NullGfxDevice::SetInvalidState(bool invalid, bool restorable)
{
    m_Invalid = invalid;
    m_Restorable = restorable;
}

bool NullGfxDevice::HandleInvalidState()
{
    // A restorable loss is cleared here and reported as valid at once. A loss that is not
    // restorable keeps answering false until SetInvalidState changes it.
    if (m_Invalid && m_Restorable)
        m_Invalid = false;
    return !m_Invalid;
}

void NullGfxDevice::PresentFramePlatform()
{
    ReportFrameStatistics(*this);
}

NullGfxDevice::~NullGfxDevice() = default;

void NullGfxDevice::Clear(uint32_t, const float[4], float, int)
{
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    GfxBlendState key = state;
    // Descriptors that differ only in the pad byte must give the same key, otherwise equal blend
    // states could end up as separate records.
    key.padding = 0;
    return m_BlendStates.Intern(key, MakeRecord<DeviceBlendState, GfxBlendState>);
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    // Both bytes of this descriptor are real fields, so unlike the blend key it needs no
    // normalising.
    return m_DepthStates.Intern(state, MakeRecord<DeviceDepthState, GfxDepthState>);
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.Intern(state, MakeRecord<DeviceStencilState, GfxStencilState>);
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Intern(state, MakeRecord<DeviceRasterState, GfxRasterState>);
}

void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_Stencil = state;
    // The reference value is kept beside the record and not in it, so one interned stencil state
    // serves draws with different references.
    m_StencilRef = stencilRef;
}

void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Only marks the product stale: setting ten world matrices in a row costs ten copies and, at
    // the next read, one multiplication.
    m_WorldViewDirty = true;
}

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.Matrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(m_BuiltinParamValues.Matrix(kShaderMatProj), matrix,
                        m_BuiltinParamValues.Matrix(kShaderMatViewProj));
    m_WorldViewDirty = true;
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The matrix is kept twice: this copy as given, for GetProjectionMatrix, and the one below
    // with the flip applied, for the device.
    m_Projection = matrix;
    Matrix4x4f& device = m_BuiltinParamValues.Matrix(kShaderMatProj);
    device = matrix;
    // A flipped projection stays flipped when a new projection arrives.
    if (m_InvertProjectionMatrix)
    {
        // Negating these two elements flips the y scale and y offset: a scale of 1.5 with offset
        // 0.25 becomes -1.5 and -0.25.
        device.Get(1, 1) = -device.Get(1, 1);
        device.Get(1, 3) = -device.Get(1, 3);
    }
}

const Matrix4x4f& NullGfxDevice::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        // View times world, so a vertex is taken through the world matrix first. The returned
        // reference points at the member, whose contents change at a later call after either
        // matrix was set.
        MultiplyMatrices4x4(m_BuiltinParamValues.Matrix(kShaderMatView), m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

const Matrix4x4f& NullGfxDevice::GetViewMatrix() const
{
    return m_BuiltinParamValues.Matrix(kShaderMatView);
}

const Matrix4x4f& NullGfxDevice::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.Matrix(kShaderMatProj);
}

void NullGfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index) const
{
    // The count comes from whatever setup was passed in, so the array size is tested as well
    // before indexing.
    if (index < 0 || index >= m_ActiveTargets.colorCount || index >= kMaxColorSurfaces)
        return {};
    return {m_ActiveTargets.color[index]};
}

void NullGfxDevice::DeleteRenderSurface(RenderSurfaceBase* surface)
{
    // A surface that is being rendered into stops being a target.
    for (int i = 0; i < kMaxColorSurfaces; ++i)
        if (m_ActiveTargets.color[i] == surface)
            m_ActiveTargets.color[i] = nullptr;
    // The colour count is left alone: after slot 0 of two is deleted the count is still 2 and slot
    // 0 gives an invalid handle.
    if (m_ActiveTargets.depth == surface)
        m_ActiveTargets.depth = nullptr;
}

NullGfxDevice* CreateNullGfxDevice(GfxDeviceRenderer renderer)
{
    // The label has to match the one DestroyGfxDevice deletes with.
    return QUARN_NEW(NullGfxDevice, kMemGfxDevice)(renderer);
}

const GfxDeviceCreationServices& GetNullDeviceCreationServices()
{
    // The selected API is read each time the first function runs, not when this table is built.
    // The second function always reports the Metal renderer.
    static const GfxDeviceCreationServices services{
        [](int) -> GfxDevice* { return CreateNullGfxDevice(RendererForRenderingAPI(QuarnSelectedRenderingAPI())); },
        []() -> GfxDevice* { return CreateNullGfxDevice(kGfxRendererMetal); },
        nullptr,
        nullptr,
    };
    return services;
}

void NullGfxDevice::DestroySubProgram(SubProgram* subProgram)
{
    DeleteSubProgram(subProgram);
}
