/*
 * Builds the sky's cube and sphere as plain triangle lists, uploads each to a vertex buffer once
 * and draws them with a material's passes. A draw checks its arguments, makes its buffer if there
 * is none yet, applies a pass and then draws with the channel map that pass returned. The two
 * buffers are globals shared by all draws, and they last until ReleaseSkyboxMeshes resets them.
 */
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"

namespace skyboxmeshes
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kFaceCount = 6;

// The member offsets 0, 12 and 16 are the ones Layout declares, so a change here needs the same
// change there and in the sphere's vertex.
struct CubeVertex
{
    float position[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(CubeVertex) == kSkyboxCubeVertexBytes, "a cube vertex is 24 bytes");

struct Buffer
{
    // Null means not made yet or released, which is what the Ensure functions test.
    VertexBuffer* buffer = nullptr;
    uint32_t vertexCount = 0;
};
Buffer gCube, gSphere;

/// Position, colour and first texture coordinate in one stream, the coordinate of `uvDimension` floats.
VertexChannelsInfo Layout(uint8_t uvDimension)
{
    VertexChannelsInfo layout{};
    // Each entry gives the stream, byte offset, format and component count. Position and colour
    // are laid out alike in both meshes; only the coordinate differs, ending at byte 24 with two
    // floats and at byte 28 with three.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat32, uvDimension};
    return layout;
}

// Normalizing pushes the midpoint out to the unit sphere: (1, 0, 0) and (0, 1, 0) give about
// (0.707, 0.707, 0), not (0.5, 0.5, 0). Opposite points would sum to zero and have no direction,
// but the octahedron's edges join perpendicular axes, so that pair does not arise.
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

using Triangle = std::array<Vector3f, 3>;

// Splits each triangle into three corner triangles and a middle one, all wound like the source.
// Neighbours compute the same midpoint for a shared edge, because the sum does not depend on the
// order of its ends, so no gaps open between them.
void Subdivide(std::vector<Triangle>& triangles)
{
    std::vector<Triangle> out;
    out.reserve(triangles.size() * 4);
    for (const Triangle& t : triangles)
    {
        const Vector3f ab = Midpoint(t[0], t[1]), bc = Midpoint(t[1], t[2]), ca = Midpoint(t[2], t[0]);
        out.push_back({t[0], ab, ca});
        out.push_back({ab, t[1], bc});
        out.push_back({ca, bc, t[2]});
        out.push_back({ab, bc, ca});
    }
    triangles.swap(out);
}

/// A triangle reaching above `threshold` in |y| stays; any other is cut in three: the triangle at the vertex
/// opposite its flattest edge (the edge whose ends differ least in y), and the quad left beside that edge cut
/// along its shorter diagonal.
void Refine(std::vector<Triangle>& triangles, float threshold)
{
    std::vector<Triangle> out;
    out.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
    {
        const float highest = std::max({std::fabs(t[0].y), std::fabs(t[1].y), std::fabs(t[2].y)});
        if (highest > threshold)
        {
            out.push_back(t);
            continue;
        }
        int apex = 0; // the vertex opposite the flattest edge
        // Starts at infinity so that the first edge is taken; on a tie the lower index stays.
        float flattest = INFINITY;
        for (int k = 0; k < 3; ++k)
        {
            // The edge opposite vertex k joins the other two. With y values 0, 0.1 and 0.2, the
            // rises are 0.1, 0.2 and 0.1, so vertex 0 becomes the apex.
            const float rise = std::fabs(t[size_t((k + 1) % 3)].y - t[size_t((k + 2) % 3)].y);
            if (rise < flattest)
                flattest = rise, apex = k;
        }
        // Rotating the vertices, rather than swapping two, keeps the winding for whichever apex
        // was chosen.
        const Vector3f& a = t[size_t(apex)];
        const Vector3f& b = t[size_t((apex + 1) % 3)];
        const Vector3f& c = t[size_t((apex + 2) % 3)];
        const Vector3f ab = Midpoint(a, b), ac = Midpoint(a, c);
        out.push_back({a, ab, ac});
        // The quad runs ab, b, c, ac, and its diagonals are ab to c and b to ac. Squared lengths
        // are enough to compare them, and both cuts keep the winding.
        if (SqrMagnitude(ab - c) <= SqrMagnitude(b - ac))
        {
            out.push_back({ab, b, c});
            out.push_back({ab, c, ac});
        }
        else
        {
            out.push_back({ab, b, ac});
            out.push_back({b, c, ac});
        }
    }
    triangles.swap(out);
}

// Leaves an existing buffer as it is. If creation fails the pointer stays null, so the next draw
// tries again.
template <typename Vertex>
bool Upload(GfxDevice& device, Buffer& into, const Vertex* vertices, size_t count)
{
    if (into.buffer != nullptr)
        return true;
    into.buffer = device.CreateVertexBuffer();
    if (into.buffer == nullptr)
        return false;
    device.UpdateBuffer(into.buffer, 0, 0, count * sizeof(Vertex), vertices, 0);
    into.vertexCount = uint32_t(count);
    return true;
}

bool EnsureCube(GfxDevice& device)
{
    // Tested before the vertices are built; otherwise each draw would build them again only for
    // Upload to ignore them.
    if (gCube.buffer != nullptr)
        return true;
    const std::vector<uint8_t> bytes = BuildSkyboxCubeVertices();
    return Upload(device, gCube, bytes.data(), bytes.size());
}

bool EnsureSphere(GfxDevice& device)
{
    if (gSphere.buffer != nullptr)
        return true;
    const std::vector<SkyboxSphereVertex> vertices = BuildSkyboxSphereVertices();
    return Upload(device, gSphere, vertices.data(), vertices.size());
}

// The stride and coordinate size must describe the same mesh: 24 with 2 for the cube, 28 with 3
// for the sphere.
void Draw(GfxDevice& device, const Buffer& from, uint32_t stride, uint8_t uvDimension, uint32_t first,
          uint32_t count, const VertexChannelMap& channels)
{
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    const VertexStreamSource stream{from.buffer, stride};
    device.DrawFromBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(Layout(uvDimension)), channels);
}

// Prefers the global context, with the keywords and properties already set there. The fallback
// belongs to the caller, so the returned reference is valid only while the caller's variable
// lives.
ShaderPassContext& PassContext(ShaderPassContext& local)
{
    ShaderPassContext* global = GetGlobalPassContext();
    return global != nullptr ? *global : local;
}
} // namespace skyboxmeshes

std::vector<uint8_t> BuildSkyboxCubeVertices()
{
    using namespace skyboxmeshes;
    // Corners TL, TR, BR, BL of each face.
    static const float kCorners[kFaceCount][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     // +z
        {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, // -z
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     // +x
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}}, // -x
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     // +y
        {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, // -y
    };
    // Two triangles share the diagonal from top left to bottom right: TL, TR, BR and TL, BR, BL.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    static const float kUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<uint8_t> bytes(size_t(kSkyboxCubeVertexCount) * kSkyboxCubeVertexBytes);
    for (int face = 0; face < kFaceCount; ++face)
        for (int v = 0; v < 6; ++v)
        {
            const int corner = kOrder[v];
            CubeVertex vertex{};
            std::memcpy(vertex.position, kCorners[face][corner], sizeof(vertex.position));
            vertex.color = kWhite;
            std::memcpy(vertex.uv, kUVs[corner], sizeof(vertex.uv));
            // Faces are packed in order, six vertices each: face 2, vertex 1 is vertex 13 and
            // starts at byte 312.
            std::memcpy(&bytes[size_t(face * 6 + v) * kSkyboxCubeVertexBytes], &vertex, sizeof(vertex));
        }
    return bytes;
}

std::vector<SkyboxSphereVertex> BuildSkyboxSphereVertices()
{
    using namespace skyboxmeshes;
    const Vector3f px{1, 0, 0}, nx{-1, 0, 0}, py{0, 1, 0}, ny{0, -1, 0}, pz{0, 0, 1}, nz{0, 0, -1};
    std::vector<Triangle> triangles = {
        {py, pz, px}, {py, px, nz}, {py, nz, nx}, {py, nx, pz},
        {ny, px, pz}, {ny, nz, px}, {ny, nx, nz}, {ny, pz, nx},
    };
    // Each round multiplies the count by four: 8, 32, 128, then 512 triangles.
    for (int i = 0; i < 3; ++i)
        Subdivide(triangles);
    // The first pass cuts triangles lying wholly within 0.5 of the horizon plane, the second cuts
    // again those within 0.25, so the mesh is densest around the horizon.
    Refine(triangles, 0.5f);
    Refine(triangles, 0.25f);
    std::vector<SkyboxSphereVertex> vertices;
    vertices.reserve(triangles.size() * 3);
    // A point of the unit sphere is also its direction from the centre, so the position serves as
    // the coordinate too.
    for (const Triangle& t : triangles)
        for (const Vector3f& p : t)
            vertices.push_back(SkyboxSphereVertex{{p.x, p.y, p.z}, kWhite, {p.x, p.y, p.z}});
    return vertices;
}

void DrawSkyboxCubeFace(Quarn::Material* material, int face)
{
    using namespace skyboxmeshes;
    if (material == nullptr || face < 0 || face >= kFaceCount || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const Shader* shader = material->GetShader();
    // The pass is checked before the buffer is made, so a face without a pass costs no upload.
    if (shader == nullptr || face >= material->GetPassCount() || !EnsureCube(device))
        return;
    ShaderPassContext local;
    const VertexChannelMap* channels = material->SetPass(face, PassContext(local), shader->GetActiveSubShaderIndex());
    if (channels != nullptr)
        Draw(device, gCube, kSkyboxCubeVertexBytes, 2, uint32_t(face * 6), 6, *channels);
}

// Pass indices come from `shader` but are applied through `material`, so `shader` must be the
// material's own.
void DrawSkyboxSphere(Quarn::Material* material, const Shader* shader)
{
    using namespace skyboxmeshes;
    if (material == nullptr || shader == nullptr || !IsGfxDeviceCreated())
        return;
    const Lumenkit::RuntimeShader* runtime = shader->GetRuntimeShader();
    const Lumenkit::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    GfxDevice& device = GetGfxDevice();
    if (sub == nullptr || !EnsureSphere(device))
        return;
    ShaderPassContext local;
    ShaderPassContext& context = PassContext(local);
    for (int pass = 0; pass < sub->GetPassCount(); ++pass)
    {
        // Passes in any other light mode are skipped; each accepted one draws the whole sphere
        // again.
        const PassLightMode mode = sub->GetPass(pass)->GetLightMode();
        if (mode != kPassLightModeAlways && mode != kPassLightModeVertex && mode != kPassLightModeForwardBase)
            continue;
        if (const VertexChannelMap* channels = material->SetPass(pass, context, shader->GetActiveSubShaderIndex()))
            Draw(device, gSphere, kSkyboxSphereVertexBytes, 3, 0, gSphere.vertexCount, *channels);
    }
}

void ReleaseSkyboxMeshes()
{
    using namespace skyboxmeshes;
    for (Buffer* buffer : {&gCube, &gSphere})
    {
        // Without a device the pointer is only forgotten. Resetting the entry in either case keeps
        // a later draw from using a stale buffer.
        if (buffer->buffer != nullptr && IsGfxDeviceCreated())
            GetGfxDevice().DeleteBuffer(buffer->buffer);
        *buffer = Buffer{};
    }
}
