// The shape module's mesh shapes: resolving the emitting mesh (a mesh, or the mesh a mesh renderer draws),
// its triangle table with areas and sub-mesh colours, holding its geometry for an update, and placing
// particles on its vertices, edges or triangles tinted by its colours.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace
{
/// The colour property a renderer's material tints the particles of its sub-mesh with.
int32_t ColorPropertyIndex()
{
    // The property is looked up once, on the first call, and the index is reused afterwards.
    static const int32_t index = FastPropertyName::IndexOf("_Color");
    return index;
}

/// The strip's non-degenerate triangles as a list, every second one's winding flipped.
void AppendStripTriangles(const std::vector<uint32_t>& strip, std::vector<uint32_t>& out)
{
    // Adding 2 to i instead of subtracting it from the size keeps strips shorter than three
    // indices from wrapping around.
    for (size_t i = 0; i + 2 < strip.size(); ++i)
    {
        uint32_t a = strip[i], b = strip[i + 1];
        const uint32_t c = strip[i + 2];
        // A skipped triangle still advances i, so the winding parity of the triangles after it
        // stays right.
        if (a == b || b == c || a == c)
            continue;
        // The strip 0 1 2 3 gives (0, 1, 2) and then (2, 1, 3), both facing the same way.
        if (i % 2 == 1)
            std::swap(a, b);
        out.insert(out.end(), {a, b, c});
    }
}

ColorRGBA32 FromUnitFloats(float r, float g, float b, float a)
{
    return ColorRGBA32{ColorRGBA32::FromFloatChannel(r), ColorRGBA32::FromFloatChannel(g),
                       ColorRGBA32::FromFloatChannel(b), ColorRGBA32::FromFloatChannel(a)};
}
} // namespace

// Settings and random state are copied. The held geometry, the triangle table and the user list
// node belong to the other module and are left out.
ShapeModule::ShapeModule(const ShapeModule& other) : ParticleSystemModule(other)
{
    CopySettings(other);
    m_Random = other.m_Random;
}

ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    // Without this test a self-assignment would throw away its own resolved mesh and geometry.
    if (this == &other)
        return *this;
    // The base class's assignment is not called, so the enabled flag is copied by hand. The random
    // state keeps its own sequence here, unlike in the copy constructor.
    m_Enabled = other.m_Enabled;
    CopySettings(other);
    // The table and bounds were built for the old settings. With the cached mesh null, the next
    // AcquireMeshData resolves the new one.
    ClearMeshState();
    return *this;
}

ShapeModule::~ShapeModule()
{
    // The geometry reference is given back and the node leaves the mesh's user list, which would
    // otherwise keep pointing into a destroyed module.
    ReleaseMeshData();
    Unlink();
}

// Copies the serialized-style settings alone; the enabled flag, the random state and the mesh
// state are left to the callers. A new setting has to be added here, or both kinds of copy lose
// it.
void ShapeModule::CopySettings(const ShapeModule& other)
{
    type = other.type;
    radius = other.radius;
    angle = other.angle;
    length = other.length;
    boxX = other.boxX;
    boxY = other.boxY;
    boxZ = other.boxZ;
    arc = other.arc;
    placementMode = other.placementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
    randomDirection = other.randomDirection;
}

// Puts the module back to having no resolved mesh, giving back the geometry reference first.
void ShapeModule::ClearMeshState()
{
    ReleaseMeshData();
    m_CachedMesh = nullptr;
    m_MeshBounds = AABB{};
    m_Triangles.clear();
    m_TotalArea = 0.0f;
}

void ShapeModule::Unlink()
{
    if (m_MeshUserNode.IsLinked())
        MeshUserList::Unlink(m_MeshUserNode);
}

void ShapeModule::AwakeAfterLoad(Object* owner)
{
    // ResolveMesh registers only an unlinked node, so a node left in the previous mesh's list
    // would stay there after the mesh setting changed.
    Unlink();
    m_MeshUserNode.owner = owner;
    ResolveMesh();
}

MeshRenderer* ShapeModule::ResolveMeshRenderer() const
{
    // The renderer is looked up again from its instance id on each call, so no pointer to it is
    // kept. Callers must check for null.
    return PPtr<MeshRenderer>(m_MeshRenderer.GetInstanceID());
}

void ShapeModule::ResolveMesh()
{
    // Clearing first means that each path that finds no mesh ends with a null mesh and empty
    // bounds.
    m_CachedMesh = nullptr;
    m_MeshBounds = AABB{};
    if (type == kShapeMeshRendererMesh)
    {
        if (MeshRenderer* renderer = ResolveMeshRenderer())
        {
            m_CachedMesh = renderer->GetCachedMesh();
            m_MeshBounds = renderer->GetLocalAABB();
        }
    }
    else if (type != kShapeSkinnedMeshRendererMesh) // no skinned renderer resolves: it emits nothing
    {
        m_CachedMesh = PPtr<Mesh>(m_Mesh.GetInstanceID());
        if (m_CachedMesh != nullptr)
            m_MeshBounds = m_CachedMesh->GetLocalAABB();
    }
    if (m_CachedMesh != nullptr)
    {
        // AcquireMeshData can resolve again while the node is already registered, and a second
        // insertion must not happen.
        if (!m_MeshUserNode.IsLinked())
            m_CachedMesh->AddObjectUser(m_MeshUserNode);
        // The inner maximum keeps the upper limit at 0 for a mesh without sub-meshes, since clamp
        // needs low ≤ high. With three sub-meshes an index of 7 becomes 2.
        const int32_t last = std::max<int32_t>(int32_t(m_CachedMesh->GetSubMeshCount()) - 1, 0);
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, last);
    }
    // This comes after the clamp because the table may be filtered by the material index. It also
    // runs without a mesh, to empty the old table.
    BuildTriangleTable();
}

void ShapeModule::BuildTriangleTable()
{
    // Fills the table that StartOnMesh picks from. The triangles are gathered in a local vector
    // and stored at the very end, so an early return leaves the table empty.
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const StrideIterator<Vector3f> positions =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
    const uint32_t vertexCount = mesh->GetVertexCount();
    if (positions.pointer == nullptr)
    {
        // Dropping the cached mesh makes StartOnMesh place nothing, and AcquireMeshData tries to
        // resolve again on its next call.
        m_CachedMesh = nullptr;
        return;
    }
    // Sub-mesh colours come from the renderer's materials, so a plain mesh asset keeps white
    // triangles.
    const MeshRenderer* renderer = type == kShapeMeshRendererMesh ? ResolveMeshRenderer() : nullptr;
    std::vector<uint32_t> indices, list;
    std::vector<MeshTriangle> built;
    for (uint32_t k = 0; k < mesh->GetSubMeshCount(); ++k)
    {
        // With the switch on, a single sub-mesh emits, and the others are not checked for their
        // topology either.
        if (m_UseMeshMaterialIndex && int32_t(k) != m_MeshMaterialIndex)
            continue;
        mesh->GetIndices(indices, k);
        const uint32_t topology = mesh->GetSharedMeshData().m_SubMeshes[k].topology;
        // One empty sub-mesh, or one made of lines or points, rejects the whole mesh rather than
        // just itself.
        if (indices.empty() || (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStrip))
        {
            m_CachedMesh = nullptr;
            return;
        }
        list.clear();
        // A list's one or two leftover indices are cut off: 8 indices keep 6, which is two
        // triangles.
        if (topology == kPrimitiveTriangleStrip)
            AppendStripTriangles(indices, list);
        else
            list.assign(indices.begin(), indices.begin() + std::ptrdiff_t(indices.size() / 3 * 3));
        uint32_t colour = 0xFFFFFFFFu;
        // Material slot k belongs to sub-mesh k. A sub-mesh beyond the last slot, or one whose
        // material doesn't resolve, stays white.
        if (m_UseMeshColors && renderer != nullptr && int(k) < renderer->GetMaterialCount())
            if (Quarn::Material* material = PPtr<Quarn::Material>(renderer->GetMaterialID(int(k))))
            {
                FastPropertyName name;
                name.index = ColorPropertyIndex();
                colour = PackColor(ColorRGBA32::FromFloatColor(material->GetColor(name)));
            }
        for (size_t t = 0; t + 2 < list.size(); t += 3)
        {
            // Indices past the vertices would be read later: such triangles are left out.
            if (list[t] >= vertexCount || list[t + 1] >= vertexCount || list[t + 2] >= vertexCount)
                continue;
            const Vector3f a = positions[list[t]], b = positions[list[t + 1]], c = positions[list[t + 2]];
            MeshTriangle triangle;
            triangle.color = colour;
            // Half the cross product's length is the area: corners (0,0,0), (2,0,0) and (0,3,0)
            // give 0.5 × 6 = 3.
            triangle.area = 0.5f * Magnitude(Cross(b - a, c - a));
            triangle.i0 = uint16_t(list[t]);
            triangle.i1 = uint16_t(list[t + 1]);
            triangle.i2 = uint16_t(list[t + 2]);
            built.push_back(triangle);
            m_TotalArea += triangle.area;
        }
    }
    // Largest first lets the linear search in StartOnMesh end early for most of the area. The
    // stable sort keeps mesh order between equal areas.
    std::stable_sort(built.begin(), built.end(),
                     [](const MeshTriangle& x, const MeshTriangle& y) { return x.area > y.area; });
    m_Triangles.assign(built.data(), built.data() + built.size());
}

void ShapeModule::AcquireMeshData(const Matrix4x4f& /*worldToLocal*/)
{
    // Geometry already held is kept, so repeated calls take just one reference, to be matched by
    // one ReleaseMeshData.
    if (!IsMeshShape() || m_SharedMeshData != nullptr)
        return;
    // The renderer may have gone since the last resolve, and its mesh must not go on emitting from
    // the cached pointer.
    if ((type == kShapeMeshRendererMesh && ResolveMeshRenderer() == nullptr) || type == kShapeSkinnedMeshRendererMesh)
    {
        m_CachedMesh = nullptr;
        m_MeshBounds = AABB{};
    }
    if (m_CachedMesh == nullptr)
        ResolveMesh();
    // StartOnMesh reads vertices through this reference, so it has to be taken before particles
    // are started.
    if (m_CachedMesh != nullptr)
        m_SharedMeshData = m_CachedMesh->AcquireSharedMeshData();
}

void ShapeModule::ReleaseMeshData()
{
    if (m_SharedMeshData != nullptr)
        m_SharedMeshData->Release(kMemVertexData);
    // The null makes a second release do nothing and lets the next AcquireMeshData take the
    // current geometry.
    m_SharedMeshData = nullptr;
}

void ShapeModule::StartOnMesh(ParticleSystemParticles& particles, const Matrix4x4f& emitter, const Vector3f& scale,
                              size_t first, bool wantAxis)
{
    // An empty table has to leave here, as the vertex pick below takes a remainder by three times
    // its size.
    if (m_CachedMesh == nullptr || m_SharedMeshData == nullptr || m_Triangles.empty())
        return;
    // Any other mode would fall into the triangle branch below, so it places nothing instead.
    if (placementMode < kMeshPlacementVertex || placementMode > kMeshPlacementTriangle)
        return;
    const VertexData& vertices = m_SharedMeshData->m_VertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    // A channel is read through a typed iterator, so its format must match exactly and it needs at
    // least as many components as that type reads.
    auto channel = [&](int index, uint8_t format, int dimension)
    {
        return vertices.HasChannel(index) && vertices.GetChannel(index).format == format &&
               vertices.GetChannel(index).dimension >= dimension;
    };
    if (!channel(kShaderChannelVertex, kVertexFormatFloat32, 3))
        return;
    const StrideIterator<Vector3f> positions = vertices.GetChannelIterator<Vector3f>(kShaderChannelVertex);
    const bool hasNormals = channel(kShaderChannelNormal, kVertexFormatFloat32, 3);
    const StrideIterator<Vector3f> normals =
        hasNormals ? vertices.GetChannelIterator<Vector3f>(kShaderChannelNormal) : StrideIterator<Vector3f>{};
    // Without vertex colours (or with them switched off) each triangle's sub-mesh colour tints.
    const bool hasColors = m_UseMeshColors && channel(kShaderChannelColor, kVertexFormatUNorm8, 4);
    const StrideIterator<ColorRGBA32> colors =
        hasColors ? vertices.GetChannelIterator<ColorRGBA32>(kShaderChannelColor) : StrideIterator<ColorRGBA32>{};
    // Without normals the zero vector makes the normal offset vanish, and Finish then gives the
    // particle no velocity unless its direction is random.
    auto normalOf = [&](uint32_t v) { return hasNormals ? normals[v] : Vector3f{}; };

    const size_t triangleCount = m_Triangles.size();
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        Vector3f position, normal;
        ColorRGBA32 tint;
        if (placementMode == kMeshPlacementVertex)
        {
            // The draw picks one corner of the table: with two triangles, n = 4 is triangle 1,
            // corner 1. Area plays no part, and a vertex shared by several triangles comes up more
            // often.
            const uint32_t n = m_Random.Next() % uint32_t(3 * triangleCount);
            const MeshTriangle& triangle = m_Triangles[n / 3];
            const uint16_t corners[3] = {triangle.i0, triangle.i1, triangle.i2};
            const uint32_t v = corners[n % 3];
            // The table was built when the mesh was resolved, while the vertices come from the
            // held data, so the index is checked against the latter. A skipped particle keeps its
            // position, velocity and colour.
            if (v >= vertexCount)
                continue;
            position = positions[v];
            normal = normalOf(v);
            tint = hasColors ? colors[v] : UnpackColor(triangle.color);
        }
        else
        {
            // Picks a triangle in proportion to its area. With areas 3 and 1, a draw of 0.1 gives
            // the target 3.6, which passes the first sum of 3 and stops at the second triangle.
            const float target = (1.0f - m_Random.NextFloat()) * m_TotalArea;
            // The total was summed in mesh order and this sum runs in sorted order, so rounding
            // can leave the target above the last sum. The largest triangle is then taken.
            size_t chosen = 0;
            float sum = 0.0f;
            for (size_t t = 0; t < triangleCount; ++t)
            {
                sum += m_Triangles[t].area;
                if (target <= sum)
                {
                    chosen = t;
                    break;
                }
            }
            const MeshTriangle& triangle = m_Triangles[chosen];
            const uint32_t v[3] = {triangle.i0, triangle.i1, triangle.i2};
            if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount)
                continue;
            const float b1 = m_Random.NextFloat(), b2 = m_Random.NextFloat();
            float w[3];
            // Draws past the diagonal are mirrored back, which keeps the points even over the
            // triangle. Draws 0.8 and 0.6 become the weights 0.2 and 0.4, leaving 0.4 for the
            // third corner.
            w[0] = b1 + b2 > 1.0f ? 1.0f - b1 : b1;
            w[1] = b1 + b2 > 1.0f ? 1.0f - b2 : b2;
            w[2] = 1.0f - w[0] - w[1];
            if (placementMode == kMeshPlacementEdge)
            {
                // Never the edge between the first two corners.
                const uint32_t n = m_Random.Next();
                // One corner's weight is split between the other two, so the sum stays 1. Weights
                // 0.2, 0.4, 0.4 with an odd draw become 0.4, 0 and 0.6.
                const float a = w[0], b = w[1], c = w[2];
                if (n % 2 == 1)
                    w[0] = a + b * 0.5f, w[1] = 0.0f, w[2] = c + b * 0.5f;
                else
                    w[0] = 0.0f, w[1] = b + a * 0.5f, w[2] = c + a * 0.5f;
            }
            float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 3; ++k)
            {
                position += positions[v[k]] * w[k];
                normal += normalOf(v[k]) * w[k];
                if (hasColors)
                {
                    const ColorRGBA32 c = colors[v[k]];
                    rgba[0] += float(c.r) / 255.0f * w[k];
                    rgba[1] += float(c.g) / 255.0f * w[k];
                    rgba[2] += float(c.b) / 255.0f * w[k];
                    rgba[3] += float(c.a) / 255.0f * w[k];
                }
            }
            tint = hasColors ? FromUnitFloats(rgba[0], rgba[1], rgba[2], rgba[3]) : UnpackColor(triangle.color);
        }
        // The offset is applied in mesh space, before scale and emitter. The blended normal is not
        // brought back to unit length for it, so the offset shrinks where the corner normals
        // diverge.
        Finish(particles, i, position + normal * m_MeshNormalOffset, normal, randomDirection, emitter, scale, wantAxis);
        // The tint is combined with the colour the particle already has, so the start colour must
        // be set before this runs.
        ColorRGBA32& c = particles.color[i];
        c = ColorRGBA32{TintChannel(c.r, tint.r), TintChannel(c.g, tint.g), TintChannel(c.b, tint.b),
                        TintChannel(c.a, tint.a)};
    }
}
