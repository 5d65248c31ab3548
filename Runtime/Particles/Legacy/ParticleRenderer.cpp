// The legacy particle renderer: its stored form and clamps, the frame table, bounds that follow the emitter's
// particles, the depth sort and the quads written into the dynamic vertex buffer.
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Systems/ParticleFrameArray.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
/// Position, normal, colour and the first texture coordinates.
constexpr uint32_t kLegacyParticleChannels = 15;

// In perspective the slope is negative, so the limit grows with distance and stays a fixed share
// of the viewport width. With m_MaxParticleSize 0.25, a far width of 2000 and a far clip of 1000,
// the slope is -0.5 and a particle at z = -10 is limited to 5, a quarter of the 20 visible there.
float MaxSize(const LegacyQuadSetup& setup, float z)
{
    return setup.maxSizeSlope * z + setup.maxSizeConstant;
}

Vector3f XY(const Vector3f& p, float dx, float dy)
{
    return Vector3f{p.x + dx, p.y + dy, p.z};
}

// Corners run top left, top right, bottom right, bottom left for an unturned square. The texture
// coordinates in WriteLegacyParticleQuads are paired by index, so each builder has to keep this
// order.
struct Quad
{
    Vector3f q[4];
};

Quad Billboard(const LegacyQuadSetup& setup, const Particle& particle, const Vector3f& p)
{
    const float h = std::min(particle.size, MaxSize(setup, p.z)) * 0.5f;
    // The unturned case skips the sine and cosine. Otherwise a positive rotation, in radians,
    // turns clockwise on screen: at a quarter turn the corner (-h, h) lands on (h, h).
    if (particle.rotation == 0.0f)
        return Quad{{XY(p, -h, h), XY(p, h, h), XY(p, h, -h), XY(p, -h, -h)}};
    const float sn = std::sin(particle.rotation), cs = std::cos(particle.rotation);
    return Quad{{XY(p, -cs * h + sn * h, sn * h + cs * h), XY(p, cs * h + sn * h, -sn * h + cs * h),
                 XY(p, cs * h - sn * h, -sn * h - cs * h), XY(p, -cs * h - sn * h, sn * h - cs * h)}};
}

// Returns the velocity relative to the scaled camera velocity and sets k so that d * k is the
// streak. Its length is speed * velocityScale + size * lengthScale: speed 5, scales 0.1 and 2 and
// size 2 give k = 0.9 and a length of 4.5. Near zero speed k is 0, which avoids the division and
// leaves both ends at the particle.
Vector3f StretchDirection(const LegacyQuadSetup& setup, const Particle& particle, float& k)
{
    const Vector3f d = particle.velocity - setup.cameraVelocity * setup.cameraVelocityScale;
    const float d2 = SqrMagnitude(d);
    k = d2 > 0.00001f ? setup.velocityScale + (1.0f / std::sqrt(d2)) * (particle.size * setup.lengthScale) : 0.0f;
    return d;
}

Quad StretchedForward(const LegacyQuadSetup& setup, const Particle& particle, const Vector3f& p0)
{
    float k;
    const Vector3f d = StretchDirection(setup, particle, k);
    const Vector3f p1 = setup.toView.MultiplyPoint3(particle.position + d * k);
    float dx = p1.x - p0.x, dy = p1.y - p0.y;
    // A streak seen end on, or one of no length, has no usable screen direction. Taking the x axis
    // keeps the division by length below valid and sets the width along y.
    if (dx * dx + dy * dy < 0.00001f)
        dx = 1.0f, dy = 0.0f;
    const float h = std::min(particle.size, MaxSize(setup, p1.z)) * 0.5f;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The screen direction turned by 90 degrees and scaled to the half width: dx = 3, dy = 4, h =
    // 1 gives (-0.8, 0.6). Texture u therefore runs along the streak from p0 to p1, and v across
    // it.
    const float nx = -dy * h / length, ny = dx * h / length;
    return Quad{{XY(p0, nx, ny), XY(p1, nx, ny), XY(p1, -nx, -ny), XY(p0, -nx, -ny)}};
}

Quad StretchedBackward(const LegacyQuadSetup& setup, const Particle& particle, const Vector3f& p0)
{
    float k;
    const Vector3f d = StretchDirection(setup, particle, k);
    const Vector3f p1 = setup.toView.MultiplyPoint3(particle.position - d * k);
    const Vector3f delta = p0 - p1;
    // The eye is the origin of view space, so the cross product of p0 and the streak is
    // perpendicular to both the sight line and the streak. Only its x and y are kept, since the
    // quad is widened in the view plane.
    float wx = p0.y * delta.z - p0.z * delta.y, wy = p0.z * delta.x - p0.x * delta.z;
    const float length = std::sqrt(wx * wx + wy * wy);
    // The product is zero when the streak lies on the sight line or has no length. The width axis
    // then stays zero and the quad collapses to a line without area.
    if (length != 0.0f)
        wx /= length, wy /= length;
    const float h = std::min(particle.size, MaxSize(setup, p1.z)) * 0.5f;
    return Quad{{XY(p0, wx * h, wy * h), XY(p1, wx * h, wy * h), XY(p1, -wx * h, -wy * h), XY(p0, -wx * h, -wy * h)}};
}

// Unlike the other builders, this one lays out the corners in particle space and transforms each
// to view space, so the quads keep to the emitter's axes when it simulates locally. The view-space
// centre p serves only the size limit.
Quad Flat(const LegacyQuadSetup& setup, const Particle& particle, const Vector3f& p, bool vertical)
{
    const bool turned = particle.rotation != 0.0f;
    // A turned quad takes its size limit at the plain depth.
    const float depth = turned ? p.z : p.z - 0.70710677f * particle.size;
    // For an unturned quad the limit is read 0.707 sizes further away, which loosens it slightly
    // in perspective. With slope -0.5, z = -10 and size 2 the depth is -11.41 and the limit 5.71
    // instead of 5.
    const float h = std::min(particle.size, MaxSize(setup, depth)) * 0.5f;
    Vector3f a = setup.horizontal * h;
    Vector3f b = vertical ? Vector3f{0.0f, h, 0.0f} : Vector3f{0.0f, 0.0f, h};
    if (turned)
    {
        const float sn = std::sin(particle.rotation), cs = std::cos(particle.rotation);
        // The turned first axis goes into a temporary because the second one still needs the old
        // a.
        const Vector3f a2 = a * cs + b * sn;
        b = b * cs - a * sn;
        a = a2;
    }
    const Vector3f& x = particle.position;
    return Quad{{setup.toView.MultiplyPoint3(x - a + b), setup.toView.MultiplyPoint3(x + a + b),
                 setup.toView.MultiplyPoint3(x + a - b), setup.toView.MultiplyPoint3(x - a - b)}};
}

/// The frame a particle shows: (1 - life left) of the frames over its life.
const LegacyUVFrame* FrameOf(const LegacyQuadSetup& setup, const Particle& particle)
{
    // A null result tells the caller to keep the whole texture. The count test also protects the
    // modulo at the end from zero.
    if (setup.frameCount < 1 || setup.frames == nullptr)
        return nullptr;
    // A particle with no starting energy counts as at the end of its life. The comparison on the
    // next line also turns a ratio that is not a number into 0.
    const float ratio = particle.startEnergy != 0.0f ? particle.energy / particle.startEnergy : 0.0f;
    const float t = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    // With 16 frames and 2 cycles frameTotal is 32; a particle with a quarter of its energy left
    // gets f = 24 and shows frame 24 % 16 = 8. At the very end f is 32, which wraps to frame 0.
    const float f = (1.0f - t) * setup.frameTotal;
    // Converting a float outside the range of uint32_t is undefined, so the value is capped at
    // 4294967040, the largest float below 2^32, which is 0xFFFFFF00.
    const uint32_t frame = f > 0.0f ? (f < 4294967040.0f ? uint32_t(f) : 0xFFFFFF00u) : 0u;
    return &setup.frames[frame % uint32_t(setup.frameCount)];
}
} // namespace

// `out` must have room for count * 4 vertices. Positions come out in view space, so the draw has
// to run with an identity view matrix, as Render arranges.
void WriteLegacyParticleQuads(const LegacyQuadSetup& setup, const Particle* particles, size_t count,
                              LegacyParticleVertex* out)
{
    const Vector3f normal{0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Particle& particle = particles[i];
        const Vector3f p = setup.toView.MultiplyPoint3(particle.position);
        Quad quad;
        switch (setup.mode)
        {
        case ParticleRenderer::kStretched:
            quad = StretchedForward(setup, particle, p);
            break;
        case ParticleRenderer::kStretchedBackward:
            quad = StretchedBackward(setup, particle, p);
            break;
        case ParticleRenderer::kHorizontalBillboard:
            quad = Flat(setup, particle, p, false);
            break;
        case ParticleRenderer::kVerticalBillboard:
            quad = Flat(setup, particle, p, true);
            break;
        default:
            // Modes 0 and 2, and any unknown one, draw camera-facing squares.
            quad = Billboard(setup, particle, p);
            break;
        }
        float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        if (const LegacyUVFrame* frame = FrameOf(setup, particle))
        {
            // The frame stores its lower edge in v, so the top corners take v + height, in the
            // same order as the default table above.
            const float u0 = frame->u, u1 = frame->u + frame->width, v0 = frame->v, v1 = frame->v + frame->height;
            const float framed[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            std::copy(&framed[0][0], &framed[0][0] + 8, &uv[0][0]);
        }
        for (int c = 0; c < 4; ++c)
            out[c] = LegacyParticleVertex{quad.q[c], normal, particle.color, uv[c][0], uv[c][1]};
    }
}

void SortLegacyParticlesByDepth(const Matrix4x4f& toView, ParticleArray& particles)
{
    const size_t n = particles.size();
    if (n < 2)
        return;
    ParticleFrameArray<float, 496> keys(n);
    // Without room for the keys the particles are left in their present order.
    if (keys.capacity < n)
        return;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& x = particles[i].position;
        // The key is the view depth without the translation, which shifts all keys equally and
        // cannot change the order. Depth is negative in front of the camera, so ascending keys put
        // the farthest first.
        keys.data[i] = toView.Get(2, 0) * x.x + toView.Get(2, 1) * x.y + toView.Get(2, 2) * x.z;
    }
    // An exchange sort: quick for the nearly sorted order the previous frame left.
    for (size_t i = 0; i + 1 < n;)
    {
        if (keys.data[i] > keys.data[i + 1])
        {
            std::swap(keys.data[i], keys.data[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // After a swap the smaller key may still belong further down, so the walk steps back
            // one pair; at the start pair 0 is already in order and it moves on to pair 1. Keys
            // -1, -3, -2 become -3, -1, -2 and then -3, -2, -1. Equal keys are not swapped, and a
            // reversed array costs quadratic time.
            i = i > 0 ? i - 1 : 1;
        }
        else
            ++i;
    }
}

ParticleRenderer::ParticleRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererParticle, label, mode)
{
    // There is nothing to draw until UpdateRenderer finds particles in the emitter.
    SetHasGeometry(false);
}

ParticleRenderer::~ParticleRenderer() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(ParticleRenderer)

void ParticleRenderer::Reset()
{
    Renderer::Reset();
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation{};
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Written as a comparison rather than std::max so that a value that is not a number fails the
    // test and becomes 0.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_UVAnimation.cycles = m_UVAnimation.cycles > 0.0f ? m_UVAnimation.cycles : 0.0f;
    // Infinite values would make every frame position infinite.
    if (!std::isfinite(m_MaxParticleSize))
        m_MaxParticleSize = 0.25f;
    if (!std::isfinite(m_UVAnimation.cycles))
        m_UVAnimation.cycles = 1.0f;
    // The scales may be negative; only infinities and values that are not numbers are replaced.
    for (float* v : {&m_LengthScale, &m_VelocityScale, &m_CameraVelocityScale})
        if (!std::isfinite(*v))
            *v = 0.0f;
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
}

void ParticleRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    // The frame table is not serialized but derived from the tile counts, so it is rebuilt after
    // loading. Code that changes the tiles later has to call BuildUVFrames again.
    BuildUVFrames();
}

void ParticleRenderer::BuildUVFrames()
{
    // The tiles are public and may have been set without CheckConsistency; a zero here would
    // divide by zero below.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVFrames.clear();
    // Taken in 64 bits: two stored sides of 46341 would overflow 32, and a table past kMaxUVFrames frames is
    // gigabytes that no sheet needs.
    const uint64_t n = uint64_t(m_UVAnimation.xTile) * uint64_t(m_UVAnimation.yTile);
    // An empty table stands for the whole texture: FrameOf then returns null. One tile, too many
    // tiles and a failed allocation all end up there.
    if (n <= 1 || n > kMaxUVFrames || !m_UVFrames.resize_uninitialized(size_t(n)))
    {
        m_UVFrames.clear();
        return;
    }
    const float w = 1.0f / float(m_UVAnimation.xTile), h = 1.0f / float(m_UVAnimation.yTile);
    for (uint64_t i = 0; i < n; ++i)
    {
        // Frames run left to right from the top row down, while v grows upwards. On a 4 x 2 sheet
        // frame 5 is column 1, row 1, with its corner at u = 0.25, v = 0.
        const uint64_t column = i % uint64_t(m_UVAnimation.xTile), row = i / uint64_t(m_UVAnimation.xTile);
        m_UVFrames[size_t(i)] = LegacyUVFrame{w * float(column), 1.0f - h - h * float(row), w, h};
    }
}

// The emitter is looked up on each call and not cached, so callers must handle null and see a
// replaced component at once.
ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    return m_GameObject != nullptr
               ? static_cast<ParticleEmitter*>(m_GameObject->FindComponentDerivedFrom(ParticleEmitter::kClassID))
               : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetEmitter())
    {
        const bool any = !emitter->GetParticles().empty();
        SetHasGeometry(any);
        if (any)
            BoundsChanged();
    }
    else
        SetNeedsUpdate(false);
    Renderer::UpdateRenderer();
}

void ParticleRenderer::UpdateLocalAABB()
{
    // Both boxes are emptied first, so each early return below leaves an empty pair rather than
    // stale bounds.
    m_LocalAABB = AABB{};
    m_EmitterWorldAABB = AABB{};
    const ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    const ParticleEmitterInfo& info = emitter->GetInfo();
    Vector3f lo = info.aabbMin, hi = info.aabbMax;
    // Backward streaks trail behind the particles, so their tails are added to the emitter's box
    // one by one.
    if (m_StretchParticles == kStretchedBackward)
        for (const Particle& p : emitter->GetParticles())
        {
            const float speed2 = SqrMagnitude(p.velocity);
            // The same threshold as in StretchDirection: slower particles have no tail, and a
            // speed that is not a number is skipped too.
            if (!(speed2 > 0.00001f))
                continue;
            const float k = m_VelocityScale + m_LengthScale * (1.0f / std::sqrt(speed2)) * p.size;
            const Vector3f tail = p.position - p.velocity * k;
            lo = Vector3f{std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z)};
            hi = Vector3f{std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z)};
        }
    // Half the diagonal of a square of side s is 0.7071 * s, so this margin covers a quad of the
    // largest size at any rotation: size 2 needs 1.414.
    const float g = info.maxParticleSize * 0.70710677f;
    lo = lo - Vector3f{g, g, g};
    hi = hi + Vector3f{g, g, g};
    AABB box;
    box.m_Center = (lo + hi) * 0.5f;
    box.m_Extent = (hi - lo) * 0.5f;
    // A non-finite particle would make every cull of the renderer fail: its box is left empty.
    if (!(std::isfinite(box.m_Center.x) && std::isfinite(box.m_Center.y) && std::isfinite(box.m_Center.z) &&
          std::isfinite(box.m_Extent.x) && std::isfinite(box.m_Extent.y) && std::isfinite(box.m_Extent.z)))
        return;
    const auto* transform =
        m_GameObject != nullptr ? static_cast<const Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr;
    Matrix3x3f rotation;
    Vector3f position;
    if (transform != nullptr)
    {
        rotation = QuaternionToMatrix3x3(transform->GetRotation());
        position = transform->GetPosition();
    }
    // Multiplying the extent by the absolute matrix gives the axis-aligned box around the rotated
    // one. Extents (1, 1, 0) turned by 45 degrees about z become (1.414, 1.414, 0); the signed
    // matrix would let terms cancel.
    auto absolute = [](const Matrix3x3f& m, const Vector3f& v)
    {
        Matrix3x3f a = m;
        for (float& x : a.m_Data)
            x = std::fabs(x);
        return a.MultiplyVector3(v);
    };
    // A pure rotation is inverted by its transpose. This holds only because scale is kept out of
    // the matrix.
    Matrix3x3f inverse = rotation;
    inverse.Transpose();
    // The box is in the space the particles are simulated in. That space keeps it as it is, and
    // the other box is derived from it, possibly larger because of the rotation.
    if (info.useWorldSpace)
    {
        m_EmitterWorldAABB = box;
        m_LocalAABB.m_Center = inverse.MultiplyVector3(box.m_Center - position);
        m_LocalAABB.m_Extent = absolute(inverse, box.m_Extent);
    }
    else
    {
        m_LocalAABB = box;
        m_EmitterWorldAABB.m_Center = rotation.MultiplyVector3(box.m_Center) + position;
        m_EmitterWorldAABB.m_Extent = absolute(rotation, box.m_Extent);
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    // The world box is the emitter's, refreshed with the local one; the transform's scale counts for neither.
    Renderer::UpdateTransformInfo();
    // Assigned after the base call so that the emitter's box is the one that remains.
    m_WorldAABB = m_EmitterWorldAABB;
}

LegacyQuadSetup ParticleRenderer::MakeQuadSetup(const ParticleEmitter& emitter, const Matrix4x4f& view,
                                                const Matrix4x4f& cameraToWorld, const Vector3f& cameraVelocity,
                                                float viewportWidthAtFar, float farClip, bool orthographic) const
{
    LegacyQuadSetup setup;
    // Sorting changes only the order of the array, which Render handles, so both modes write the
    // same quads.
    setup.mode = m_StretchParticles == kSortedBillboard ? kBillboard : m_StretchParticles;
    if (m_StretchParticles == kVerticalBillboard)
    {
        const Vector3f f = cameraToWorld.MultiplyVector3(Vector3f{0.0f, 0.0f, 1.0f});
        // The camera's z axis flattened to the ground and turned by 90 degrees: (0, 0, 1) gives
        // (1, 0, 0). Looking straight up or down leaves no direction, and the zero axis gives the
        // quads no width.
        const Vector3f h{f.z, 0.0f, -f.x};
        const float length = Magnitude(h);
        setup.horizontal = length > 0.00001f ? h / length : Vector3f{};
    }
    const auto* transform = emitter.GetGameObjectPtr() != nullptr
                                ? static_cast<const Quarn::Transform*>(emitter.GetGameObjectPtr()->FindTransform())
                                : nullptr;
    if (emitter.GetInfo().useWorldSpace || transform == nullptr)
    {
        setup.toView = view;
        setup.cameraVelocity = cameraVelocity;
    }
    else
    {
        // Locally simulated particles go through the emitter's transform without its scale,
        // matching the bounds. The camera velocity is brought into the same space because
        // StretchDirection subtracts it from particle velocities.
        MultiplyMatrices4x4(view, transform->GetLocalToWorldMatrixNoScale(), setup.toView);
        setup.cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }
    // The size limit at the far plane. An orthographic view has the same width at every depth and
    // uses it as a constant; in perspective it is spread linearly from 0 at the eye. The field not
    // set keeps its default of 0.
    const float w = m_MaxParticleSize * viewportWidthAtFar;
    if (orthographic)
        setup.maxSizeConstant = w;
    else
        setup.maxSizeSlope = farClip != 0.0f ? -w / farClip : 0.0f;
    setup.lengthScale = m_LengthScale;
    setup.velocityScale = m_VelocityScale;
    setup.cameraVelocityScale = m_CameraVelocityScale;
    // The setup borrows the renderer's table, so it must not outlive it or be used after
    // BuildUVFrames has run again.
    setup.frames = m_UVFrames.data();
    setup.frameCount = int32_t(m_UVFrames.size());
    const float total = float(m_UVFrames.size()) * m_UVAnimation.cycles;
    // Whole frames only: 16 frames at 1.5 cycles give 24. Zero cycles give 0, which holds every
    // particle on frame 0.
    setup.frameTotal = total > 0.0f ? std::trunc(std::min(total, 4294967040.0f)) : 0.0f;
    return setup;
}

void ParticleRenderer::Render(int, const VertexChannelMap& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticles().empty() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    CameraRenderView camera;
    if (vbo == nullptr || !GetCameraRenderView(nullptr, camera))
        return;
    Matrix4x4f cameraToWorld;
    if (!InvertMatrix4x4Affine(camera.worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    const Matrix4x4f view = device.GetViewMatrix();
    const LegacyQuadSetup setup = MakeQuadSetup(*emitter, view, cameraToWorld, camera.velocity,
                                                camera.farPlaneWorldWidth, camera.farClip, camera.orthographic);
    ParticleArray& particles = emitter->GetParticles();
    // This reorders the emitter's own array, not a copy, which is what leaves the next frame's
    // sort nearly done. It must precede the quad writing, which follows array order.
    if (m_StretchParticles == kSortedBillboard)
        SortLegacyParticlesByDepth(setup.toView, particles);
    const uint32_t vertices = uint32_t(particles.size()) * 4;
    DynamicVBOChunkHandle chunk;
    // The view matrix has not been changed yet, so returning here leaves the device state as it
    // was.
    if (!vbo->AcquireChunk(sizeof(LegacyParticleVertex), vertices, 0, kPrimitiveQuads, chunk))
        return;
    WriteLegacyParticleQuads(setup, particles.data(), particles.size(),
                             static_cast<LegacyParticleVertex*>(chunk.vertices));
    vbo->CommitChunk(chunk, vertices, 0);
    const Matrix4x4f saved = view;
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in view space; with the camera's matrix still set they would be
    // transformed twice. The saved matrix is put back after the submit for the draws that follow.
    device.SetViewMatrix(identity);
    if (const ShaderPropertySheet* sheet = GetPropertySheet())
        device.SetShaderProperties(*sheet);
    VertexDeclaration* declaration = GetMeshVertexFormatManager()
                                         .GetMeshVertexFormatForChannels(kLegacyParticleChannels)
                                         ->GetVertexDeclaration(channels.sourceMask, nullptr);
    vbo->SubmitChunk(chunk, channels, kLegacyParticleChannels, declaration);
    device.SetViewMatrix(saved);
}

QUARN_REGISTER_CLASS(ParticleRenderer, ParticleRenderer, nullptr, nullptr, nullptr)
