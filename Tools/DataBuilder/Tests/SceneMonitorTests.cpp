// The first scene's monitor: the "Monitor Camera" rendering into "MonitorRT" before the on-screen cameras, the
// signpost's board over the copy shader sampling it and its triangles over the sprites shader in a tint with
// no texture, and the cube map as the default reflection; the assets as the shared assets file stores them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneMeshes.h"
#include "Tools/DataBuilder/Levels/SceneMonitor.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

namespace
{
// Writes the bundle and the default resources before each test, then loads single objects back by
// path ID from the shared assets or by class from level0. The tests on this fixture check what the
// files hold, while SceneMonitorMade checks the builder's objects in memory with no bundle
// written. Both lean on the same order of assets, counted from kFirstAssetPathID.
class SceneMonitorBundle : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the lines below already use its folder and the
        // persistent manager.
        LoadingTests::LoadingFixture::SetUp();
        PlayerBundleOptions options;
        options.art = true;
        // A failed assertion in SetUp keeps GoogleTest from running the test's body, so the tests
        // can count on both files having been written.
        ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        DeleteAllObjects();
        // Must be set before a material is loaded, because the materials' shaders are found in the
        // default resources under this path.
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    }

    template <class T> static T* Shared(int64_t pathID)
    {
        // Gives null both when nothing loads and when the object is of another type, so a caller
        // has to check the result before using it.
        PersistentManager& persistent = GetPersistentManager();
        return dynamic_cast<T*>(
            persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", pathID)));
    }

    /// The first object of `classID` in level0 that `wanted` accepts, loaded (only the objects of that class).
    template <class T, class Wanted> static T* InLevel(ClassIDType classID, Wanted wanted)
    {
        PersistentManager& persistent = GetPersistentManager();
        for (int64_t pathID = 1; pathID < 5000; ++pathID)
        {
            // Checking the class first keeps the scan from loading the rest of the level; of
            // several accepted objects, the one with the lowest path ID is returned.
            if (persistent.GetClassIDAtPath("level0", pathID) != classID)
                continue;
            auto* object = dynamic_cast<T*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", pathID)));
            if (object != nullptr && wanted(*object))
                return object;
        }
        return nullptr;
    }

};

// As made: the camera, and the signpost dressed with the two materials.
class SceneMonitorMade : public LoadingTests::LoadingFixture
{
};

// Checks the monitor's camera, then dresses the signpost and looks at the materials it was given.
// Nothing is stored or reloaded here, so the camera's target can be compared by pointer.
TEST_F(SceneMonitorMade, TheMonitorCameraRendersIntoTheRenderTextureTheSignpostShows)
{
    // Both builders stay alive for the whole test, because dressing the signpost links an object
    // of one to materials of the other.
    const SceneMonitorObjects monitor;
    const SceneMeshObjects meshes;
    ASSERT_TRUE(monitor.IsValid());
    ASSERT_TRUE(meshes.IsValid());
    Object* go = monitor.FindGameObject("Monitor Camera");
    ASSERT_NE(go, nullptr);
    auto* camera = dynamic_cast<Camera*>(static_cast<Quarn::GameObject*>(go)->FindComponentOfExactClass(Camera::kClassID));
    ASSERT_NE(camera, nullptr);
    // Cameras render in rising order of depth, so -1 puts the monitor's picture before cameras at
    // depth 0 or above, which can then show it in the same frame.
    EXPECT_EQ(camera->GetDepth(), -1.0f);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 1.5f);
    EXPECT_EQ(camera->GetTargetTexture(), monitor.GetMonitorTexture());
    const ColorRGBA background = camera->GetBackgroundColor();
    EXPECT_EQ(background.r, 0.1f);
    EXPECT_EQ(background.g, 0.3f);
    EXPECT_EQ(background.b, 0.1f);
    EXPECT_EQ(background.a, 1.0f);

    Object* signpost = FindBuilderGameObject(meshes.GetGameObjects(), "Signpost");
    ASSERT_TRUE(monitor.DressSignpost(signpost));
    auto* renderer =
        dynamic_cast<MeshRenderer*>(static_cast<Quarn::GameObject*>(signpost)->FindComponentOfExactClass(MeshRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetMaterialCount(), 2);
    // Slot 0 is for the signpost's board and slot 1 for its triangles, in the order of the mesh's
    // submeshes; swapped, the triangles would show the camera's picture.
    EXPECT_EQ(renderer->GetMaterialID(0), monitor.GetMonitorMaterial()->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterialID(1), monitor.GetTriangleMaterial()->GetInstanceID());
    EXPECT_GT(renderer->GetSortingOrder(), SceneMeshObjects::kMeshSortingOrder) << "in front of the hills";
    // A missing signpost is reported through the return value, so the caller has to look at it.
    EXPECT_FALSE(monitor.DressSignpost(nullptr));

    // The board samples the render texture; the triangles are tinted and set no texture, so the sprites
    // shader's default white is what they show.
    FastPropertyName mainTex, color;
    // The saved properties are keyed by a name's index, so both names must be initialised before
    // the lookups below.
    mainTex.Init("_MainTex");
    color.Init("_Color");
    const auto& board = monitor.GetMonitorMaterial()->GetSavedProperties();
    // Asserted before at() is called, which would throw for a missing key.
    ASSERT_EQ(board.m_TexEnvs.count(mainTex.index), 1u);
    EXPECT_EQ(board.m_TexEnvs.at(mainTex.index).m_Texture.GetInstanceID(), monitor.GetMonitorTexture()->GetInstanceID());
    const auto& triangles = monitor.GetTriangleMaterial()->GetSavedProperties();
    // Finding no entry at all is the point: an entry with an empty texture would be counted here
    // and fail.
    EXPECT_EQ(triangles.m_TexEnvs.count(mainTex.index), 0u);
    ASSERT_EQ(triangles.m_Colors.count(color.index), 1u);
    EXPECT_EQ(triangles.m_Colors.at(color.index).g, 0.55f);
}

// As stored: the render texture and the materials in the shared assets, over the built-in shaders.
TEST_F(SceneMonitorBundle, TheSharedAssetsHoldTheRenderTextureAndTheMaterialsOverTheBuiltinShaders)
{
    // The assets follow one another from this ID: the render texture, the cube map, the board's
    // material and the triangles' material. The cube map at first + 1 is checked through the
    // render settings in the next test.
    const int64_t first = SceneMonitorObjects::kFirstAssetPathID;
    auto* monitor = Shared<RenderTexture>(first);
    ASSERT_NE(monitor, nullptr);
    EXPECT_STREQ(monitor->GetName(), "MonitorRT");
    EXPECT_EQ(monitor->GetWidth(), 128);
    EXPECT_EQ(monitor->GetHeight(), 128);
    EXPECT_EQ(monitor->GetColorFormat(), 0);
    EXPECT_EQ(monitor->GetDepthFormat(), 1);
    auto* board = Shared<Quarn::Material>(first + 2);
    auto* triangles = Shared<Quarn::Material>(first + 3);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(triangles, nullptr);
    ASSERT_NE(board->GetShader(), nullptr);
    ASSERT_NE(triangles->GetShader(), nullptr);
    // The names show that each material's reference leads to the right shader in the default
    // resources, which a check for null alone would not.
    EXPECT_STREQ(board->GetShader()->GetName(), "Hidden/BlitCopy");
    EXPECT_STREQ(triangles->GetShader()->GetName(), "Sprites/Default");
}

TEST_F(SceneMonitorBundle, TheRenderSettingsReflectTheSmallCubeMap)
{
    // Any render settings will do, so the filter accepts the first one found in the level.
    auto* settings = InLevel<RenderSettings>(RenderSettings::kClassID, [](const RenderSettings&) { return true; });
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetDefaultReflectionMode(), 1);
    Cubemap* cube = settings->GetCustomReflection();
    ASSERT_NE(cube, nullptr);
    // Loading the settings has to bring in the cube map from another file; equal instance IDs show
    // that it is the stored asset and not a copy.
    EXPECT_EQ(cube->GetInstanceID(), GetPersistentManager().PathAndLocalIDToInstanceID(
                                         "sharedassets0.assets", SceneMonitorObjects::kFirstAssetPathID + 1));
    EXPECT_EQ(cube->GetDataWidth(), 32);
    EXPECT_EQ(cube->GetDataHeight(), 32);
    // A cube map has one image per face, six in all, and each face is 32 by 32.
    EXPECT_EQ(cube->GetImageCount(), 6);
}
} // namespace
