/*
 * Keeps a line's points and bounds, and turns the points into camera-facing strips in the dynamic
 * vertex buffer. The registered pre-render callback reaches BuildGeometry, which packs the
 * outdated lines into groups, fills one shared chunk per group and leaves each line its chunk
 * handle, byte offset, point count and view matrix. DrawGeometry later submits a line's range only
 * if that handle is still valid and the count matches, so building has to come before drawing.
 * Render builds for itself, while RenderBatch relies on the earlier build.
 */
#include "Runtime/Meshes/Renderers/LineRenderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/LineGeometry.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace LineRendererDetail
{
// Atomic because several geometry jobs may finish at the same time.
std::atomic<uint32_t> gBuiltStrips{0};

/// Lines of one geometry dispatch at most, and the vertices of its chunk at most (a chunk of the dynamic VBO
/// holds up to 65536): few dispatches, as each waits for its jobs before the next may take the shared chunk.
constexpr int kLinesPerGroup = 1024;
// At two vertices per point this is 32768 points. With 30000 points queued, a line of 3000 would
// bring the group to 66000 vertices, so it opens the next group.
constexpr uint64_t kGroupVertices = 65536;
/// Position, colour and the first texture coordinates.
constexpr uint32_t kLineChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord0);

/// One line's geometry job: copies of what the worker reads, but for a world-space line's points, which it reads
/// in place (the building thread waits for the jobs before it returns, so nothing changes them meanwhile).
struct LineJob : AsyncBufferJobArg
{
    AsyncBufferJobOutput out;
    LineStripInput input;
    dynamic_array<Vector3f> points{kMemTempJobAlloc};
};

// Runs on a worker, or on the building thread when there is no job queue. An output that is null
// or has room for fewer than two vertices per point is left unwritten and uncounted.
void RunLineJob(AsyncBufferJobArg* argument)
{
    LineJob& job = *static_cast<LineJob*>(argument);
    if (job.out.vertexData == nullptr || job.out.vertexCountOrBytes < 2 * job.input.count)
        return;
    BuildLineStrip(job.input, static_cast<LineVertex*>(job.out.vertexData));
    LineRendererDetail::gBuiltStrips.fetch_add(1, std::memory_order_relaxed);
}

VertexDeclaration* LineDeclaration()
{
    return GetMeshVertexFormatManager().GetMeshVertexFormatForChannels(kLineChannels)->GetVertexDeclaration(
        kLineChannels, nullptr);
}

void PrepareLinesOfCamera(BaseRenderer* const* renderers, int count, Camera* camera)
{
    LineRenderer::UpdateGeometryForCamera(renderers, count, camera);
}
} // namespace LineRendererDetail

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode), m_Positions(label)
{
    // BuildGeometry compares this matrix byte by byte, so it gets a defined value from the start.
    m_GeometryCamera.SetIdentity();
    SetHasGeometry(false);
}

void LineRenderer::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<LineRenderer>, &LineRenderer::InitializeClass, nullptr,
                                 &LineRenderer::CleanupClass);
}

void LineRenderer::InitializeClass()
{
    auto& list = GetEngineEventCallbacks().prepareRenderersOfType[kRendererLine];
    // Unregistering first keeps a repeated initialisation from leaving the callback in the list
    // twice.
    list.Unregister(&LineRendererDetail::PrepareLinesOfCamera);
    list.Register(&LineRendererDetail::PrepareLinesOfCamera);
}

void LineRenderer::CleanupClass()
{
    GetEngineEventCallbacks().prepareRenderersOfType[kRendererLine].Unregister(&LineRendererDetail::PrepareLinesOfCamera);
}

uint32_t LineRenderer::GetBuiltGeometryCount()
{
    return LineRendererDetail::gBuiltStrips.load(std::memory_order_relaxed);
}

void LineRenderer::ResetBuiltGeometryCount()
{
    LineRendererDetail::gBuiltStrips.store(0, std::memory_order_relaxed);
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    m_Positions.push_back(Vector3f{0, 0, 0});
    m_Positions.push_back(Vector3f{0, 0, 1});
    m_StartColor = m_EndColor = ColorRGBA32{255, 255, 255, 255};
    SetHasGeometry(true);
}

void LineRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // One point has no segment and gives no strip, so geometry starts at two points.
    SetHasGeometry(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        BoundsChanged();
}

// The point count stays the same here, so the has-geometry flag needs no change.
void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetNeedsUpdate(true);
    if (index < 0 || size_t(index) >= m_Positions.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[size_t(index)] = position;
    BoundsChanged();
}

// The old points are cleared before the copy, so the source must not lie inside m_Positions. A
// count of 0 or 1 is accepted and marks the line as having no geometry.
void LineRenderer::SetPositions(const Vector3f* positions, size_t count)
{
    m_Positions.clear();
    for (size_t i = 0; i < count; ++i)
        m_Positions.push_back(positions[i]);
    SetHasGeometry(count > 1);
    SetNeedsUpdate(true);
    BoundsChanged();
}

void LineRenderer::SetWidths(float start, float end)
{
    m_StartWidth = start;
    m_EndWidth = end;
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    m_StartColor = start;
    m_EndColor = end;
}

// The stored points are not converted: the same numbers are read in the other space from now on,
// which is why the bounds have to be worked out again.
void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    // The matrix comes before the bounds, as both branches below use it to get from one box to the
    // other. Without a transform the line is treated as standing at the origin, unrotated and
    // unscaled.
    if (m_TransformDirty != 0)
    {
        if (const Quarn::Transform* transform = GetTransformForRendering())
            m_TransformType = transform->GetLocalToWorldMatrix(m_WorldMatrix);
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty == 0)
        return;
    // Stays a zero-sized box at the origin when there are no points.
    AABB box{};
    if (!m_Positions.empty())
    {
        Vector3f lo = m_Positions[0], hi = m_Positions[0];
        for (const Vector3f& p : m_Positions)
        {
            lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Centre and half size: points (0, 0, 0) and (0, 0, 1) give centre (0, 0, 0.5) and extent
        // (0, 0, 0.5).
        box = AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f};
    }
    // World-space points give the world box directly and the local one through the inverse matrix;
    // local points go the other way round. A matrix without an inverse, such as one with zero
    // scale, makes the local box equal to the world box.
    if (m_UseWorldSpace)
    {
        m_WorldAABB = box;
        Matrix4x4f inverse;
        if (!InvertMatrix4x4Affine(m_WorldMatrix, inverse))
            inverse.SetIdentity();
        m_LocalAABB = TransformAABB(box, inverse);
    }
    else
    {
        m_LocalAABB = box;
        m_WorldAABB = TransformAABB(box, m_WorldMatrix);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    // Tested after the base update, so bounds still dirty at that point are passed on.
    if (m_BoundsDirty != 0)
        BoundsChanged();
}

void LineRenderer::UpdateGeometryForCamera(BaseRenderer* const* renderers, int count, Camera* camera)
{
    Matrix4x4f worldToCamera, cameraToWorld;
    // Without matrices for the camera nothing is built, and the lines keep the geometry state they
    // had.
    if (!GetCameraMatrices(camera, worldToCamera, cameraToWorld))
        return;
    BuildGeometry(renderers, count, worldToCamera, cameraToWorld);
}

void LineRenderer::BuildGeometry(BaseRenderer* const* renderers, int count, const Matrix4x4f& worldToCamera,
                                 const Matrix4x4f& cameraToWorld)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    const bool jobs = GetJobQueue() != nullptr;
    // A group's jobs, lines and job arguments, kept between frames (main thread only) so that rebuilding
    // allocates no arrays.
    static std::vector<LineRendererDetail::LineJob*> group;
    static std::vector<LineRenderer*> lines;
    static std::vector<AsyncBufferJobArg*> args;
    // The inner loop advances the index, and each pass here builds one group. A line that does not
    // fit leaves the index on itself, and as the next group starts empty, that line is always
    // taken or skipped there.
    for (int next = 0; next < count;)
    {
        group.clear();
        lines.clear();
        uint64_t offset = 0;
        for (; next < count && int(group.size()) < LineRendererDetail::kLinesPerGroup; ++next)
        {
            // Null entries and renderers of other types fail the cast and are passed over.
            auto* line = dynamic_cast<LineRenderer*>(renderers[next]);
            if (line == nullptr)
                continue;
            const size_t n = line->m_Positions.size();
            // Geometry is reused only if its chunk is still valid, the point count is unchanged
            // and the view matrix is bitwise equal. A matrix that differs only in the sign of a
            // zero merely causes a rebuild.
            if (vbo->IsHandleValid(line->m_GeometryChunk) && line->m_GeometryPointCount == n &&
                std::memcmp(&line->m_GeometryCamera, &worldToCamera, sizeof(Matrix4x4f)) == 0)
                continue;
            if (n < 2)
                continue;
            // A line that would overfill the group's chunk starts the next group (a line too long for any
            // chunk still gets one of its own, which the VBO refuses, logged).
            if (!group.empty() && offset / kBytesPerPoint * 2 + 2 * uint64_t(n) > LineRendererDetail::kGroupVertices)
                break;
            // The geometry offset is a 32-bit byte offset into the group's chunk.
            if (offset + uint64_t(kBytesPerPoint) * n > uint64_t(std::numeric_limits<int32_t>::max()))
            {
                // Logged once per line object, since the flag is not cleared here. At 48 bytes per
                // point the limit is passed above 44739242 points, and the emptied handle makes
                // DrawGeometry refuse the line.
                if (!line->m_ReportedTooLong)
                    ErrorStringObject("LineRenderer has too many points to build its geometry; it is not drawn.",
                                      line->GetInstanceID());
                line->m_ReportedTooLong = true;
                line->m_GeometryChunk = DynamicVBOChunkHandle{};
                continue;
            }
            auto* job = QUARN_NEW(LineRendererDetail::LineJob, kMemTempJobAlloc)();
            // Points into the job itself, so the job must stay at its address until its work is
            // finished; the group therefore holds pointers, not jobs.
            job->output = &job->out;
            job->vertexStride = sizeof(LineVertex);
            job->vertexCount = uint32_t(2 * n);
            job->input.worldToCamera = worldToCamera;
            job->input.cameraToWorld = cameraToWorld;
            job->input.startWidth = line->m_StartWidth;
            job->input.endWidth = line->m_EndWidth;
            job->input.startColor = line->m_StartColor;
            job->input.endColor = line->m_EndColor;
            job->input.count = n;
            if (line->m_UseWorldSpace)
                job->input.positions = line->m_Positions.data();
            else
            {
                // Local points are moved to world space here on the building thread, so the worker
                // needs neither the renderer nor its matrix.
                job->points.resize_uninitialized(n);
                line->RefreshTransformInfo();
                for (size_t p = 0; p < n; ++p)
                    job->points[p] = line->m_WorldMatrix.MultiplyPoint3(line->m_Positions[p]);
                job->input.positions = job->points.data();
            }
            // Lines of 3 and 5 points get offsets 0 and 144, and the group ends at 384 bytes,
            // which is 16 vertices.
            line->m_GeometryOffset = int32_t(offset);
            line->m_GeometryCamera = worldToCamera;
            line->m_GeometryPointCount = uint32_t(n);
            offset += uint64_t(kBytesPerPoint) * n;
            group.push_back(job);
            lines.push_back(line);
        }
        // Nothing was left to build: the inner loop can end with an empty group only after
        // reaching the last renderer.
        if (group.empty())
            continue;
        DynamicVBOChunkHandle chunk;
        if (jobs)
        {
            // One handle is shared by the whole group, so a single wait covers all of its jobs.
            const uint32_t handle = device.GetAsyncHandleList().Allocate();
            for (LineRendererDetail::LineJob* job : group)
                job->handle = handle;
            args.assign(group.begin(), group.end());
            device.ExecuteAsyncWithDynamicVBO(&LineRendererDetail::RunLineJob, args.data(), int(args.size()),
                                              kPrimitiveTriangleStrip, nullptr);
            const AsyncDynamicVBOChunk shared = device.GetAsyncDynamicVBOChunk();
            chunk = DynamicVBOChunkHandle{shared.vertices, shared.indices, shared.id, shared.frame};
            // Has to come before the loop that deletes the jobs, as workers read their input and
            // write through their output until then.
            device.WaitOnAsyncHandle(handle);
        }
        else if (vbo->AcquireChunk(sizeof(LineVertex), uint32_t(offset / sizeof(LineVertex)), 0,
                                   kPrimitiveTriangleStrip, chunk))
        {
            // Without workers the strips are written here, one after another.
            for (size_t j = 0; j < group.size(); ++j)
            {
                LineRendererDetail::LineJob& job = *group[j];
                job.out.vertexData = static_cast<uint8_t*>(chunk.vertices) + lines[j]->m_GeometryOffset;
                job.out.vertexCountOrBytes = job.vertexCount;
                LineRendererDetail::RunLineJob(&job);
            }
            vbo->CommitChunk(chunk, uint32_t(offset / sizeof(LineVertex)), 0);
        }
        // All lines of the group share the chunk and differ only in offset. If no chunk could be
        // acquired, they get the default handle, which replaces any older one.
        for (LineRenderer* line : lines)
            line->m_GeometryChunk = chunk;
        for (LineRendererDetail::LineJob* job : group)
            QuarnDelete(job, kMemTempJobAlloc);
    }
}

bool LineRenderer::DrawGeometry(const VertexChannelMap& channels)
{
    if (m_Positions.size() < 2 || !IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    // The count check keeps the draw inside the built range: a line grown from 10 to 12 points
    // would otherwise read 4 vertices past its own.
    if (vbo == nullptr || !vbo->IsHandleValid(m_GeometryChunk) || m_GeometryPointCount != m_Positions.size())
        return false;
    // The renderer's own property values must be set before the chunk is submitted to affect this
    // draw.
    if (const ShaderPropertySheet* block = GetPropertySheet())
        device.SetShaderProperties(*block);
    const DynamicVBODrawParams range{int32_t(sizeof(LineVertex)), m_GeometryOffset, int32_t(2 * m_Positions.size()),
                                     0, 0};
    vbo->SubmitChunk(m_GeometryChunk, channels, LineRendererDetail::kLineChannels, LineRendererDetail::LineDeclaration(),
                     &range);
    return true;
}

// Builds as a list of one, which costs only the comparison when the strip already matches this
// view. Without a current camera matrix it draws whatever valid geometry the line has.
void LineRenderer::Render(int, const VertexChannelMap& channels)
{
    if (m_Positions.size() < 2)
        return;
    Matrix4x4f worldToCamera;
    if (GetCurrentCameraWorldToCameraMatrix(worldToCamera))
    {
        Matrix4x4f cameraToWorld;
        if (!InvertMatrix4x4Affine(worldToCamera, cameraToWorld))
            cameraToWorld.SetIdentity();
        BaseRenderer* self = this;
        BuildGeometry(&self, 1, worldToCamera, cameraToWorld);
    }
    // The strip's vertices are already in world space, so the line's own matrix must not be
    // applied again.
    Matrix4x4f identity;
    identity.SetIdentity();
    GetGfxDevice().SetWorldMatrixAndType(identity, 0);
    DrawGeometry(channels);
}

void LineRenderer::RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool)
{
    if (!IsGfxDeviceCreated())
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    GetGfxDevice().SetWorldMatrixAndType(identity, 0);
    // The identity matrix set above serves the whole run. A line without current geometry is
    // skipped and the rest are still drawn.
    for (int i = 0; i < count; ++i)
        if (auto* line = dynamic_cast<LineRenderer*>(records[i].renderer))
            line->DrawGeometry(channels);
}

QUARN_DEFINE_OBJECT_TRANSFERS(LineRenderer)
