#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Caps/GraphicsCaps.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The built-in material new sprite renderers get; main thread only.
InstanceID gDefaultSpriteMaterial = kInstanceIDNone;
FastPropertyName gSpriteMainTex, gSpriteAlphaTex, gSpriteAlphaSplit, gSpriteMainTexTexelSize;

/// The four texture property names; a name still queued for the registry stays unset until it exists.
bool SpritePropertyNamesReady()
{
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
}

void SpriteRenderer::CleanupClass()
{
    GetEngineEventCallbacks().sceneLoadCompleted.Unregister(&SpriteRenderer::OnSceneLoadCompleted);
    gDefaultSpriteMaterial = kInstanceIDNone;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    Object* material =
        GetBuiltinResourceManager().GetResource(ClassIDOf(RendererMaterialClass::kClassName), "Sprites-Default.mat");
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
    if (sprite == nullptr || !SpritePropertyNamesReady())
        return;
    ShaderPropertySheet& sheet = GetOrCreatePropertySheet();
    sheet.Reserve(4);
    const SpriteRenderData& rd = sprite->GetRenderData();
    if (const Texture2D* texture = rd.texture)
    {
        sheet.SetTextureID(gSpriteMainTex, texture->GetTextureID(), kTexDim2D);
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

ColorRGBA32 SpriteRenderer::GetPackedColor(bool linear) const
{
    return PackSpriteColor(m_Color, linear);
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
                             data->vertices.data(), vertexCount, data->indices.data(), indexCount,
                             GetPackedColor(IsLinearColorSpace()), 0);
        vbo->CommitChunk(chunk, vertexCount, indexCount);
        if (m_PropertySheet != nullptr)
            GetGfxDevice().SetShaderPropertiesCopied(*m_PropertySheet);
        vbo->SubmitChunk(chunk, pass, channels, SpriteDeclaration(channels));
        drawn = true;
    }
    data->Release(kMemSprites);
    return drawn;
}

bool SpriteRenderer::DrawBatch(const std::vector<RunNode>& nodes, uint32_t first, uint32_t count,
                               uint32_t vertexCount, uint32_t indexCount, const VertexChannelMap& pass, bool linear)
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
                                 data->vertices.data(), v, data->indices.data(), n, renderer.GetPackedColor(linear), base);
            base += v;
            indicesWritten += n;
        }
        data->Release(kMemSprites);
    }
    vbo->CommitChunk(chunk, base, indicesWritten);
    if (const ShaderPropertySheet* sheet = nodes[first].renderer->GetPropertySheet())
        GetGfxDevice().SetShaderPropertiesCopied(*sheet);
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
    const bool linear = IsLinearColorSpace();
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
            draws += DrawBatch(nodes, batch.first, batch.count, batch.vertexCount, batch.indexCount, pass, linear) ? 1
                                                                                                           : 0;
    }
    return draws;
}

void SpriteRenderer::RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& pass,
                                 bool dynamicBatching)
{
    GfxDevice& device = GetGfxDevice();
    std::vector<RunNode> run;
    run.reserve(size_t(count));
    const auto drawRun = [&] {
        DrawRun(run, pass);
        run.clear();
    };
    for (int i = 0; i < count; ++i)
    {
        const BatchRecord& record = records[i];
        auto* renderer = static_cast<SpriteRenderer*>(record.renderer);
        if (dynamicBatching && record.subMesh == 0)
        {
            run.push_back(RunNode{record.worldMatrix, renderer});
            continue;
        }
        drawRun();
        device.SetWorldMatrixAndType(record.worldMatrix, record.transformType);
        renderer->DrawSingle(record.subMesh, pass);
    }
    drawRun();
}

QUARN_DEFINE_OBJECT_TRANSFERS(SpriteRenderer)
