// Scene loading over a data folder written with the engine's serialized-file writer: "globalgamemanagers"
// with the build settings and the load-time method table, and "level0" to "level2" with their
// "sharedassets%d.assets". The first scene loads synchronously, the second on the loading thread with its
// activation held back, the third additively; scene files that cannot be read leave the current scenes alone.
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Operations/LoadSceneOperation.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Loading/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Player/SceneHousekeeping.h"
#include "Runtime/Player/TimeManager.h"

using namespace LoadingTests;
using Quarn::GameObject;

namespace
{
constexpr const char* kScenePaths[] = {"Assets/Scenes/Start.scene", "Assets/Scenes/Cave.scene",
                                       "Assets/Scenes/Overlay.scene"};

/// The load-time method service of the tests: records the methods it finds; the class "MissingClass" does not
/// exist.
bool RecordLoadTimeMethod(const char*, const char* nameSpace, const char* className, const char* methodName)
{
    if (std::string(className) == "MissingClass")
        return false;
    Events().push_back(std::string("method ") + nameSpace + "." + className + "." + methodName);
    return true;
}

class SceneLoadingTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        Services().invokeLoadTimeMethod = &RecordLoadTimeMethod;
        GetFileSystem().SetCurrentDirectory(m_Folder.c_str());
        WriteDataFolder();
        LoadGlobalManagers();
        Events().clear();
        ClearLogged();
    }

    static PreloadData* NewPreloadData(const char* name)
    {
        auto* data = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->SetName(name);
        return data;
    }

    /// A shared-assets file: its preload data at local ID 1 lists the named assets that follow it.
    void WriteSharedAssets(int index, const std::vector<const char*>& assets)
    {
        PreloadData* preload = NewPreloadData("preload");
        std::vector<Object*> objects = {preload};
        for (const char* name : assets)
        {
            PreloadData* asset = NewPreloadData(name);
            preload->GetAssets().push_back(PPtr<Object>(asset->GetInstanceID()));
            objects.push_back(asset);
        }
        ASSERT_TRUE(WriteObjects(Path("sharedassets" + std::to_string(index) + ".assets"), objects));
    }

    static Object* NewRenderSettings()
    {
        return Object::Produce(TestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    }

    void WriteDataFolder()
    {
        // globalgamemanagers: the build settings at slot 10 + 1, the load-time methods at slot 19 + 1.
        auto* settings = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->scenes = {kScenePaths[0], kScenePaths[1], kScenePaths[2]};
        auto* methods = static_cast<RuntimeInitializeOnLoadManager*>(
            Object::Produce(RuntimeInitializeOnLoadManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        methods->m_AssemblyNames = {"QuarnEngine.dll", "Assembly-CSharp.dll"};
        methods->m_NamespaceNames = {"", "QuarnEngine"};
        methods->m_ClassInfos = {{0, 1, "EngineInit", 2, 0, true},
                                 {1, 0, "GameInit", 2, 2, false},
                                 {1, 0, "MissingClass", 1, 4, false},
                                 {5, 0, "BadAssembly", 1, 6, false}};
        methods->m_ClassMethodInfos = {{0, "BeforeEngine", 0}, {0, "AfterEngine", 0}, {1, "BeforeGame", 0},
                                       {1, "AfterGame", 0},    {2, "Gone", 0},        {9, "BadClass", 0},
                                       {3, "BadAssembly", 0}};
        methods->m_BeforeQuarnMethodExecutionOrders = {0, 42};
        methods->m_AfterQuarnMethodExecutionOrders = {1};
        methods->m_BeforeMethodExecutionOrders = {4, 2, 5, 6};
        methods->m_AfterMethodExecutionOrders = {3};
        {
            SerializedFileWriter writer(SerializedFileWriterSettings{});
            writer.AddObject(kBuildSettingsSlot + 1, *settings);
            writer.AddObject(kRuntimeInitializeOnLoadManagerSlot + 1, *methods);
            ASSERT_TRUE(writer.WriteToFile(Path("globalgamemanagers").c_str()));
            DeleteAllObjects();
        }

        // level0: a root to keep across loads with the companion it references, a plain root with a child.
        GameObject* keeper = NewGameObject("Keeper", 10);
        GameObject* companion = NewGameObject("Companion", 11);
        ProbeOf(keeper)->target = PPtr<Object>(companion->GetInstanceID());
        GameObject* plain = NewGameObject("Plain0", 12);
        GameObject* child = NewGameObject("Child0", 13, TransformOf(plain));
        ASSERT_TRUE(WriteObjects(Path("level0"), {keeper, companion, plain, child, NewRenderSettings()}));
        WriteSharedAssets(0, {"asset0"});

        // level1: its own root and level manager, and a global manager that a scene load never loads.
        GameObject* root1 = NewGameObject("Level1Root", 20);
        GameObject* child1 = NewGameObject("Level1Child", 21, TransformOf(root1));
        Object* timeManager = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_TRUE(WriteObjects(Path("level1"), {root1, child1, NewRenderSettings(), timeManager}));
        WriteSharedAssets(1, {"asset1a", "asset1b"});

        // level2: two managers of one level-manager class.
        GameObject* root2 = NewGameObject("Level2Root", 30);
        ASSERT_TRUE(WriteObjects(Path("level2"), {root2, NewRenderSettings(), NewRenderSettings()}));
        WriteSharedAssets(2, {});
    }

    void LoadGlobalManagers()
    {
        PersistentManager& persistent = GetPersistentManager();
        const std::string managers = Path("globalgamemanagers");
        for (int32_t slot : {int32_t(kBuildSettingsSlot), int32_t(kRuntimeInitializeOnLoadManagerSlot)})
            SetManagerInSlot(slot, Object::IDToPointer(persistent.PathAndLocalIDToInstanceID(managers.c_str(), slot + 1)));
        ASSERT_NE(GetBuildSettingsPtr(), nullptr);
        ASSERT_EQ(GetBuildSettingsPtr()->GetSceneCount(), 3);
        ASSERT_NE(GetRuntimeInitializeOnLoadManager(), nullptr);
    }

    static InstanceID AssetID(int index, int64_t localID)
    {
        return GetPersistentManager().PathAndLocalIDToInstanceID(("sharedassets" + std::to_string(index) + ".assets").c_str(),
                                                                 localID);
    }

    static SceneLoadStart LoadAsync(int index, int32_t mode)
    {
        return GetRuntimeSceneManager()->LoadSceneAsync(kScenePaths[index], ("level" + std::to_string(index)).c_str(),
                                                        ("sharedassets" + std::to_string(index) + ".assets").c_str(),
                                                        Hash128(), index, mode, false);
    }
};

TEST_F(SceneLoadingTest, FirstSceneThenAHeldBackSingleLoadThenAnAdditiveLoad)
{
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();

    // level0, synchronously, as the first scene.
    LoadedScene* level0 = PlayerLoadFirstScene();
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(CountLoggedErrors(), 3) << "three load-time entries hold indices outside the stored tables";
    EXPECT_EQ(CountLogged("order index 42 lies outside"), 1);
    EXPECT_EQ(CountLogged("class index 9 lies outside"), 1);
    EXPECT_EQ(CountLogged("assembly index 5 or namespace index 0"), 1);
    EXPECT_EQ(scenes.GetScenes().size(), 1u) << "the initial scene went with the first load";
    EXPECT_EQ(scenes.GetActiveScene(), level0);
    EXPECT_EQ(level0->GetState(), LoadedScene::kLoaded);
    EXPECT_EQ(std::string(level0->GetName().c_str()), "Start");
    // Engine, then game methods before the first awake; the after lists after the last one.
    const int beforeEngine = IndexOfEvent("method QuarnEngine.EngineInit.BeforeEngine");
    const int beforeGame = IndexOfEvent("method .GameInit.BeforeGame");
    const int afterEngine = IndexOfEvent("method QuarnEngine.EngineInit.AfterEngine");
    const int afterGame = IndexOfEvent("method .GameInit.AfterGame");
    int firstAwake = int(Events().size());
    int lastAwake = -1;
    for (size_t i = 0; i < Events().size(); ++i)
        if (Events()[i].rfind("awake ", 0) == 0)
        {
            firstAwake = std::min(firstAwake, int(i));
            lastAwake = int(i);
        }
    EXPECT_EQ(CountEvents("awake "), 4);
    EXPECT_EQ(CountEvents("method "), 4);
    EXPECT_TRUE(beforeEngine == 0 && beforeGame == 1) << beforeEngine << " " << beforeGame;
    EXPECT_LT(beforeGame, firstAwake);
    EXPECT_GT(afterEngine, lastAwake);
    EXPECT_EQ(afterGame, afterEngine + 1);
    EXPECT_EQ(CountEvents("level "), 4);
    EXPECT_EQ(IndexOfEvent("level 12 0") >= 0, true);
    // The scene's own level manager, loaded from its file, is current; the initial scene's default one is gone.
    ASSERT_NE(GetManagerBySlot(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot)->GetInstanceID(), level0->GetLevelManagerID(1));
    EXPECT_EQ(CountObjects(TestRenderSettings::kClassID), 1);

    GameObject* keeper = FindGameObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(scenes.DontDestroyOnLoad(keeper));
    const InstanceID asset0 = AssetID(0, 2);
    ASSERT_NE(Object::FindInstanceIDInMap(asset0), nullptr);
    Events().clear();

    // level1 on the loading thread, its activation held back.
    const SceneLoadStart single = LoadAsync(1, kSceneLoadSingle);
    ASSERT_NE(single.operation, nullptr);
    single.operation->SetAllowSceneActivation(false);
    LoadSceneOperation& operation = *single.operation;
    const InstanceID asset1 = AssetID(1, 3);
    RunFrames([&] { return operation.GetProgress() >= 0.9f && Object::FindInstanceIDInMap(asset1) != nullptr; });
    // Assets integrate while the activation waits; the scene does not activate.
    for (int i = 0; i < 20; ++i)
        GetPreloadManager()->UpdateWithBudget();
    EXPECT_FLOAT_EQ(operation.GetProgress(), 0.9f);
    EXPECT_NE(Object::FindInstanceIDInMap(asset1), nullptr);
    EXPECT_FALSE(operation.IsDone());
    EXPECT_EQ(single.scene->GetState(), LoadedScene::kLoading);
    EXPECT_EQ(FindGameObject("Level1Root"), nullptr);
    EXPECT_NE(FindGameObject("Plain0"), nullptr);

    operation.SetAllowSceneActivation(true);
    // Frames until the activation and then the single load's collection behind it have completed.
    RunFrames([&] { return operation.IsDone() && !GetPreloadManager()->HasPendingOperations(); });
    ASSERT_TRUE(operation.IsDone());
    EXPECT_FLOAT_EQ(operation.GetProgress(), 1.0f);
    LoadedScene* level1 = single.scene;
    EXPECT_EQ(scenes.GetScenes().size(), 1u);
    EXPECT_EQ(scenes.GetActiveScene(), level1);
    EXPECT_EQ(level1->GetBuildIndex(), 1);
    // Kept: the marked root and what it references, without the keep flag afterwards. Gone: the rest of level0.
    EXPECT_EQ(FindGameObject("Keeper"), keeper);
    EXPECT_NE(FindGameObject("Companion"), nullptr);
    EXPECT_EQ(keeper->GetHideFlags() & 4u, 0u);
    EXPECT_EQ(FindGameObject("Plain0"), nullptr);
    EXPECT_EQ(FindGameObject("Child0"), nullptr);
    EXPECT_EQ(CountObjects(TimeManager::kClassID), 0) << "global managers of a scene file are never loaded";
    // Every active game object heard of level 1; no load-time method ran.
    EXPECT_GE(IndexOfEvent("level 20 1"), 0);
    EXPECT_GE(IndexOfEvent("level 21 1"), 0);
    EXPECT_GE(IndexOfEvent("level 10 1"), 0);
    EXPECT_EQ(CountEvents("method "), 0);
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot)->GetInstanceID(), level1->GetLevelManagerID(1));
    // The single load's collection unloaded level0's unreferenced shared asset.
    EXPECT_EQ(Object::FindInstanceIDInMap(asset0), nullptr);
    operation.Release();
    Events().clear();
    ClearLogged();

    // level2, additively.
    Object* currentManager = GetManagerBySlot(kRenderSettingsSlot);
    const SceneLoadStart additive = LoadAsync(2, kSceneLoadAdditive);
    RunFrames([&] { return additive.operation->IsDone(); });
    ASSERT_TRUE(additive.operation->IsDone());
    EXPECT_EQ(scenes.GetScenes().size(), 2u);
    EXPECT_EQ(scenes.GetActiveScene(), level1);
    EXPECT_NE(FindGameObject("Level2Root"), nullptr);
    EXPECT_NE(FindGameObject("Level1Root"), nullptr);
    EXPECT_EQ(CountEvents("level "), 0);
    EXPECT_EQ(CountEvents("method "), 0);
    EXPECT_EQ(IndexOfEvent("awake 30") >= 0, true);
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot), currentManager);
    EXPECT_NE(additive.scene->GetLevelManagerID(1), kInstanceIDNone);
    EXPECT_NE(additive.scene->GetLevelManagerID(1), currentManager->GetInstanceID());
    EXPECT_EQ(CountLogged("Multiple managers are loaded of type: RenderSettings", kLogModeError), 1);
    additive.operation->Release();
}

TEST_F(SceneLoadingTest, TheFirstSceneAlsoLoadsThroughThePreloadQueue)
{
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    LoadSceneOperation* operation = PlayerLoadFirstSceneAsync();
    ASSERT_NE(operation, nullptr);
    LoadedScene* level0 = scenes.GetScenes().back();
    EXPECT_EQ(level0->GetState(), LoadedScene::kLoading) << "integrated on the main thread, not at once";
    EXPECT_EQ(level0->GetBuildIndex(), 0);
    GetPreloadManager()->CompleteAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->HasSceneFileFailed());
    operation->Release();
    ASSERT_EQ(scenes.GetScenes().size(), 1u) << "the initial scene went with the first load";
    EXPECT_EQ(scenes.GetActiveScene(), level0);
    EXPECT_EQ(level0->GetState(), LoadedScene::kLoaded);
    EXPECT_EQ(std::string(level0->GetName().c_str()), "Start");
}

TEST_F(SceneLoadingTest, AnOperationReleasedAfterTheSceneManagerIsGoneLeavesItsSceneAlone)
{
    ASSERT_NE(PlayerLoadFirstScene(), nullptr);
    // Shutdown order: the preload queue stops, the scene manager (with its scenes) goes, and a holder of a
    // load still in progress lets go of it last.
    const SceneLoadStart start = LoadAsync(1, kSceneLoadAdditive);
    ASSERT_NE(start.operation, nullptr);
    ASSERT_FALSE(start.operation->IsDone());
    start.operation->Retain();
    ReleasePreloadManager();
    DestroyRuntimeSceneManager();
    ASSERT_EQ(GetRuntimeSceneManagerPtr(), nullptr);
    start.operation->Release();
    start.operation->Release();
}

TEST_F(SceneLoadingTest, SceneFilesThatCannotBeReadKeepTheCurrentScenes)
{
    ASSERT_NE(PlayerLoadFirstScene(), nullptr);
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    LoadedScene* current = scenes.GetActiveScene();
    // Two damaged files: a header of zeros (an invalid version) and text whose version field reads too high.
    const std::string zeros(64, '\0');
    const std::string text = "not a serialized file at all, but long enough to have a header's size";
    for (const auto& [name, bytes] : {std::make_pair("level8", zeros), std::make_pair("level9", text)})
    {
        FILE* damaged = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(damaged, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), damaged);
        std::fclose(damaged);
    }
    struct Case
    {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"level7", "Failed to load 'level7' because the file does not exist."},
        {"level8", "Unknown error occurred while loading 'level8'."},
        {"level9", "Failed to load 'level9' because its serialized file version is higher than what this version of "
                   "Quarn supports."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Events().clear();
        ClearLogged();
        for (int32_t mode : {int32_t(kSceneLoadSingle), int32_t(kSceneLoadAdditive)})
        {
            const SceneLoadStart start = scenes.LoadSceneAsync("Assets/Scenes/Gone.scene", c.file,
                                                               "sharedassets7.assets", Hash128(), 7, mode, false);
            RunFrames([&] { return start.operation->IsDone(); });
            EXPECT_TRUE(start.operation->IsDone());
            EXPECT_TRUE(start.operation->HasSceneFileFailed());
            start.operation->Release();
        }
        EXPECT_EQ(CountLogged(c.error, kLogModeError), 2);
        ASSERT_EQ(scenes.GetScenes().size(), 1u);
        EXPECT_EQ(scenes.GetActiveScene(), current);
        EXPECT_NE(FindGameObject("Plain0"), nullptr);
        EXPECT_EQ(CountEvents("level "), 0);
    }
    // The synchronous form reports the failure with no scene.
    EXPECT_EQ(scenes.LoadScene("Assets/Scenes/Gone.scene", "level7", "", Hash128(), 7, kSceneLoadSingle), nullptr);
    EXPECT_EQ(scenes.GetScenes().size(), 1u);
}
} // namespace
