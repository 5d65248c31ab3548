/*
 * Turns particles into quads of four vertices and writes the index list that draws them. The
 * vertex entry point limits the count to what inputs and output can hold, then runs one of three
 * modes through a Writer. Each mode takes centre, depth and half size from FrameOf, works out four
 * world-space corners and hands them to WriteQuad, which adds normals, colour and sheet
 * coordinates. Particle i owns vertices 4i to 4i + 3, and the index writer depends on that layout
 * and on the corners running around the quad's edge.
 */
#include "Runtime/Particles/Renderer/BillboardGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace
{
/// A 3x3 frame: the columns of a basis, scaled on the result.
struct Frame
{
    Matrix3x3f basis;
    /// Scale of world x, y and z: the render scale with y and z swapped.
    Vector3f scale{1.0f, 1.0f, 1.0f};

    // The basis turns first and the scale follows, so the scale acts along world axes and not
    // along the quad's own; the order matters once the scale is uneven.
    Vector3f operator()(const Vector3f& v) const { return Scale(scale, basis.MultiplyVector3(v)); }
};

Vector3f SafeNormalize(const Vector3f& v)
{
    // A zero offset, as from a particle of size 0, gives a zero vector instead of a division by
    // zero, which leaves its normal unbent.
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f{};
}

/// The rectangle of one texture-sheet frame.
struct SheetRect
{
    float left, right, bottom, top;
};

// Frames run left to right from the top row down, while v grows upwards. With 4 columns and tiles
// of 0.25 by 0.5, frame 5 is column 1 of row 1: left 0.25, right 0.5, bottom 0, top 0.5. A frame
// past the last is not wrapped here; frame 8 gets bottom -0.5.
SheetRect FrameRect(const ParticleRenderSetup& setup, uint32_t frame)
{
    // Signed division by the column count; no columns give column `frame` of row 0.
    const int32_t n = int32_t(frame);
    const int32_t columns = setup.tilesX;
    const int32_t column = columns != 0 ? n % columns : n;
    const int32_t row = columns != 0 ? n / columns : 0;
    SheetRect rect;
    rect.left = setup.tileWidth * float(column);
    rect.bottom = 1.0f - setup.tileHeight - setup.tileHeight * float(row);
    rect.right = rect.left + setup.tileWidth;
    rect.top = rect.bottom + setup.tileHeight;
    return rect;
}

/// What the four corners share: colour and sheet coordinates.
struct CornerShared
{
    ColorRGBA32 color;
    // Without a sheet both rectangles stay the full texture and the blend stays 0.
    SheetRect now{0.0f, 1.0f, 0.0f, 1.0f};
    SheetRect next{0.0f, 1.0f, 0.0f, 1.0f};
    float blend = 0.0f;
};

CornerShared SharedOf(const ParticleRenderSetup& setup, const ParticleRenderValues& values, size_t i)
{
    CornerShared shared;
    shared.color = values.colors[i];
    if (setup.hasSheet && values.sheetFrames != nullptr)
    {
        // Positions outside the sheet stay within what a frame number can hold.
        float f = values.sheetFrames[i] * setup.frameCount;
        // The comparison is false for NaN too, so NaN and negative positions become frame 0; the
        // upper limit keeps the conversion to uint32_t defined.
        f = f >= 0.0f ? std::min(f, 4294967040.0f) : 0.0f;
        const uint32_t n = uint32_t(f);
        // The fraction is the weight of the following frame: position 0.3 of 8 frames gives f =
        // 2.4, so frames 2 and 3 with a blend of 0.4.
        shared.blend = f - float(n);
        shared.now = FrameRect(setup, n);
        shared.next = FrameRect(setup, n + 1);
    }
    return shared;
}

/// Half the drawn size at camera depth z, within the camera's size limits.
float HalfSize(const ParticleRenderSetup& setup, float size, float z)
{
    // Both limits are full sizes, linear in depth. A negative lower limit gives 0, a quad without
    // area, and a negative upper limit means no upper limit. The upper one is applied last and
    // wins: size 1 with limits 2 and 1.5 gives 1, then 0.75.
    const float lo = setup.minSizeSlope * z + setup.minSizeConst;
    const float hi = setup.maxSizeSlope * z + setup.maxSizeConst;
    float h = lo >= 0.0f ? std::max(lo, size) * 0.5f : 0.0f;
    if (hi >= 0.0f)
        h = std::min(h, hi * 0.5f);
    return h;
}

void WriteCorner(ParticleBillboardVertex& vertex, const Vector3f& position, const Vector3f& normal,
                 const CornerShared& shared, bool right, bool top)
{
    vertex.position = position;
    vertex.normal = normal;
    vertex.color = shared.color;
    vertex.u = right ? shared.now.right : shared.now.left;
    vertex.v = top ? shared.now.top : shared.now.bottom;
    // The tangent carries no surface direction: it holds the next frame's coordinates and the
    // blend weight, so two frames can be mixed when drawing.
    vertex.tangent[0] = right ? shared.next.right : shared.next.left;
    vertex.tangent[1] = top ? shared.next.top : shared.next.bottom;
    vertex.tangent[2] = shared.blend;
    vertex.tangent[3] = 0.0f;
}

/// The four corners at `corners`, their normals bent from the offsets o0 and o1.
void WriteQuad(ParticleBillboardVertex* out, const Vector3f (&corners)[4], const Vector3f& o0, const Vector3f& o1,
               const ParticleRenderSetup& setup, const CornerShared& shared)
{
    // Corners 2 and 3 take the negated bends of 0 and 1, so the normals fan out from the centre. A
    // bend of 0 leaves the facing normal on all four; the sums are not normalized here.
    const Vector3f n0 = setup.normalBend * SafeNormalize(o0);
    const Vector3f n1 = setup.normalBend * SafeNormalize(o1);
    WriteCorner(out[0], corners[0], setup.normalFacing + n0, shared, false, true);
    WriteCorner(out[1], corners[1], setup.normalFacing + n1, shared, true, true);
    WriteCorner(out[2], corners[2], setup.normalFacing - n0, shared, true, false);
    WriteCorner(out[3], corners[3], setup.normalFacing - n1, shared, false, false);
}

Matrix3x3f RotationZ(float angle)
{
    // Only the upper 2x2 part is written; the third row and column keep what the constructor gives
    // and must be those of the identity for a pure turn about z.
    Matrix3x3f m;
    const float c = std::cos(angle), s = std::sin(angle);
    m.Get(0, 0) = c;
    m.Get(0, 1) = -s;
    m.Get(1, 0) = s;
    m.Get(1, 1) = c;
    return m;
}

/// What every mode reads per particle.
struct ParticleFrame
{
    Vector3f centre;
    float depth;
    // The size before the camera limits. Pivot shifts scale with it, while the corners use the
    // limited half.
    float size;
    float half;
};

ParticleFrame FrameOf(const ParticleRenderSetup& setup, const ParticleSystemParticles& particles,
                      const ParticleRenderValues& values, size_t i)
{
    const Vector3f p = particles.position[i];
    const Matrix4x4f& m = setup.simulationToCamera;
    ParticleFrame frame;
    frame.centre = setup.simulationToWorld.MultiplyPoint3(p);
    // Only the third row of the matrix is needed for the depth, so the full transform is skipped.
    frame.depth = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    frame.size = values.sizes[i];
    frame.half = HalfSize(setup, frame.size, frame.depth);
    return frame;
}

// Holds references to the arguments of a single call and must not outlive them. The modes index
// rotation and velocity up to count unchecked, so the caller has to have verified those lengths.
struct Writer
{
    const ParticleRenderSetup& setup;
    const ParticleRendererSettings& settings;
    const ParticleSystemParticles& particles;
    const ParticleRenderValues& values;
    ParticleBillboardVertex* out;
    size_t count;
    bool pivot;
    Vector3f scale;

    Frame CameraFrame() const { return {Matrix3x3f(setup.cameraToWorld), scale}; }

    void Billboard() const
    {
        Frame frame{Matrix3x3f(setup.cameraToWorld), scale};
        // The basis decides the plane the quads lie in: the system's rotation for 2, the world
        // axes for 1, the camera's axes for anything else.
        if (settings.renderAlignment == 2)
            frame.basis = Matrix3x3f(setup.systemRotation);
        else if (settings.renderAlignment == 1)
            frame.basis.SetIdentity();
        // Both extra angle arrays must cover the count; otherwise the particles turn about z
        // alone.
        const bool rotation3D = particles.uses3DRotation && particles.rotationX.size() >= count &&
                                particles.rotationY.size() >= count;
        auto rotationOf = [&](size_t i)
        {
            // The angles are negated, so with x to the right and y up a positive rotation about z
            // turns clockwise.
            if (rotation3D)
                return EulerToMatrix3x3(Vector3f{-particles.rotationX[i], -particles.rotationY[i], -particles.rotation[i]});
            return RotationZ(-particles.rotation[i]);
        };
        if (!rotation3D && !pivot)
        {
            // Gives the same corners as the loop below for a turn about z without a pivot, so a
            // change to either must be made in both.
            FacingQuads(frame);
            return;
        }
        Frame turned = frame;
        // With a uniform rotation the first particle's matrix serves all; the count check keeps an
        // empty array from being read.
        if (setup.uniformRotation && count > 0)
            turned.basis = frame.basis * rotationOf(0);
        const Vector3f& pv = settings.pivot;
        for (size_t i = 0; i < count; ++i)
        {
            const ParticleFrame p = FrameOf(setup, particles, values, i);
            if (!setup.uniformRotation)
                turned.basis = frame.basis * rotationOf(i);
            const float h = p.half, s = p.size;
            Vector3f corners[4];
            Vector3f o0, o1;
            if (pivot)
            {
                // A positive pivot x moves the quad right, a positive y moves it down. With size
                // 2, half 1 and pivot (0.5, 0, 0) the top corners are (0, 1, 0) and (2, 1, 0), so
                // the left edge passes through the particle. The shift is turned together with the
                // corners.
                const Vector3f local[4] = {{pv.x * s - h, h - pv.y * s, pv.z * s},
                                           {pv.x * s + h, h - pv.y * s, pv.z * s},
                                           {pv.x * s + h, -pv.y * s - h, pv.z * s},
                                           {pv.x * s - h, -pv.y * s - h, pv.z * s}};
                for (int k = 0; k < 4; ++k)
                    corners[k] = p.centre + turned(local[k]);
                o0 = turned(local[0]);
                o1 = turned(local[1]);
            }
            else
            {
                o0 = turned(Vector3f{-h, h, 0.0f});
                o1 = turned(Vector3f{h, h, 0.0f});
                corners[0] = p.centre + o0;
                corners[1] = p.centre + o1;
                corners[2] = p.centre - o0;
                corners[3] = p.centre - o1;
            }
            WriteQuad(out + 4 * i, corners, o0, o1, setup, SharedOf(setup, values, i));
        }
    }

    /// Billboards turned about the view axis alone, without a pivot: each corner's offset is the frame's two
    /// axes (scaled) weighted by the turned half size, with no matrix built per particle.
    void FacingQuads(const Frame& frame) const
    {
        const Matrix3x3f& m = frame.basis;
        const Vector3f right = Scale(frame.scale, Vector3f{m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)});
        const Vector3f up = Scale(frame.scale, Vector3f{m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)});
        float c = 1.0f, s = 0.0f;
        const auto turn = [&](size_t i)
        {
            // The turn by -rotation: cos unchanged, sin negated.
            c = std::cos(particles.rotation[i]);
            s = -std::sin(particles.rotation[i]);
        };
        if (setup.uniformRotation && count > 0)
            turn(0);
        for (size_t i = 0; i < count; ++i)
        {
            const ParticleFrame p = FrameOf(setup, particles, values, i);
            if (!setup.uniformRotation)
                turn(i);
            const float h = p.half;
            // The corners (-h, h) and (h, h) turned: (c x - s y, s x + c y).
            const float a = h * (c + s), b = h * (c - s);
            const Vector3f o0 = (-a) * right + b * up;
            const Vector3f o1 = b * right + a * up;
            const Vector3f corners[4] = {p.centre + o0, p.centre + o1, p.centre - o0, p.centre - o1};
            WriteQuad(out + 4 * i, corners, o0, o1, setup, SharedOf(setup, values, i));
        }
    }

    // Draws a streak from the particle back along its camera-space velocity, with the half size as
    // width to each side.
    void Stretched() const
    {
        const Frame frame = CameraFrame();
        const Matrix4x4f& toCamera = setup.simulationToCamera;
        const Vector3f& pv = settings.pivot;
        const bool animated = particles.animatedVelocity.size() >= count;
        for (size_t i = 0; i < count; ++i)
        {
            const ParticleFrame p = FrameOf(setup, particles, values, i);
            const Vector3f cc = setup.worldToCamera.MultiplyPoint3(p.centre);
            Vector3f v = particles.velocity[i];
            if (animated)
                v += particles.animatedVelocity[i];
            // The camera's velocity is subtracted in camera space, so its scale sets how far
            // camera movement stretches the particles.
            const Vector3f vc = toCamera.MultiplyVector3(v) - settings.cameraVelocityScale * setup.cameraVelocity;
            const float speed2 = SqrMagnitude(vc);
            // A nearly still particle has no usable direction, so the part of the length that
            // comes from its size is dropped.
            const float inv = speed2 > 1e-5f ? 1.0f / std::sqrt(speed2) : 0.0f;
            // The streak's length is k times the speed, or velocityScale * speed + lengthScale *
            // size. Speed 4, scales 0.5 and 2 and size 1 give k = 0.5 + 0.5 = 1 and a length of 4
            // = 2 + 2.
            const float k = settings.velocityScale + settings.lengthScale * p.size * inv;
            const Vector3f tail = cc - k * vc;
            // These are x and y of the cross product of tail and centre, perpendicular to the
            // plane through the eye and the streak, so the width is seen side-on. A streak
            // pointing straight at the eye gives 0 and a quad without area.
            float dx = cc.z * tail.y - cc.y * tail.z;
            float dy = cc.x * tail.z - cc.z * tail.x;
            const float dl = std::sqrt(dx * dx + dy * dy);
            if (dl > 0.0f)
            {
                dx /= dl;
                dy /= dl;
            }
            const Vector3f o = frame(Vector3f{p.half * dx, p.half * dy, 0.0f});
            const Vector3f worldTail = setup.cameraToWorld.MultiplyPoint3(tail);
            // Corners 0 and 3 sit at the particle and 1 and 2 at the tail, so u runs along the
            // streak and v across it. The render scale reaches only the width.
            Vector3f corners[4] = {p.centre + o, worldTail + o, worldTail - o, p.centre - o};
            if (pivot)
            {
                const float el = std::sqrt(vc.x * vc.x + vc.y * vc.y);
                const float ex = el > 0.0f ? vc.x / el : 0.0f, ey = el > 0.0f ? vc.y / el : 0.0f;
                const float s = p.size;
                // Pivot x shifts across the streak, y along its movement on screen and z along the
                // camera's z axis.
                const Vector3f q =
                    frame(Vector3f{pv.x * s * dx + pv.y * s * ex, pv.x * s * dy + pv.y * s * ey, pv.z * s});
                for (Vector3f& corner : corners)
                    corner += q;
            }
            // The same offset is passed twice, so the normals bend across the width only.
            WriteQuad(out + 4 * i, corners, o, o, setup, SharedOf(setup, values, i));
        }
    }

    /// Horizontal and vertical quads, spanned by the setup's camera-space axes and turned by the rotation.
    void Flat() const
    {
        const Frame frame = CameraFrame();
        const Vector3f& pv = settings.pivot;
        const Vector3f right = setup.axisRight, up = setup.axisUp;
        for (size_t i = 0; i < count; ++i)
        {
            const ParticleFrame p = FrameOf(setup, particles, values, i);
            const float r = particles.rotation[i];
            // The eighth of a turn points corner 0 between right and up, and corner 1 a quarter
            // turn further. With perpendicular unit axes the corners lie h from the centre, so the
            // axes' lengths also set the drawn size.
            const float a = r + 0.7853981f;
            const float h = p.half;
            const float ca = std::cos(a), sa = std::sin(a);
            const Vector3f o0 = frame(h * ca * right + h * sa * up);
            const Vector3f o1 = frame(h * ca * up - h * sa * right);
            Vector3f corners[4] = {p.centre + o0, p.centre + o1, p.centre - o0, p.centre - o1};
            if (pivot)
            {
                // The pivot turns with the particle; the corners keep their places around it.
                const float s = p.size, cr = std::cos(r), sr = std::sin(r);
                // The y is negated so that a positive pivot moves the quad against the up axis, as
                // in the billboard mode.
                const float px = pv.x * s, py = -pv.y * s;
                const Vector3f q = frame((px * cr - py * sr) * right + (px * sr + py * cr) * up +
                                         Vector3f{0.0f, 0.0f, pv.z * s});
                for (Vector3f& corner : corners)
                    corner += q;
            }
            // Read after the pivot shift, so the normals bend from the shifted corners, unlike
            // those of the stretched mode.
            WriteQuad(out + 4 * i, corners, corners[0] - p.centre, corners[1] - p.centre, setup,
                      SharedOf(setup, values, i));
        }
    }
};
} // namespace

void WriteBillboardVertices(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                            const ParticleSystemParticles& particles, const ParticleRenderValues& values,
                            ParticleBillboardVertex* out, size_t vertexCount)
{
    if (out == nullptr)
        return;
    // Only whole quads are written: room for 30 vertices takes at most 7 particles, and the last 2
    // vertices are cleared.
    size_t count = std::min({particles.GetCount(), values.count, vertexCount / 4});
    // Missing colours or sizes, or too short rotation or velocity arrays, draw nothing, but the
    // output is still cleared below.
    if (values.colors == nullptr || values.sizes == nullptr || particles.rotation.size() < count ||
        particles.velocity.size() < count)
        count = 0;
    const Vector3f& pv = settings.pivot;
    // Compared on the squared length, so a pivot shorter than about 0.003 counts as none and
    // leaves the shorter billboard path open.
    const bool pivot = pv.x * pv.x + pv.y * pv.y + pv.z * pv.z > 1e-5f;
    const Vector3f scale{setup.renderScale.x, setup.renderScale.z, setup.renderScale.y};
    const Writer writer{setup, settings, particles, values, out, count, pivot, scale};
    switch (settings.renderMode)
    {
    case ParticleSystemRenderer::kStretchedBillboard:
        writer.Stretched();
        break;
    case ParticleSystemRenderer::kHorizontalBillboard:
    case ParticleSystemRenderer::kVerticalBillboard:
        writer.Flat();
        break;
    default:
        // Camera-facing billboards, and the mode every unknown one is drawn as.
        writer.Billboard();
        break;
    }
    // Unused vertices become zero, so quads drawn over them collapse to a point instead of showing
    // old contents.
    if (vertexCount > 4 * count)
        std::memset(static_cast<void*>(out + 4 * count), 0, (vertexCount - 4 * count) * sizeof(ParticleBillboardVertex));
}

void WriteParticleQuadIndices(uint16_t* indices, size_t indexCount)
{
    if (indices == nullptr)
        return;
    // 16384 quads use 65536 vertices, whose last index, 65535, is the highest a uint16_t holds.
    // Entries beyond that, or beyond the last whole six, are left untouched.
    const size_t quads = std::min<size_t>(indexCount / 6, 16384);
    for (size_t q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(4 * q);
        uint16_t* i = indices + 6 * q;
        // Two triangles share the diagonal from corner 0 to corner 2; quad 2 gets 8, 9, 10 and 8,
        // 10, 11.
        i[0] = base;
        i[1] = uint16_t(base + 1);
        i[2] = uint16_t(base + 2);
        i[3] = base;
        i[4] = uint16_t(base + 2);
        i[5] = uint16_t(base + 3);
    }
}
