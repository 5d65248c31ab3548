// IntermediateRenderer: a renderer that lives for one frame, without a game object: a matrix, local bounds,
// one material and a layer, listed by the camera that draws it or in the global list every camera draws.
// CanvasBatchIntermediateRenderer: the canvas's variant, drawing ranges of pre-built vertex and index buffers.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class GfxBuffer;
class IntermediateRenderers;

/// The type bits of a local-to-world matrix: scale kinds judged with tolerance 1e-5, mirrored when the
/// determinant is negative.
uint32_t ComputeTransformTypeOfMatrix(const Matrix4x4f& matrix);

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    /// Stores the values (a layer of 32 or more as 0), the transform type and the world bounds.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material, int32_t layer,
                    uint8_t castShadows, bool receiveShadows);

    uint32_t GetLayer() const override { return uint32_t(m_Layer); }
    uint32_t GetLayerMask() const { return 1u << uint32_t(m_Layer); }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    /// Frees what the draw holds (the canvas variant's draw list).
    virtual void ReleaseDrawCalls() = 0;

private:
    InstanceID m_Material = kInstanceIDNone;
    int32_t m_Layer = 0;
};

/// One draw of a canvas batch: its range of the buffers and, when set, the properties it draws with.
struct CanvasBatchDrawCall
{
    DrawBuffersRange range;
    ShaderPropertySheet* properties = nullptr; ///< one reference held by the renderer
};

class CanvasBatchIntermediateRenderer final : public IntermediateRenderer
{
public:
    /// A renderer from the pool, initialised and added to a camera's list (the global list without one);
    /// null when the pool has no block. `sortingValue` becomes its sorting key.
    static CanvasBatchIntermediateRenderer* Create(GfxBuffer* vertexBuffer, VertexDeclaration* vertexLayout,
                                                   uint32_t vertexStride, GfxBuffer* indexBuffer,
                                                   const Matrix4x4f& matrix, int32_t sortingValue,
                                                   const AABB& localBounds, InstanceID material, int32_t layer,
                                                   uint8_t castShadows, bool receiveShadows,
                                                   IntermediateRenderers* cameraList);
    /// Appends a draw; the sheet (may be null) gets one reference taken.
    void AddDrawCall(const DrawBuffersRange& range, ShaderPropertySheet* properties);
    const dynamic_array<CanvasBatchDrawCall>& GetDrawCalls() const { return m_DrawCalls; }
    int32_t GetSortingValue() const { return m_SortingValue; }

    /// Each draw in order: its sheet sent to the device when it has one, then one draw from the buffers.
    void Render(int subMesh, const VertexChannelMap& channels) override;
    void ReleaseDrawCalls() override;

    /// Gives the block back to the renderers' pool.
    static void operator delete(void* block);

private:
    CanvasBatchIntermediateRenderer() = default;
    ~CanvasBatchIntermediateRenderer() override;

    int32_t m_SortingValue = 0;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    uint32_t m_VertexStride = 0;
    VertexDeclaration* m_VertexLayout = nullptr;
    dynamic_array<CanvasBatchDrawCall> m_DrawCalls{kMemDynamicArray};
};

/// The list every camera draws; the renderer scene empties it once per frame.
IntermediateRenderers& GetGlobalIntermediateRenderers();
