// Scenes through the managed API over a data folder of written level files: the handle's queries and
// equality, indices at the list's edges, loads by index and name in either mode, and the application's
// loaded-level view of the active scene.
#include <unistd.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace EngineApiTests;
using QuarnEngine::Application;
using QuarnEngine::LoadSceneMode;
using QuarnEngine::Scene;
using QuarnEngine::SceneManager;

namespace
{
// Builds a small player data folder for each test, with three level files and the managers that
// load them, and takes it all down again in TearDown.
class SceneManagerApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        CreateFileSystem();
        // Created only when absent, and not destroyed in this TearDown, so a later test may find
        // it already there.
        if (GetAsyncReadManager() == nullptr)
            CreateAsyncReadManager();
        CreatePersistentManager();
        // Suite, test name and process ID keep tests that run at the same time out of each other's
        // folders.
        m_Folder = testing::TempDir() + "SceneManagerApi-" +
                   testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        std::system(("rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "'").c_str());
        // The loads below name a scene by index or name and give no folder, so the level files are
        // found through the current directory.
        GetFileSystem().SetCurrentDirectory(m_Folder.c_str());
        // Three scenes in the build, each file one root game object.
        for (int i = 0; i < 3; ++i)
        {
            auto* go = static_cast<Quarn::GameObject*>(
                ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            auto* transform = static_cast<Quarn::Transform*>(
                ::Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            go->SetName(("Root" + std::to_string(i)).c_str());
            // The component is attached before writing, so that the file holds the link between
            // the two objects.
            go->AddComponentInternal(transform);
            SerializedFileWriter writer(SerializedFileWriterSettings{});
            // 1 and 2 identify the objects within this file. Each level file starts again at 1.
            writer.AddObject(1, *go);
            writer.AddObject(2, *transform);
            ASSERT_TRUE(writer.WriteToFile((m_Folder + "/level" + std::to_string(i)).c_str()));
            // The source object is destroyed once it is written, so that a root seen after a load
            // comes from the file.
            DestroyObjectWithChecks(go, false);
        }
        m_Build = static_cast<BuildSettings*>(::Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The position is the build index and picks the file: Cave is 1 and loads level1. The
        // scene's name is the path without folder and extension, so "Assets/Scenes/Cave.scene" is
        // found as "Cave".
        m_Build->scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Cave.scene", "Assets/Scenes/Overlay.scene"};
        m_Build->AwakeAfterLoad(0);
        SetManagerInSlot(kBuildSettingsSlot, m_Build);
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Pending loads are finished while the files and managers they use still exist. The
        // pointer is null when there is no preload manager, and then there is nothing to finish.
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->CompleteAllOperations();
        // The loads' dropped handles own their operations until their finalizers release them.
        for (int i = 0; i < 3; ++i)
        {
            // Repeated because a finalizer can let go of objects that become garbage only
            // afterwards, which takes another collection to find.
            tollan::CollectGarbage();
            tollan::RunPendingFinalizers();
        }
        // From here on the managers go in turn: the preload manager after its operations are
        // released, and the file system after the persistent manager.
        ReleasePreloadManager();
        DestroyRuntimeSceneManager();
        SetManagerInSlot(kBuildSettingsSlot, nullptr);
        DestroyPersistentManager();
        DestroyFileSystem();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
        ObjectApiFixture::TearDown();
    }
    // Loads are queued and take effect here, so a test must call this before it checks the scenes.
    static void Complete() { GetPreloadManager()->CompleteAllOperations(); }
    static std::string Name(const Scene& scene)
    {
        // get_name is not const, so it is called on a copy. A null name becomes "(null)", which
        // keeps it apart from an empty one.
        Scene copy = scene;
        tollan::String* name = copy.get_name();
        return name != nullptr ? tollan::StringToUTF8(name) : "(null)";
    }

    std::string m_Folder;
    BuildSettings* m_Build = nullptr;
};

TEST_F(SceneManagerApi, LoadsByIndexAndNameAreSingleUnlessModeIsOne)
{
    EXPECT_EQ(SceneManager::get_sceneCountInBuildSettings(), 3);
    SceneManager::LoadSceneByIndex(0, LoadSceneMode(0));
    Complete();
    EXPECT_EQ(Application::get_loadedLevel(), 0);
    EXPECT_EQ(tollan::StringToUTF8(Application::get_loadedLevelName()), "Menu");

    // Mode 2 is not additive: the menu goes and the cave is the one scene left.
    SceneManager::LoadSceneByIndex(1, LoadSceneMode(2));
    Complete();
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    // Checked with ASSERT, so that GetSceneAt(0) is not called on an empty list.
    ASSERT_EQ(GetRuntimeSceneManager()->GetScenes().size(), 1u);
    EXPECT_EQ(Name(SceneManager::GetSceneAt(0)), "Cave");

    // Mode 1 adds: the cave stays active and both are loaded.
    SceneManager::LoadSceneByName(tollan::NewString("Overlay"), LoadSceneMode::Additive);
    Complete();
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    ASSERT_EQ(GetRuntimeSceneManager()->GetScenes().size(), 2u);
    // The 1 is a position among the loaded scenes. The build index is a different number: Overlay
    // is second in the list but 2 in the build.
    Scene overlay = SceneManager::GetSceneAt(1);
    EXPECT_EQ(Name(overlay), "Overlay");
    EXPECT_EQ(overlay.get_buildIndex(), 2);

    // Through the deprecated loads, by index and by name, always single.
    Application::LoadLevelByName(tollan::NewString("Menu"));
    Complete();
    // Two scenes were loaded before this call, so a count of 1 shows that the load replaced both.
    EXPECT_EQ(GetRuntimeSceneManager()->GetScenes().size(), 1u);
    EXPECT_EQ(Application::get_loadedLevel(), 0);
    Application::LoadLevelByIndex(2);
    Complete();
    EXPECT_EQ(Application::get_loadedLevel(), 2);

    // Unknown scenes start nothing and raise nothing.
    EXPECT_EQ(RaisedClass([] { SceneManager::LoadSceneByName(tollan::NewString("Nowhere"), LoadSceneMode::Single); }), "");
    // The build has indices 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(RaisedClass([] { SceneManager::LoadSceneByIndex(3, LoadSceneMode::Single); }), "");
    // Runs anything the two calls might have queued; without it, a load started by mistake would
    // go unnoticed below.
    Complete();
    EXPECT_EQ(GetRuntimeSceneManager()->GetScenes().size(), 1u);
    EXPECT_EQ(Application::get_loadedLevel(), 2);
}

TEST_F(SceneManagerApi, HandlesCompareByValueAndIndicesOutsideTheListRaise)
{
    // Both loads are queued before Complete and run in the order of the calls. Menu comes first
    // and is active at position 0, then Cave is added at position 1; in the reverse order the
    // single load would remove the other scene.
    SceneManager::LoadSceneByIndex(0, LoadSceneMode::Single);
    SceneManager::LoadSceneByIndex(1, LoadSceneMode::Additive);
    Complete();
    Scene active = SceneManager::GetActiveScene();
    Scene first = SceneManager::GetSceneAt(0);
    Scene second = SceneManager::GetSceneAt(1);
    // 0 is the handle of a default Scene, so a loaded scene must have another value.
    EXPECT_NE(active.get_handle(), 0);
    EXPECT_EQ(first.get_handle(), active.get_handle());
    EXPECT_TRUE(active.Equals(tollan::Box(Scene::ManagedClass(), &first)));
    EXPECT_FALSE(active.Equals(tollan::Box(Scene::ManagedClass(), &second)));
    EXPECT_EQ(active.GetHashCode(), first.GetHashCode());
    // The hash is the handle itself, so equal handles hash alike.
    EXPECT_EQ(active.GetHashCode(), active.get_handle());
    // The number matches the handle, and so the hash, which leaves the boxed type as the one
    // difference.
    int32_t sameValue = active.get_handle();
    EXPECT_FALSE(active.Equals(tollan::Box(tollan::GetCoreClasses().int32, &sameValue))) << "a boxed int is no scene";
    EXPECT_FALSE(active.Equals(nullptr));

    // A default handle names no scene.
    Scene none{};
    EXPECT_EQ(none.get_handle(), 0);
    EXPECT_EQ(Name(none), "(null)");
    // -1 cannot be taken for a build index, as those start at 0.
    EXPECT_EQ(none.get_buildIndex(), -1);

    // Two scenes are loaded, so 0 and 1 are valid, and -1 and 2 are the nearest indices that
    // raise.
    for (int32_t index : {-1, 2, INT_MAX, INT_MIN})
        EXPECT_EQ(RaisedClass([&] { SceneManager::GetSceneAt(index); }), "System.IndexOutOfRangeException") << index;
}
} // namespace
