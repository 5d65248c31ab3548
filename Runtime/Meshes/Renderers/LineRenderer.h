// LineRenderer: a polyline drawn as a flat strip facing the camera, its width and colour running from the
// first point to the last. The strips are rebuilt once per camera and frame, by geometry jobs into one shared
// dynamic-buffer chunk, before the camera draws; each line then draws its own range of that chunk.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Serialize/Transfer/GradientTransfer.h"

class Camera;

class LineRenderer : public Renderer
{
    QUARN_DECLARE_CLASS(LineRenderer, Renderer)

public:
    /// Bytes of one point's two vertices.
    static constexpr uint32_t kBytesPerPoint = 48;

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    static void RegisterClassCallbacks();
    /// Registers the geometry build before cameras of line renderers draw.
    static void InitializeClass();
    static void CleanupClass();
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;

    /// Stores a point; an index outside the points is an error and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    /// Replaces the points (the data builder's and tests' way to author a line).
    void SetPositions(const Vector3f* positions, size_t count);
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    void SetWidths(float start, float end);
    float GetStartWidth() const { return m_StartWidth; }
    float GetEndWidth() const { return m_EndWidth; }
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    void SetUseWorldSpace(bool worldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }

    // Renderer and BaseRenderer operations.
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    bool IsBatchable() const override { return true; }
    /// Builds the geometry for the current camera when needed and draws this line's range of the chunk.
    void Render(int subMesh, const VertexChannelMap& channels) override;
    /// Draws each line of the run from its geometry, without rebuilding it.
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool merge) override;

    /// The pre-render step of a camera: builds the strips of the lines whose geometry is missing, of another
    /// camera view or of another point count.
    static void UpdateGeometryForCamera(BaseRenderer* const* renderers, int count, Camera* camera);
    /// The same for a view given by its matrices.
    static void BuildGeometry(BaseRenderer* const* renderers, int count, const Matrix4x4f& worldToCamera,
                              const Matrix4x4f& cameraToWorld);
    /// How many strips were built since the last reset (for tests and benchmarks).
    static uint32_t GetBuiltGeometryCount();
    static void ResetBuiltGeometryCount();
    /// The chunk and byte offset of the latest geometry.
    const DynamicVBOChunkHandle& GetGeometryChunk() const { return m_GeometryChunk; }
    int32_t GetGeometryOffset() const { return m_GeometryOffset; }

private:
    /// Submits this line's range of its chunk; false when it has no current geometry.
    bool DrawGeometry(const VertexChannelMap& channels);

    struct ParametersTransfer
    {
        static const char* GetTypeString() { return "LineParameters"; }
        LineRenderer& line;
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(line.m_StartWidth, "startWidth", 0x800);
            transfer.Transfer(line.m_EndWidth, "endWidth", 0x800);
            GradientPackedColorTransfer start{line.m_StartColor};
            transfer.Transfer(start, "m_StartColor", 0x800);
            GradientPackedColorTransfer end{line.m_EndColor};
            transfer.Transfer(end, "m_EndColor", 0x800);
        }
    };

    bool m_UseWorldSpace = false;
    ColorRGBA32 m_StartColor{0, 0, 0, 0};
    ColorRGBA32 m_EndColor{0, 0, 0, 0};
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
    dynamic_array<Vector3f> m_Positions;
    DynamicVBOChunkHandle m_GeometryChunk;
    int32_t m_GeometryOffset = 0;
    /// The point count the geometry was built for: a line whose count changed since draws its new count.
    uint32_t m_GeometryPointCount = 0;
    Matrix4x4f m_GeometryCamera;
    bool m_ReportedTooLong = false;
};

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_Positions, "m_Positions", 0x800);
        ParametersTransfer parameters{*this};
        transfer.Transfer(parameters, "m_Parameters", 0x800);
        transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
        transfer.Align();
    }
}
