#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"

namespace
{
std::atomic<bool> gSpriteLinearColors{false};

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

VertexDeclaration* SpriteDeclaration(uint32_t channels)
{
    return GetMeshVertexFormatManager().GetMeshVertexFormatForChannels(channels)->GetVertexDeclaration(channels,
                                                                                                        nullptr);
}
} // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode)
{
}

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::RegisterClassCallbacks()
{
    AddClassRegistrationCallback(kClassID, &RegisterClassInfo<SpriteRenderer>, nullptr, nullptr, nullptr);
}

void SpriteRenderer::SetLinearColorSpace(bool linear)
{
    gSpriteLinearColors.store(linear, std::memory_order_relaxed);
}

void SpriteRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    BoundsChanged();
}

void SpriteRenderer::SetSprite(const PPtr<Sprite>& sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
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
    Vector3f lo = worldMatrix.MultiplyPoint3(corners[0]), hi = lo;
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = worldMatrix.MultiplyPoint3(corner);
        lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f};
}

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

ColorRGBA32 SpriteRenderer::GetPackedColor() const
{
    return PackSpriteColor(m_Color, gSpriteLinearColors.load(std::memory_order_relaxed));
}

bool SpriteRenderer::DrawSingle(int subMeshIndex, const VertexChannelMap& pass)
{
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
                             data->vertices.data(), vertexCount, data->indices.data(), indexCount, GetPackedColor(), 0);
        vbo->CommitChunk(chunk, vertexCount, indexCount);
        vbo->SubmitChunk(chunk, pass, channels, SpriteDeclaration(channels));
        drawn = true;
    }
    data->Release(kMemSprites);
    return drawn;
}

bool SpriteRenderer::DrawBatch(const std::vector<RunNode>& nodes, uint32_t first, uint32_t count,
                               uint32_t vertexCount, uint32_t indexCount, const VertexChannelMap& pass)
{
    DynamicVBO* vbo = GetGfxDevice().GetDynamicVBO();
    const uint32_t channels = SpriteOutputChannels(pass.sourceMask);
    const uint32_t stride = SpriteOutputStride(channels);
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->AcquireChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return false;
    auto* vertexOut = static_cast<uint8_t*>(chunk.vertices);
    uint16_t* indexOut = chunk.indices;
    uint32_t base = 0, indicesWritten = 0;
    for (uint32_t i = first; i < first + count; ++i)
    {
        const SpriteRenderer& renderer = *nodes[i].renderer;
        SharedSpriteRenderData* data = renderer.AcquireRenderData();
        if (data == nullptr)
            continue;
        const uint32_t v = uint32_t(data->vertices.size());
        const uint32_t n = uint32_t(data->indices.size());
        // The plan counted the geometry as it was; a sprite changed since does not pass the chunk.
        if (base + v <= vertexCount && indicesWritten + n <= indexCount)
        {
            AppendSpriteGeometry(vertexOut + size_t(base) * stride, indexOut + indicesWritten, channels,
                                 SpriteFlippedWorld(nodes[i].worldMatrix, renderer.m_FlipX, renderer.m_FlipY),
                                 data->vertices.data(), v, data->indices.data(), n, renderer.GetPackedColor(), base);
            base += v;
            indicesWritten += n;
        }
        data->Release(kMemSprites);
    }
    vbo->CommitChunk(chunk, base, indicesWritten);
    const DynamicVBODrawParams range{int32_t(stride), 0, int32_t(base), 0, int32_t(indicesWritten)};
    vbo->SubmitChunk(chunk, pass, channels, SpriteDeclaration(channels), &range);
    return base != 0;
}

int SpriteRenderer::DrawRun(const std::vector<RunNode>& nodes, const VertexChannelMap& pass)
{
    if (nodes.empty())
        return 0;
    std::vector<uint32_t> vertexCounts(nodes.size(), 0), indexCounts(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (SharedSpriteRenderData* data = nodes[i].renderer->AcquireRenderData())
        {
            vertexCounts[i] = uint32_t(data->vertices.size());
            indexCounts[i] = uint32_t(data->indices.size());
            data->Release(kMemSprites);
        }
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    int draws = 0;
    for (const SpriteBatch& batch : PlanSpriteBatches(vertexCounts, indexCounts))
    {
        if (batch.alone)
        {
            // Too large for a batch: the single path under the node's own matrix.
            const RunNode& node = nodes[batch.first];
            device.SetWorldMatrix(node.worldMatrix);
            draws += node.renderer->DrawSingle(0, pass) ? 1 : 0;
            device.SetWorldMatrix(identity);
            continue;
        }
        if (batch.vertexCount != 0)
            draws += DrawBatch(nodes, batch.first, batch.count, batch.vertexCount, batch.indexCount, pass) ? 1 : 0;
    }
    return draws;
}

QUARN_DEFINE_OBJECT_TRANSFERS(SpriteRenderer)
