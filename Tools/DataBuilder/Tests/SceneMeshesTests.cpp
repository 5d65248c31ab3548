// The first scene's meshes and rope as the bundle stores them: the hills compressed and decoding within their
// bit sizes, the signpost's board and triangles uncompressed and not readable, their renderers on the background
// layer with the colored material, and the rope's local-space points, widths and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Mesh/Compression/CompressedMesh.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/SceneMeshes.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

namespace
{
// Writes a bundle with its art and the default resources into the test's folder, then loads the
// scene's meshes, material and renderers back through the persistent manager. The helper has to
// run before anything is loaded, because it sets the path remap and the current directory on which
// names such as "level0" depend. One test compares the stored meshes with the builder's own, the
// other follows the references from the scene's components into the shared assets.
class SceneMeshesBundle : public LoadingTests::LoadingFixture
{
protected:
    /// The bundle with its art and the default resources the material's shader is in, loadable from "Data".
    void WriteBundleWithDefaultResources()
    {
        PlayerBundleOptions options;
        options.art = true;
        // The assertions in this helper end the helper only, not the test that called it, so a
        // later null check in the test may be reported as well.
        ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
        // The default resources are written from the source tree, so this variable must be set in
        // the environment for the tests to pass.
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        // Comes after both writers, so that the objects they made are gone and the checks see what
        // the files hold.
        DeleteAllObjects();
        // The material's shader lies in the default resources, so the remap must be in place
        // before the material is loaded.
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    }
};

std::vector<Vector3f> Positions(const Mesh& mesh)
{
    // The vector gets its full size first because GetVertices writes through a bare pointer and
    // cannot grow it.
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.GetVertices(out.data());
    return out;
}

std::vector<ColorRGBA32> Colours(const Mesh& mesh)
{
    std::vector<ColorRGBA32> out(mesh.GetVertexCount());
    mesh.GetColors32(out.data());
    return out;
}

/// The component of `classID` on the game object named `name` in level0, loaded; null when there is none.
template <class T> T* ComponentOf(const char* name, ClassIDType classID)
{
    PersistentManager& persistent = GetPersistentManager();
    for (int64_t pathID = 1; pathID < 5000; ++pathID)
    {
        if (persistent.GetClassIDAtPath("level0", pathID) != Quarn::GameObject::kClassID)
            continue;
        // A name is known only after loading, so the search loads the level's game objects in path
        // ID order until one matches. With two of the same name, the lower path ID wins.
        auto* go = dynamic_cast<Quarn::GameObject*>(
            persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", pathID)));
        if (go == nullptr || std::string(go->GetName()) != name)
            continue;
        // The game object's components are read when loaded themselves.
        Object* component = go->FindComponentOfExactClass(classID);
        return component != nullptr ? dynamic_cast<T*>(persistent.LoadObject(component->GetInstanceID())) : nullptr;
    }
    return nullptr;
}

TEST_F(SceneMeshesBundle, TheSharedAssetsHoldTheHillsCompressedAndTheSignpostRawAndUnreadable)
{
    // The builder's own meshes, as made, are the reference the stored ones decode to.
    std::vector<Vector3f> hillPositions;
    std::vector<ColorRGBA32> hillColours;
    {
        // The block ends the builder's meshes before the bundle is written; only the copied
        // positions and colours live on as the reference.
        const SceneMeshObjects source;
        ASSERT_TRUE(source.IsValid());
        hillPositions = Positions(*source.GetHills());
        hillColours = Colours(*source.GetHills());
    }
    ASSERT_EQ(hillPositions.size(), 96u);
    for (const ColorRGBA32& c : hillColours)
        EXPECT_TRUE(c.g > c.r && c.g > c.b) << "green";

    WriteBundleWithDefaultResources();
    PersistentManager& persistent = GetPersistentManager();
    // The three assets follow one another in the file: the hills, the signpost and then the
    // material they are drawn with as built.
    const int64_t first = SceneMeshObjects::kFirstMeshPathID;
    auto* hills = dynamic_cast<Mesh*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", first)));
    auto* signpost =
        dynamic_cast<Mesh*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", first + 1)));
    auto* material = dynamic_cast<Quarn::Material*>(
        persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", first + 2)));
    ASSERT_NE(hills, nullptr);
    ASSERT_NE(signpost, nullptr);
    ASSERT_NE(material, nullptr);

    EXPECT_STREQ(hills->GetName(), "Hills");
    EXPECT_EQ(hills->GetMeshCompression(), 2);
    ASSERT_EQ(hills->GetSubMeshCount(), 1u);
    EXPECT_EQ(hills->GetSharedMeshData().m_SubMeshes[0].topology, uint32_t(kPrimitiveTriangleStrip));
    EXPECT_EQ(hills->GetSharedMeshData().m_SubMeshes[0].indexCount, 96u);
    // Each coordinate within one step of its range in the level's bits, each colour channel within one step.
    const MeshCompressionBits bits = GetMeshCompressionBits(2);
    const std::vector<Vector3f> decoded = Positions(*hills);
    const std::vector<ColorRGBA32> decodedColours = Colours(*hills);
    ASSERT_EQ(decoded.size(), hillPositions.size());
    // One range is taken over x, y and z together, so a single step serves as the tolerance for
    // all three axes.
    float lo = hillPositions[0].x, hi = lo;
    for (const Vector3f& p : hillPositions)
        for (float v : {p.x, p.y, p.z})
            lo = std::min(lo, v), hi = std::max(hi, v);
    // With n bits a range is cut into 2^n - 1 steps; a range of 20 in 10 bits, for example, would
    // give 20 / 1023, about 0.02. The limit is one whole step, where rounding to the nearest value
    // costs half of one.
    const float step = (hi - lo) / float((1 << bits.positions) - 1);
    // Integer arithmetic for half a colour step plus one for rounding: 4 bits would give 255 / 15
    // = 17, halved to 8, so 9, while 8 bits would give 1 / 2 = 0, so 1.
    const int colourStep = 255 / ((1 << bits.colors) - 1) / 2 + 1;
    for (size_t i = 0; i < decoded.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(decoded[i].x, hillPositions[i].x, step);
        EXPECT_NEAR(decoded[i].y, hillPositions[i].y, step);
        EXPECT_NEAR(decoded[i].z, hillPositions[i].z, step);
        EXPECT_NEAR(decodedColours[i].g, hillColours[i].g, colourStep);
        EXPECT_NEAR(decodedColours[i].r, hillColours[i].r, colourStep);
        // Alpha gets no tolerance, since full opacity is the top of the range and must come back
        // exactly.
        EXPECT_EQ(decodedColours[i].a, 255);
    }

    EXPECT_STREQ(signpost->GetName(), "Signpost");
    EXPECT_EQ(signpost->GetMeshCompression(), 0);
    EXPECT_FALSE(signpost->IsReadable());
    ASSERT_EQ(signpost->GetSubMeshCount(), 2u);
    EXPECT_EQ(signpost->GetSharedMeshData().m_SubMeshes[0].topology, uint32_t(kPrimitiveQuads));
    // Four indices make the board's one quad, and the nine of the second submesh make three
    // triangles. The order matters, because the renderer's materials are matched to submeshes by
    // position.
    EXPECT_EQ(signpost->GetSharedMeshData().m_SubMeshes[0].indexCount, 4u);
    EXPECT_EQ(signpost->GetSharedMeshData().m_SubMeshes[1].topology, uint32_t(kPrimitiveTriangles));
    EXPECT_EQ(signpost->GetSharedMeshData().m_SubMeshes[1].indexCount, 9u);

    // The material's shader is the built-in colored one of the default resources.
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_STREQ(material->GetShader()->GetName(), "Hidden/Internal-Colored");
}

TEST_F(SceneMeshesBundle, TheSceneDrawsTheMeshesOnTheBackgroundAndHangsTheRopeFromThePlatform)
{
    WriteBundleWithDefaultResources();
    // References are compared by instance ID, so the test need not load the material itself.
    const InstanceID material = GetPersistentManager().PathAndLocalIDToInstanceID(
        "sharedassets0.assets", SceneMeshObjects::kFirstMeshPathID + 2);

    // The signpost is dressed by the monitor (its materials and its order in front of the hills).
    struct Case
    {
        const char* name;
        int64_t meshPathID;
        int materials;
        int16_t sortingOrder;
        bool colored;
    };
    // The hills have one submesh and one material, the signpost two of each. Its sorting order of
    // -4 lies above the hills' -5, so it is drawn over them.
    for (const Case& c : {Case{"Hills", SceneMeshObjects::kFirstMeshPathID, 1, -5, true},
                          Case{"Signpost", SceneMeshObjects::kFirstMeshPathID + 1, 2, -4, false}})
    {
        SCOPED_TRACE(c.name);
        auto* filter = ComponentOf<MeshFilter>(c.name, MeshFilter::kClassID);
        auto* renderer = ComponentOf<MeshRenderer>(c.name, MeshRenderer::kClassID);
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(filter->GetSharedMesh(),
                  GetPersistentManager().PathAndLocalIDToInstanceID("sharedassets0.assets", c.meshPathID));
        EXPECT_EQ(renderer->GetSortingLayerID(), int32_t(SceneCameraObjects::kBackgroundLayerID));
        EXPECT_EQ(renderer->GetSortingOrder(), c.sortingOrder);
        ASSERT_EQ(renderer->GetMaterialCount(), c.materials);
        // The condition skips the loop for the signpost, whose materials are not the colored one.
        for (int i = 0; c.colored && i < c.materials; ++i)
            EXPECT_EQ(renderer->GetMaterialID(i), material);
    }

    auto* rope = ComponentOf<LineRenderer>("Rope", LineRenderer::kClassID);
    ASSERT_NE(rope, nullptr);
    EXPECT_FALSE(rope->GetUseWorldSpace());
    ASSERT_EQ(rope->GetPositions().size(), size_t(SceneMeshObjects::kRopePointCount));
    EXPECT_EQ(rope->GetPositions()[0], (Vector3f{0, 0, 0})) << "tied to the platform's underside";
    // Starts at the second point and compares with the one before; two points at the same height
    // fail too, so the rope must drop at every step.
    for (size_t i = 1; i < rope->GetPositions().size(); ++i)
        EXPECT_LT(rope->GetPositions()[i].y, rope->GetPositions()[i - 1].y) << "hanging down";
    EXPECT_EQ(rope->GetMaterialID(0), material);
}
} // namespace
