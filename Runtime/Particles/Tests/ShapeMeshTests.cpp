// The shape module's mesh shapes: the triangle table (areas largest first, strips, unusable topologies, the
// clamped material index), placement on triangles, vertices and edges with the normal offset and the mesh's
// colours, the mesh renderer's mesh and transform, the skinned shape placing nothing, and the mesh's change and
// deletion reaching the system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::FillParticles;
using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// A mesh of two triangles in the plane z = 0: a large one (0,0)-(4,0)-(0,4) of area 8 and a small one
/// (0,0)-(-1,0)-(0,-1) of area ½, facing +Z, in one sub-mesh of `topology`, with vertex colours when given.
Mesh* MakeEmittingMesh(uint32_t topology = kPrimitiveTriangles, const ColorRGBA32* colours = nullptr,
                       uint32_t subMeshes = 1)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Vertex 0 is the corner both triangles share; 1 and 2 belong to the small one, 3 and 4 to the
    // large one. The tests' areas, bounds and corner checks all follow from these numbers.
    const Vector3f positions[5] = {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {4, 0, 0}, {0, 4, 0}};
    const Vector3f normals[5] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    EXPECT_TRUE(mesh->SetVertices(positions, 5));
    EXPECT_TRUE(mesh->SetNormals(normals, 5));
    if (colours != nullptr)
    {
        EXPECT_TRUE(mesh->SetColors32(colours, 5));
    }
    mesh->SetSubMeshCount(subMeshes, false);
    // The small triangle is listed first, so a table with the largest first shows that sorting
    // took place and not just the mesh's own order.
    static const uint16_t kList[6] = {0, 1, 2, 0, 3, 4};
    static const uint16_t kLine[2] = {0, 3};
    // Each sub-mesh gets the same indices, so n sub-meshes hold 2n triangles with a total area of
    // 8.5n: two of them give 4 and 17.
    for (uint32_t s = 0; s < subMeshes; ++s)
        EXPECT_TRUE(mesh->SetIndices(topology == kPrimitiveLines ? kLine : kList, topology == kPrimitiveLines ? 2 : 6,
                                     s, topology, Mesh::kIndices16Bit));
    mesh->RecalculateBounds();
    return mesh;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

/// `count` particles placed by `shape` on its held mesh, moving along +Z at speed 1 before placement.
void Place(ShapeModule& shape, ParticleSystemParticles& particles, size_t count)
{
    FillParticles(particles, count);
    for (size_t i = 0; i < count; ++i)
        particles.velocity[i] = Vector3f{0.0f, 0.0f, 1.0f};
    // Start reads the mesh between AcquireMeshData and ReleaseMeshData, so the three calls stay
    // together in this order. The 0 passed to Start is the first particle to place, which makes it
    // the whole set.
    shape.AcquireMeshData(Identity());
    shape.Start(particles, Identity(), Vector3f{1.0f, 1.0f, 1.0f}, 0, false);
    shape.ReleaseMeshData();
}
} // namespace

TEST_F(ParticleSystemFixture, TheTriangleTableSortsByAreaAndRefusesMeshesWithoutTriangles)
{
    struct Case
    {
        const char* what;
        uint32_t topology;
        uint32_t subMeshes;
        bool useMaterialIndex;
        size_t triangles;
        float area;
    };
    const Case cases[] = {
        {"list", kPrimitiveTriangles, 1, false, 2, 8.5f},
        {"two sub-meshes", kPrimitiveTriangles, 2, false, 4, 17.0f},
        {"one of three by its index", kPrimitiveTriangles, 3, true, 2, 8.5f},
        {"lines", kPrimitiveLines, 1, false, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = MakeEmittingMesh(c.topology, nullptr, c.subMeshes);
        ShapeModule shape;
        shape.type = kShapeMeshAsset;
        shape.m_Mesh = MeshReference(mesh->GetInstanceID());
        shape.m_UseMeshMaterialIndex = c.useMaterialIndex;
        // Beyond the sub-mesh count of every case, so the clamp has work to do each time: three
        // sub-meshes turn 7 into 2. The index is clamped even where m_UseMeshMaterialIndex is
        // false; only the choice of triangles depends on that flag.
        shape.m_MeshMaterialIndex = 7;
        // The shape stands alone here, with no system to resolve its mesh, so the test makes the
        // call that fills the table and the cached mesh.
        shape.ResolveMesh();
        ASSERT_EQ(shape.GetTriangles().size(), c.triangles);
        EXPECT_NEAR(shape.GetTotalArea(), c.area, 1e-4f);
        if (c.triangles == 0)
        {
            EXPECT_EQ(shape.GetCachedMesh(), nullptr) << "an unusable mesh is forgotten";
            ParticleSystemParticles particles;
            // Placing with an empty table has to be harmless: the particles stay at the origin,
            // where FillParticles put them.
            Place(shape, particles, 4);
            EXPECT_EQ(particles.position[0], (Vector3f{})) << "and places nothing";
            continue;
        }
        EXPECT_EQ(shape.m_MeshMaterialIndex, int32_t(c.subMeshes) - 1) << "clamped to the sub-meshes";
        EXPECT_EQ(shape.GetTriangles()[0].area, 8.0f) << "largest first";
        EXPECT_EQ(shape.GetTriangles().back().area, 0.5f);
        // The vertices run from −1 to 4 in x, so half the width is 2.5.
        EXPECT_NEAR(shape.GetMeshBounds().m_Extent.x, 2.5f, 1e-5f);
        Vector3f low, high;
        // With zeros as the last two arguments the box gains no room for travel and is just the
        // mesh's own corners.
        shape.GetBounds(low, high, Vector3f{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f);
        EXPECT_EQ(low, (Vector3f{-1.0f, -1.0f, 0.0f}));
        EXPECT_EQ(high, (Vector3f{4.0f, 4.0f, 0.0f}));
    }
}

TEST_F(ParticleSystemFixture, MeshPlacementPutsParticlesOnTrianglesVerticesOrEdgesAlongTheNormal)
{
    const ColorRGBA32 red{255, 0, 0, 255};
    const ColorRGBA32 colours[5] = {red, red, red, red, red};
    Mesh* mesh = MakeEmittingMesh(kPrimitiveTriangles, colours);
    ShapeModule shape;
    shape.type = kShapeMeshAsset;
    shape.m_Mesh = MeshReference(mesh->GetInstanceID());
    shape.m_MeshNormalOffset = 0.25f;
    // A fixed seed makes the draws, and so the share counted on the large triangle, the same on
    // every run.
    shape.ResetSeed(11);
    shape.ResolveMesh();

    const int count = 400;
    ParticleSystemParticles particles;
    shape.placementMode = kMeshPlacementTriangle;
    Place(shape, particles, count);
    int onLarge = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = particles.position[i];
        EXPECT_NEAR(p.z, 0.25f, 1e-5f) << "moved out along the normal";
        const bool large = p.x >= -1e-4f && p.y >= -1e-4f && p.x + p.y <= 4.0f + 1e-4f;
        const bool small = p.x <= 1e-4f && p.y <= 1e-4f && p.x + p.y >= -1.0f - 1e-4f;
        EXPECT_TRUE(large || small) << p.x << ", " << p.y;
        // The two triangles meet only at the origin, and a point there counts as large. Choosing
        // by area gives the large one 8 / 8.5, about 376 of 400, against the 340 asked for; an
        // even choice would give about 200.
        onLarge += large ? 1 : 0;
        EXPECT_EQ(particles.velocity[i], (Vector3f{0.0f, 0.0f, 1.0f})) << "along the normal, speed kept";
        EXPECT_EQ(particles.color[i].g, 0) << "tinted by the vertex colour";
        EXPECT_EQ(particles.color[i].r, 255);
    }
    // The large triangle has 16 times the area of the small one.
    EXPECT_GT(onLarge, count * 85 / 100);

    shape.placementMode = kMeshPlacementVertex;
    // Place refills the particles, so no position, colour or velocity is left from the triangle
    // pass.
    Place(shape, particles, count);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = particles.position[i];
        // Exact comparison works because the transform is the identity, the scale is 1 and the
        // normal offset moves only z, so x and y are the vertex's own values.
        const bool corner = (p.x == 0.0f && (p.y == 0.0f || p.y == 4.0f || p.y == -1.0f)) ||
                            (p.y == 0.0f && (p.x == 4.0f || p.x == -1.0f));
        EXPECT_TRUE(corner) << p.x << ", " << p.y;
    }

    // Edges: on the sides from the third corner, never on the side between the first two.
    shape.placementMode = kMeshPlacementEdge;
    Place(shape, particles, count);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = particles.position[i];
        const bool large = p.x >= -1e-4f && p.y >= -1e-4f;
        // The third corners are (0,4) and (0,−1), so the allowed sides are x = 0 with x + y = 4 on
        // the large triangle and x = 0 with x + y = −1 on the small one. A point such as (2,0),
        // between the first two corners, fails.
        const bool onSide = large ? (std::fabs(p.x) < 1e-4f || std::fabs(p.x + p.y - 4.0f) < 1e-3f)
                                  : (std::fabs(p.x) < 1e-4f || std::fabs(p.x + p.y + 1.0f) < 1e-4f);
        EXPECT_TRUE(onSide) << p.x << ", " << p.y;
    }
    DestroyObjectWithChecks(mesh, true);
}

TEST_F(ParticleSystemFixture, ASystemEmitsFromAMeshRendererMeshAndHearsTheMeshChangeAndGo)
{
    Mesh* mesh = MakeEmittingMesh();
    Quarn::GameObject* drawn = CreateGameObjectWithComponents("drawn", "Transform", "MeshRenderer", nullptr);
    auto* renderer = static_cast<MeshRenderer*>(drawn->FindComponentOfExactClass(MeshRenderer::kClassID));
    renderer->SetMesh(mesh->GetInstanceID());
    // The system's own object is not moved, so only the renderer's transform can lift the
    // particles: mesh heights −1 to 4 become 9 to 14 in the world.
    static_cast<Quarn::Transform*>(drawn->FindTransform())->SetPosition(Vector3f{0.0f, 10.0f, 0.0f});

    ParticleSystem* system = MakeSystem("from a renderer", 50.0f, 5.0f);
    ShapeModule& shape = system->GetShapeModule();
    shape.SetEnabled(true);
    shape.type = kShapeMeshRendererMesh;
    shape.placementMode = kMeshPlacementTriangle;
    shape.m_MeshRenderer = MeshRendererReference(renderer->GetInstanceID());
    system->GetInitialModule().gravityModifier = 0.0f;
    // Without speed or gravity a particle stays where it was placed, so the checks after 20 frames
    // still see the placement itself.
    SetConstant(system->GetInitialModule().startSpeed, 0.0f);
    // Keeps the particles in world space, which lets their positions be compared with world
    // heights below.
    system->GetReadOnlyState().moveWithTransform = false;
    // The fields above were written directly, so this call is what makes the system resolve the
    // renderer's mesh before it plays.
    system->AwakeAfterLoad(0);
    ASSERT_EQ(shape.GetCachedMesh(), mesh);
    EXPECT_NEAR(shape.GetTotalArea(), 8.5f, 1e-4f);

    system->Play();
    RunFrames(20, 0.02f);
    // 50 a second for 0.4 s is about 20 particles, and the 5 s life keeps them all.
    ASSERT_GT(system->GetParticleCount(), 10u);
    const ParticleSystemParticles& particles = system->GetParticles();
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        // On the mesh as the renderer's transform places it in the world.
        EXPECT_GE(particles.position[i].y, 9.0f - 1e-4f);
        EXPECT_LE(particles.position[i].y, 14.0f + 1e-4f);
        EXPECT_NEAR(particles.position[i].z, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(system->GetState().localToWorld.GetPosition().y, 10.0f, 1e-5f);

    // A change of the mesh rebuilds the table; the mesh going away is forgotten.
    const Vector3f bigger[5] = {{0, 0, 0}, {-2, 0, 0}, {0, -2, 0}, {4, 0, 0}, {0, 4, 0}};
    // The small triangle's legs grow from 1 to 2 and its area from 0.5 to 2, for a total of 10.
    // The test resolves nothing again: the change has to reach the shape from the mesh.
    ASSERT_TRUE(mesh->SetVertices(bigger, 5));
    EXPECT_NEAR(shape.GetTotalArea(), 10.0f, 1e-4f);
    // The renderer and the system outlive the mesh, so the cached pointer must be cleared here or
    // the next frames would read a destroyed object.
    DestroyObjectWithChecks(mesh, true);
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    RunFrames(2, 0.02f); // nothing to place on: the particles emitted keep the emitter's position
}

TEST_F(ParticleSystemFixture, TheSkinnedMeshShapePlacesNothing)
{
    ShapeModule shape;
    shape.type = kShapeSkinnedMeshRendererMesh;
    // This same mesh gives two triangles under kShapeMeshAsset, so it is the shape type, not a
    // missing mesh, that leaves the cache null.
    shape.m_Mesh = MeshReference(MakeEmittingMesh()->GetInstanceID());
    shape.ResolveMesh();
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    ParticleSystemParticles particles;
    Place(shape, particles, 3);
    EXPECT_EQ(particles.position[2], (Vector3f{}));
    // The velocity Place set before Start comes through unchanged.
    EXPECT_EQ(particles.velocity[2], (Vector3f{0.0f, 0.0f, 1.0f}));
}
