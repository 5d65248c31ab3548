// ParticleRenderer: the legacy renderer that draws the particles of the emitter on its game object: one quad per
// particle in view space (camera-facing squares, optionally sorted back to front and turned, quads stretched
// along the velocity, flat horizontal and vertical squares) with a size limit relative to the viewport and
// texture-sheet frames over each particle's life; between draws its bounds follow the emitter's particles and
// it leaves the scene while there are none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Particles/Legacy/LegacyParticle.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class ParticleEmitter;

/// One vertex of a legacy particle quad: view-space position, normal (0, 0, 1), colour, texture coordinates.
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "the legacy particle vertex is 36 bytes");

/// A texture-sheet frame: its lower-left corner and size.
struct LegacyUVFrame
{
    float u, v, width, height;
};

/// What the quad writer reads of the renderer and the camera.
struct LegacyQuadSetup
{
    /// Particle space to view space.
    Matrix4x4f toView;
    /// The camera's velocity in particle space.
    Vector3f cameraVelocity;
    /// Size limit at view depth z (negative in front): slope × z + constant.
    float maxSizeSlope = 0.0f;
    float maxSizeConstant = 0.0f;
    int32_t mode = 0;
    /// The horizontal axis of vertical billboards (mode 5).
    Vector3f horizontal{1.0f, 0.0f, 0.0f};
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float cameraVelocityScale = 0.0f;
    const LegacyUVFrame* frames = nullptr;
    int32_t frameCount = 0;
    /// Frames over a particle's life: the frame count times the cycles, whole.
    float frameTotal = 0.0f;
};

/// Writes four vertices per particle, in array order.
void WriteLegacyParticleQuads(const LegacyQuadSetup& setup, const Particle* particles, size_t count,
                              LegacyParticleVertex* out);
/// Sorts the particles by view depth, farthest first, keeping the order they are left in.
void SortLegacyParticlesByDepth(const Matrix4x4f& toView, ParticleArray& particles);

class ParticleRenderer : public Renderer
{
    QUARN_DECLARE_CLASS(ParticleRenderer, Renderer)

public:
    enum Mode : int32_t
    {
        kBillboard = 0,
        kStretched = 1,
        kSortedBillboard = 2,
        kStretchedBackward = 3,
        kHorizontalBillboard = 4,
        kVerticalBillboard = 5,
    };
    /// A sheet of more frames than this cannot be sized.
    static constexpr uint64_t kMaxUVFrames = 65536;

    struct UVAnimation
    {
        static const char* GetTypeString() { return "UVAnimation"; }
        int32_t xTile = 1;
        int32_t yTile = 1;
        float cycles = 1.0f;
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(xTile, "x Tile", TransferMetaFlags(0x800));
            transfer.Transfer(yTile, "y Tile", TransferMetaFlags(0x800));
            transfer.Transfer(cycles, "cycles", TransferMetaFlags(0x800));
        }
    };

    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    /// "m_MaxParticleSize" and "cycles" not above 0 (or not numbers) become 0; tiles below 2 become 1.
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    /// Visible while the emitter holds particles, whose bounds are then refreshed.
    void UpdateRenderer() override;
    void Render(int subMesh, const VertexChannelMap& channels) override;

    /// The frame table of "x Tile" × "y Tile" frames (none for one frame or for more than kMaxUVFrames).
    void BuildUVFrames();
    int32_t GetUVFrameCount() const { return int32_t(m_UVFrames.size()); }
    const LegacyUVFrame* GetUVFrames() const { return m_UVFrames.data(); }
    /// The quad setup of a draw through a camera whose world-to-view matrix is `view`.
    LegacyQuadSetup MakeQuadSetup(const ParticleEmitter& emitter, const Matrix4x4f& view,
                                  const Matrix4x4f& cameraToWorld, const Vector3f& cameraVelocity,
                                  float viewportWidthAtFar, float farClip, bool orthographic) const;

    int32_t m_StretchParticles = kBillboard;
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_MaxParticleSize = 0.25f;
    UVAnimation m_UVAnimation;
    float m_CameraVelocityScale = 0.0f;

private:
    ParticleEmitter* GetEmitter() const;

    dynamic_array<LegacyUVFrame> m_UVFrames{kMemParticles};
    AABB m_EmitterWorldAABB;
};

template <class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", TransferMetaFlags(0x800));
    transfer.Transfer(m_LengthScale, "m_LengthScale", TransferMetaFlags(0x800));
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    if constexpr (TransferFunction::kIsReading)
    {
        // The first stored form held only the column count.
        if (transfer.IsVersionAtMost(1))
            transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
        else
            transfer.Transfer(m_UVAnimation, "UV Animation");
    }
    else
        transfer.Transfer(m_UVAnimation, "UV Animation");
}
