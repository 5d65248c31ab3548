/*
 * Builds one-frame renderers in pooled memory and hands them to a list that owns them. Create
 * stores the buffers and sorting value, has Initialize derive the transform type and world bounds,
 * and then adds the renderer to a list. Draw calls are appended after that and replayed in order
 * by Render. When the list deletes a renderer, its property sheet references are dropped and its
 * block goes back to the pool.
 */
#include "Runtime/Camera/Renderers/IntermediateRenderer.h"

#include <cmath>
#include <new>

#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
constexpr float kScaleTolerance = 1e-5f;

/// The blocks of the canvas batch renderers, one per renderer, for the life of the process.
PoolAllocator& RendererPool()
{
    // Nothing deletes the pool, so a renderer destroyed late in process exit can still return its
    // block.
    static PoolAllocator* pool = new PoolAllocator(false, "CanvasBatchIntermediateRenderer",
                                                   uint32_t(sizeof(CanvasBatchIntermediateRenderer)), 16 * 1024,
                                                   kMemRenderer);
    return *pool;
}
} // namespace

uint32_t ComputeTransformTypeOfMatrix(const Matrix4x4f& m)
{
    float lengths[3];
    // These are squared column lengths, so the tolerance applies to squares: a scale of 1.00001
    // gives about 1.00002 and already counts as scaled.
    for (int column = 0; column < 3; ++column)
        lengths[column] = m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                          m.Get(2, column) * m.Get(2, column);
    uint32_t type = Quarn::kNoScaleTransform;
    const bool unit = std::fabs(lengths[0] - 1.0f) <= kScaleTolerance && std::fabs(lengths[1] - 1.0f) <= kScaleTolerance &&
                      std::fabs(lengths[2] - 1.0f) <= kScaleTolerance;
    if (!unit)
    {
        // A scale of (2, 2, 2) gives 4, 4, 4 and is uniform; (1, 2, 1) gives 1, 4, 1 and is not.
        const bool uniform = std::fabs(lengths[0] - lengths[1]) <= kScaleTolerance &&
                             std::fabs(lengths[0] - lengths[2]) <= kScaleTolerance;
        type = uniform ? Quarn::kUniformScaleTransform : Quarn::kNonUniformScaleTransform;
    }
    // Squaring lost the signs, so mirroring is read from the determinant. A scale of (-1, 1, 1)
    // has unit lengths but determinant -1; two negative axes cancel out and set no bit.
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (determinant < 0.0f)
        type |= Quarn::kOddNegativeScaleTransform;
    return type;
}

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
}

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material,
                                      int32_t layer, uint8_t castShadows, bool receiveShadows)
{
    m_Material = material;
    // Negative layers also become 0. GetLayerMask shifts by this value, and a shift of 32 or more
    // would be undefined.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_WorldMatrix = matrix;
    m_TransformType = ComputeTransformTypeOfMatrix(matrix);
    m_LocalAABB = localBounds;
    m_WorldAABB = TransformAABB(localBounds, matrix);
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    // The transform type and world bounds were just computed from this matrix, so neither is
    // marked as out of date.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    GfxBuffer* vertexBuffer, VertexDeclaration* vertexLayout, uint32_t vertexStride, GfxBuffer* indexBuffer,
    const Matrix4x4f& matrix, int32_t sortingValue, const AABB& localBounds, InstanceID material, int32_t layer,
    uint8_t castShadows, bool receiveShadows, IntermediateRenderers* cameraList)
{
    void* block = RendererPool().Allocate();
    if (block == nullptr)
        return nullptr;
    auto* renderer = new (block) CanvasBatchIntermediateRenderer;
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_VertexLayout = vertexLayout;
    renderer->m_VertexStride = vertexStride;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_SortingValue = sortingValue;
    // The key is the same bits read as unsigned, so -1 becomes 0xFFFFFFFF, above every
    // non-negative value.
    renderer->m_SortingKey = uint32_t(sortingValue);
    // This has to come before Add, which copies the layer and world bounds into the list at that
    // moment.
    renderer->Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    (cameraList != nullptr ? *cameraList : GetGlobalIntermediateRenderers()).Add(renderer);
    // The list owns the renderer, so the pointer is valid only until the list clears it.
    return renderer;
}

void CanvasBatchIntermediateRenderer::AddDrawCall(const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    if (properties != nullptr)
        properties->AddRef();
    m_DrawCalls.push_back(CanvasBatchDrawCall{range, properties});
}

void CanvasBatchIntermediateRenderer::Render(int, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream{m_VertexBuffer, m_VertexStride};
    for (const CanvasBatchDrawCall& call : m_DrawCalls)
    {
        if (call.properties != nullptr)
            device.SetShaderPropertiesCopied(*call.properties);
        device.DrawFromBuffers(m_IndexBuffer, &stream, 1, &call.range, 1, m_VertexLayout, channels);
    }
}

// Emptying the array after the releases makes a second call harmless, such as the destructor's
// after an explicit one.
void CanvasBatchIntermediateRenderer::ReleaseDrawCalls()
{
    for (CanvasBatchDrawCall& call : m_DrawCalls)
        if (call.properties != nullptr)
            call.properties->Release(kMemShader);
    m_DrawCalls.clear();
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseDrawCalls();
}

// The destructor is virtual, so a delete through a BaseRenderer pointer, as in
// IntermediateRenderers::Clear, still ends up here.
void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    RendererPool().Deallocate(block);
}

IntermediateRenderers& GetGlobalIntermediateRenderers()
{
    static IntermediateRenderers* list = new IntermediateRenderers;
    return *list;
}
