/*
 * Draws sprites through the dynamic vertex buffer, one at a time or in batches. RenderBatch
 * gathers neighbouring records into runs, DrawRun counts their geometry and plans batches, and
 * DrawBatch packs job records that write the vertices. Batched vertices are moved to world space
 * on the CPU and drawn under an identity matrix, while DrawSingle writes local vertices and relies
 * on the matrix its caller has set. A mesh is held by a reference from AcquireRenderData that must
 * be given back. The shader sees the sprite's textures through the property sheet, refilled at
 * load and when the sprite changes.
 */
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/VersionedHandleList.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The built-in material new sprite renderers get; main thread only.
InstanceID gDefaultSpriteMaterial = kInstanceIDNone;
FastPropertyName gSpriteMainTex, gSpriteAlphaTex, gSpriteAlphaSplit, gSpriteMainTexTexelSize;

/// The four texture property names; a name still queued for the registry stays unset until it exists.
bool SpritePropertyNamesReady()
{
    // The first name stands for all four, because here and in InitializeClass they are initialised
    // together.
    if (gSpriteMainTex.index == -1 && FastPropertyNameRegistryExists())
    {
        gSpriteMainTex.Init("_MainTex");
        gSpriteAlphaTex.Init("_AlphaTex");
        gSpriteAlphaSplit.Init("_AlphaSplitEnabled");
        gSpriteMainTexTexelSize.Init("_MainTex_TexelSize");
    }
    return gSpriteMainTex.index != -1 && gSpriteAlphaTex.index != -1 && gSpriteAlphaSplit.index != -1 &&
           gSpriteMainTexTexelSize.index != -1;
}

/// Identity with x and y mirrored by the flips.
Matrix4x4f SpriteFlipMatrix(bool flipX, bool flipY)
{
    Matrix4x4f m;
    m.SetIdentity();
    if (flipX)
        m.Get(0, 0) = -1.0f;
    if (flipY)
        m.Get(1, 1) = -1.0f;
    return m;
}

/// The node's world matrix with its x column negated for flipX and its y column for flipY.
Matrix4x4f SpriteFlippedWorld(const Matrix4x4f& world, bool flipX, bool flipY)
{
    // The same as the world matrix times SpriteFlipMatrix, so the flip happens in the sprite's
    // local space, before rotation and position.
    Matrix4x4f m = world;
    for (int row = 0; row < 4; ++row)
    {
        if (flipX)
            m.Get(row, 0) = -m.Get(row, 0);
        if (flipY)
            m.Get(row, 1) = -m.Get(row, 1);
    }
    return m;
}

/// One sprite of a geometry job: its geometry (one reference held), tint, channels and matrix.
struct SpriteJobSprite
{
    // Comes from AcquireRenderData; RunSpriteGeometryJob releases it.
    SharedSpriteRenderData* data;
    ColorRGBA color;
    uint32_t channels;
    Matrix4x4f matrix;
};

/// A geometry job's record: the device fills its output before the job runs.
struct SpriteJobRecord : AsyncBufferJobArg
{
    AsyncBufferJobOutput out;
    SpriteJobSprite sprites[kSpriteJobRecordCapacity];
    // Vertices placed by the batch's earlier records; added to this record's indices.
    uint32_t baseVertex = 0;
    int32_t spriteCount = 0;
    bool linear = false;
};

/// On a job worker: writes the record's sprites one after another from its base vertex, releases their
/// geometry and frees the record.
void RunSpriteGeometryJob(AsyncBufferJobArg* arg)
{
    auto* record = static_cast<SpriteJobRecord*>(arg);
    auto* vertices = static_cast<uint8_t*>(record->out.vertexData);
    auto* indices = static_cast<uint16_t*>(record->out.indexData);
    uint32_t base = record->baseVertex;
    for (int32_t i = 0; i < record->spriteCount; ++i)
    {
        const SpriteJobSprite& sprite = record->sprites[i];
        const uint32_t v = uint32_t(sprite.data->vertices.size());
        const uint32_t n = uint32_t(sprite.data->indices.size());
        // Null outputs mean that there is no buffer: nothing is written, but the loop still gives
        // back every reference.
        if (vertices != nullptr && indices != nullptr)
        {
            AppendSpriteGeometry(vertices, indices, sprite.channels, sprite.matrix, sprite.data->vertices.data(), v,
                                 sprite.data->indices.data(), n, PackSpriteColor(sprite.color, record->linear), base);
            // The stride is in bytes, hence the byte pointer; 4 vertices of 24 bytes advance it by
            // 96.
            vertices += size_t(v) * record->vertexStride;
            indices += n;
        }
        base += v;
        sprite.data->Release(kMemSprites);
    }
    // The record is gone after this, so callers read what they need from it before running the
    // job.
    QuarnDelete(record, kMemTempJobAlloc);
}

/// The arrays the run and batch draws fill, kept between frames so that steady-state drawing does not
/// allocate (the render loops run on the main thread only). The collected run is its own: a run handed to
/// DrawRun may be any caller's.
struct SpriteDrawScratch
{
    std::vector<SpriteRenderer::RunNode> run;
    std::vector<uint32_t> vertexCounts, indexCounts;
    std::vector<SpriteBatch> batches;
    std::vector<AsyncBufferJobArg*> records;
};
// DrawRun's counts, DrawBatch's records and RenderBatch's run lie in separate vectors, so these
// nested calls do not overwrite one another; a nested draw of the same kind would.
SpriteDrawScratch& DrawScratch()
{
    static SpriteDrawScratch scratch;
    return scratch;
}

VertexDeclaration* SpriteDeclaration(uint32_t channels)
{
    return GetMeshVertexFormatManager().GetMeshVertexFormatForChannels(channels)->GetVertexDeclaration(channels,
                                                                                                        nullptr);
}
} // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode)
{
    // Sprites cast and receive no shadows and use no probes unless asked to.
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

void SpriteRenderer::UpdateTransformInfo()
{
    // Read before the base update, which may reset the flag.
    const bool transformDirty = m_TransformDirty != 0;
    Renderer::UpdateTransformInfo();
    // Replaces the low three bits of the type and keeps the others, whatever scale the base class
    // found. With a clean transform this step is skipped.
    if (transformDirty)
        m_TransformType = (m_TransformType & ~7u) | Quarn::kNonUniformScaleTransform;
}

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<SpriteRenderer>, &SpriteRenderer::InitializeClass,
                                 nullptr, &SpriteRenderer::CleanupClass);
}

void SpriteRenderer::InitializeClass()
{
    if (gSpriteMainTex.index == -1)
    {
        gSpriteMainTex.Init("_MainTex");
        gSpriteAlphaTex.Init("_AlphaTex");
        gSpriteAlphaSplit.Init("_AlphaSplitEnabled");
        gSpriteMainTexTexelSize.Init("_MainTex_TexelSize");
    }
    // Registered once however often the classes are initialised.
    FixedCallbackList<>& loads = GetEngineEventCallbacks().sceneLoadCompleted;
    loads.Unregister(&SpriteRenderer::OnSceneLoadCompleted);
    loads.Register(&SpriteRenderer::OnSceneLoadCompleted);
    CreateSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    GetEngineEventCallbacks().sceneLoadCompleted.Unregister(&SpriteRenderer::OnSceneLoadCompleted);
    DestroySpriteRendererAnimationBinding();
    // Keeps a later ResetFromContext from handing out the ID of a material from before the
    // clean-up.
    gDefaultSpriteMaterial = kInstanceIDNone;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    Object* material =
        GetBuiltinResourceManager().GetResource(ClassIDOf(RendererMaterialClass::kClassName), "Sprites-Default.mat");
    // Until this has run, or when the resource is missing, ResetFromContext assigns
    // kInstanceIDNone.
    gDefaultSpriteMaterial = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
}

InstanceID SpriteRenderer::GetDefaultMaterialID()
{
    return gDefaultSpriteMaterial;
}

bool SpriteRenderer::IsLinearColorSpace()
{
    return GetActiveColorSpace(GetGraphicsCaps().hasSRGBReadWrite) == 1;
}

void SpriteRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // Does the same refresh as SetSprite, for a sprite that arrived by loading.
    BoundsChanged();
    UpdatePropertySheet();
}

void SpriteRenderer::ResetFromContext()
{
    SetMaterialCount(1);
    SetMaterial(gDefaultSpriteMaterial, 0);
}

void SpriteRenderer::SetSprite(const PPtr<Sprite>& sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    UpdatePropertySheet();
}

void SpriteRenderer::UpdatePropertySheet()
{
    Sprite* sprite = m_Sprite;
    // Without a sprite or the names, the sheet stays as it was and none is created.
    if (sprite == nullptr || !SpritePropertyNamesReady())
        return;
    ShaderPropertySheet& sheet = GetOrCreatePropertySheet();
    sheet.Reserve(4);
    const SpriteRenderData& rd = sprite->GetRenderData();
    if (const Texture2D* texture = rd.texture)
    {
        sheet.SetTextureID(gSpriteMainTex, texture->GetTextureID(), kTexDim2D);
        // x and y hold the texel size, z and w the data width and height; a missing texture sets
        // all four to zero so that no size of an earlier sprite lingers.
        sheet.SetVector(gSpriteMainTexTexelSize,
                        Vector4f{texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
                                 float(texture->GetDataHeight())},
                        false);
    }
    else
    {
        sheet.SetTextureID(gSpriteMainTex, 0, kTexDim2D);
        sheet.SetVector(gSpriteMainTexTexelSize, Vector4f{0, 0, 0, 0}, false);
    }
    if (const Texture2D* alpha = rd.alphaTexture)
    {
        sheet.SetTextureID(gSpriteAlphaTex, alpha->GetTextureID(), kTexDim2D);
        // The float is written in both branches, or a sprite without an alpha texture would
        // inherit 1 from the one before.
        sheet.SetFloat(gSpriteAlphaSplit, 1.0f, false);
    }
    else
        sheet.SetFloat(gSpriteAlphaSplit, 0.0f, false);
    sheet.ComputeHash();
}

AABB SpriteRenderer::GetLocalAABB() const
{
    const Sprite* sprite = m_Sprite;
    return sprite != nullptr ? sprite->GetBounds(Vector2f{0, 0}, m_FlipX, m_FlipY) : AABB{};
}

AABB SpriteRenderer::GetWorldAABB(const Matrix4x4f& worldMatrix) const
{
    const AABB local = GetLocalAABB();
    Vector3f corners[8];
    local.GetCorners(corners);
    // Starts from a corner rather than zero, which would pull the origin into the box.
    Vector3f lo = worldMatrix.MultiplyPoint3(corners[0]), hi = lo;
    // Rotation can move any corner to the outside, so all eight are tested: a square of half-size
    // 1 turned by 45 degrees needs half-size 1.41.
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = worldMatrix.MultiplyPoint3(corner);
        lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f};
}

// Returns the mesh with one reference added, which the caller must release once, or null with
// nothing to release when the sprite is unset or has no vertices or no indices. While the sprite
// and the caller both hold the mesh its count is at least 2, so SpriteRenderData::UnshareData
// copies it instead of letting the one being read change.
SharedSpriteRenderData* SpriteRenderer::AcquireRenderData() const
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return nullptr;
    SharedSpriteRenderData* data = sprite->GetRenderData().AcquireData();
    if (data->vertices.empty() || data->indices.empty())
        return nullptr;
    data->AddRef();
    return data;
}

ColorRGBA32 SpriteRenderer::GetPackedColor(bool linear) const
{
    return PackSpriteColor(m_Color, linear);
}

bool SpriteRenderer::DrawSingle(int subMeshIndex, const VertexChannelMap& pass)
{
    // A sprite has one submesh, so a further material on the renderer shows up here as index 1 or
    // more.
    if (subMeshIndex >= 1)
    {
        WarningStringObject(FormatString("%s has more than 1 material attached to its SpriteRenderer. Use Debug "
                                         "Inspector to reset the SpriteRenderer's material list.",
                                         GetName()),
                            GetInstanceID());
        return false;
    }
    SharedSpriteRenderData* data = AcquireRenderData();
    if (data == nullptr)
        return false;
    DynamicVBO* vbo = GetGfxDevice().GetDynamicVBO();
    const uint32_t channels = SpriteOutputChannels(pass.sourceMask);
    const uint32_t stride = SpriteOutputStride(channels);
    const uint32_t vertexCount = uint32_t(data->vertices.size());
    const uint32_t indexCount = uint32_t(data->indices.size());
    DynamicVBOChunkHandle chunk;
    bool drawn = false;
    if (vbo != nullptr && vbo->AcquireChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
    {
        AppendSpriteGeometry(chunk.vertices, chunk.indices, channels, SpriteFlipMatrix(m_FlipX, m_FlipY),
                             data->vertices.data(), vertexCount, data->indices.data(), indexCount,
                             GetPackedColor(IsLinearColorSpace()), 0);
        // Commit ends the writing, and the properties must be on the device before SubmitChunk
        // draws with them.
        vbo->CommitChunk(chunk, vertexCount, indexCount);
        if (m_PropertySheet != nullptr)
            GetGfxDevice().SetShaderPropertiesCopied(*m_PropertySheet);
        vbo->SubmitChunk(chunk, pass, channels, SpriteDeclaration(channels));
        drawn = true;
    }
    // Reached with or without a chunk; the vertices are copied by now, so the mesh is no longer
    // needed.
    data->Release(kMemSprites);
    return drawn;
}

bool SpriteRenderer::DrawBatch(const std::vector<RunNode>& nodes, uint32_t first, uint32_t count,
                               uint32_t vertexCount, uint32_t indexCount, const VertexChannelMap& pass, bool linear)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return false;
    const uint32_t channels = SpriteOutputChannels(pass.sourceMask);
    const uint32_t stride = SpriteOutputStride(channels);
    // Job records of up to 64 sprites each, written here and consumed and freed by the geometry jobs.
    std::vector<AsyncBufferJobArg*>& records = DrawScratch().records;
    records.clear();
    records.reserve(kSpriteBatchMaxJobRecords);
    SpriteJobRecord* open = nullptr;
    uint32_t base = 0, indices = 0;
    for (uint32_t i = first; i < first + count; ++i)
    {
        const SpriteRenderer& renderer = *nodes[i].renderer;
        SharedSpriteRenderData* data = renderer.AcquireRenderData();
        if (data == nullptr)
            continue;
        const uint32_t v = uint32_t(data->vertices.size());
        const uint32_t n = uint32_t(data->indices.size());
        // The plan counted the geometry as it was; a sprite changed since does not pass the chunk.
        if (base + v > vertexCount || indices + n > indexCount)
        {
            // No job will see this mesh, so its reference is given back here.
            data->Release(kMemSprites);
            continue;
        }
        if (open == nullptr)
        {
            open = QUARN_NEW(SpriteJobRecord, kMemTempJobAlloc)();
            open->output = &open->out;
            open->vertexStride = stride;
            // The vertices placed so far: with four-vertex sprites the second record starts at 64
            // * 4 = 256.
            open->baseVertex = base;
            open->linear = linear;
            records.push_back(open);
        }
        // The reference now belongs to the record and is released when its job runs.
        open->sprites[open->spriteCount++] = SpriteJobSprite{
            data, renderer.m_Color, channels, SpriteFlippedWorld(nodes[i].worldMatrix, renderer.m_FlipX, renderer.m_FlipY)};
        open->vertexCount += v;
        open->indexCount += n;
        base += v;
        indices += n;
        if (open->spriteCount == int32_t(kSpriteJobRecordCapacity))
            open = nullptr;
    }
    if (records.empty())
        return false;
    DynamicVBOChunkHandle chunk;
    if (GetJobQueue() != nullptr)
    {
        // All records share one handle, so the single wait below covers them.
        const uint32_t handle = device.GetAsyncHandleList().Allocate();
        for (AsyncBufferJobArg* record : records)
            record->handle = handle;
        // The jobs free the records, so the pointers left in the list must not be followed from
        // here on.
        device.ExecuteAsyncWithDynamicVBO(&RunSpriteGeometryJob, records.data(), int(records.size()),
                                          kPrimitiveTriangles, nullptr);
        const AsyncDynamicVBOChunk shared = device.GetAsyncDynamicVBOChunk();
        // Ends the jobs and commits the chunk before it is drawn.
        device.WaitOnAsyncHandle(handle);
        chunk = DynamicVBOChunkHandle{shared.vertices, shared.indices, shared.id, shared.frame};
    }
    else
    {
        // Without job workers the records are written here, into a chunk of their own.
        const bool granted = vbo->AcquireChunk(stride, base, indices, kPrimitiveTriangles, chunk);
        // Without a chunk the outputs are null, yet the job function still runs, because it
        // releases the meshes and frees the records.
        auto* vertexOut = granted ? static_cast<uint8_t*>(chunk.vertices) : nullptr;
        uint16_t* indexOut = granted ? chunk.indices : nullptr;
        for (AsyncBufferJobArg* record : records)
        {
            static_cast<SpriteJobRecord*>(record)->out = AsyncBufferJobOutput{vertexOut, indexOut, 0, 0};
            if (granted)
            {
                // Advanced before the job runs, since the job frees the record that holds these
                // counts.
                vertexOut += size_t(record->vertexCount) * stride;
                indexOut += record->indexCount;
            }
            RunSpriteGeometryJob(record);
        }
        if (!granted)
            return false;
        vbo->CommitChunk(chunk, base, indices);
    }
    // An id of -1 means that no chunk was obtained, so there is nothing to submit.
    if (chunk.id == -1)
        return false;
    // One sheet serves the whole batch, so the nodes of a run must agree on the first one's
    // properties.
    if (const ShaderPropertySheet* sheet = nodes[first].renderer->GetPropertySheet())
        device.SetShaderPropertiesCopied(*sheet);
    // base and indices count what was packed, which can be less than planned when sprites were
    // skipped.
    const DynamicVBODrawParams range{int32_t(stride), 0, int32_t(base), 0, int32_t(indices)};
    vbo->SubmitChunk(chunk, pass, channels, SpriteDeclaration(channels), &range);
    return true;
}

int SpriteRenderer::DrawRun(const std::vector<RunNode>& nodes, const VertexChannelMap& pass)
{
    if (nodes.empty())
        return 0;
    SpriteDrawScratch& scratch = DrawScratch();
    std::vector<uint32_t>& vertexCounts = scratch.vertexCounts;
    std::vector<uint32_t>& indexCounts = scratch.indexCounts;
    // Nodes without geometry keep a count of 0, for which the planner reserves no space.
    vertexCounts.assign(nodes.size(), 0);
    indexCounts.assign(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (SharedSpriteRenderData* data = nodes[i].renderer->AcquireRenderData())
        {
            vertexCounts[i] = uint32_t(data->vertices.size());
            indexCounts[i] = uint32_t(data->indices.size());
            // Taken just for counting; DrawBatch acquires the mesh again and checks it against the
            // batch's totals.
            data->Release(kMemSprites);
        }
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The batches below hold world-space vertices; a node's matrix left on the device would move
    // them a second time.
    device.SetWorldMatrix(identity);
    const bool linear = IsLinearColorSpace();
    int draws = 0;
    std::vector<SpriteBatch>& batches = scratch.batches;
    PlanSpriteBatches(vertexCounts, indexCounts, batches);
    for (const SpriteBatch& batch : batches)
    {
        if (batch.alone)
        {
            // Too large for a batch: the single path under the node's own matrix.
            const RunNode& node = nodes[batch.first];
            device.SetWorldMatrix(node.worldMatrix);
            draws += node.renderer->DrawSingle(0, pass) ? 1 : 0;
            // Later batches hold world-space vertices and need the identity again.
            device.SetWorldMatrix(identity);
            continue;
        }
        // A batch made up of empty sprites has no vertices and is not drawn.
        if (batch.vertexCount != 0)
            draws += DrawBatch(nodes, batch.first, batch.count, batch.vertexCount, batch.indexCount, pass, linear) ? 1
                                                                                                           : 0;
    }
    return draws;
}

void SpriteRenderer::RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& pass,
                                 bool dynamicBatching)
{
    GfxDevice& device = GetGfxDevice();
    std::vector<RunNode>& run = DrawScratch().run;
    run.clear();
    const auto drawRun = [&] {
        DrawRun(run, pass);
        run.clear();
    };
    for (int i = 0; i < count; ++i)
    {
        const BatchRecord& record = records[i];
        // The cast is unchecked: the records must come from sprite renderers.
        auto* renderer = static_cast<SpriteRenderer*>(record.renderer);
        if (dynamicBatching && record.subMesh == 0)
        {
            run.push_back(RunNode{record.worldMatrix, renderer});
            continue;
        }
        // Draws what has been gathered first, to keep the record order: for batched A and B, then
        // C with submesh 1, then D, the order is A with B, C, D. A run that draws leaves the
        // identity matrix on the device, so the record's own matrix is set after it.
        drawRun();
        device.SetWorldMatrixAndType(record.worldMatrix, record.transformType);
        renderer->DrawSingle(record.subMesh, pass);
    }
    // Draws the records gathered since the last flush; an empty run returns at once.
    drawRun();
}

QUARN_DEFINE_OBJECT_TRANSFERS(SpriteRenderer)
