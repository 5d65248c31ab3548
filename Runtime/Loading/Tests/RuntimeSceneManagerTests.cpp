// The scene manager: scene records, states and the active scene, root lists in the order roots were added,
// unloading and removing scenes, kept game objects, level managers, and the resolution of scenes to load.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"

using namespace LoadingTests;
using Quarn::GameObject;
using Quarn::Transform;

namespace
{
std::vector<std::pair<int32_t, int32_t>>& ActiveChanges()
{
    static std::vector<std::pair<int32_t, int32_t>> changes;
    return changes;
}
void RecordActiveChange(int32_t previous, int32_t current)
{
    ActiveChanges().emplace_back(previous, current);
}
std::vector<int32_t>& UnloadedHandles()
{
    static std::vector<int32_t> handles;
    return handles;
}
void RecordUnloaded(int32_t handle)
{
    UnloadedHandles().push_back(handle);
}

class RuntimeSceneManagerTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        m_Manager = GetRuntimeSceneManager();
        ASSERT_NE(m_Manager, nullptr);
        ActiveChanges().clear();
        UnloadedHandles().clear();
        GetEngineEventCallbacks().activeSceneChanged.Register(&RecordActiveChange);
        GetEngineEventCallbacks().sceneUnloaded.Register(&RecordUnloaded);
    }
    void TearDown() override
    {
        GetEngineEventCallbacks().activeSceneChanged.Unregister(&RecordActiveChange);
        GetEngineEventCallbacks().sceneUnloaded.Unregister(&RecordUnloaded);
        LoadingFixture::TearDown();
    }

    /// A scene record that went through activation: loaded and, when none was, active.
    LoadedScene* LoadedSceneRecord()
    {
        LoadedScene* scene = m_Manager->CreateScene();
        m_Manager->BeginActivation(scene);
        m_Manager->EndActivation();
        return scene;
    }

    static std::vector<Transform*> Roots(LoadedScene* scene)
    {
        std::vector<Transform*> roots;
        scene->ForEachRoot([&roots](Transform& root) { roots.push_back(&root); });
        return roots;
    }

    RuntimeSceneManager* m_Manager = nullptr;
};

TEST_F(RuntimeSceneManagerTest, RecordsGetHandlesAndTheActiveSceneFallsBackToTheSceneBeingActivated)
{
    LoadedScene* first = m_Manager->CreateScene();
    LoadedScene* second = m_Manager->CreateScene();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Handles come from the runtime ID counter: negative, even, distinct, never an object's ID.
    Object* object = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    for (LoadedScene* scene : {first, second})
    {
        EXPECT_LT(scene->GetHandle(), 0);
        EXPECT_EQ(scene->GetHandle() % 2, 0);
        EXPECT_NE(scene->GetHandle(), object->GetInstanceID());
        EXPECT_EQ(scene->GetState(), LoadedScene::kNotLoaded);
        EXPECT_EQ(scene->GetBuildIndex(), -1);
        EXPECT_EQ(m_Manager->GetSceneByHandle(scene->GetHandle()), scene);
    }
    EXPECT_NE(first->GetHandle(), second->GetHandle());
    first->SetPath("Assets/Levels/Forest.scene");
    EXPECT_EQ(std::string(first->GetName().c_str()), "Forest");

    EXPECT_EQ(m_Manager->GetActiveScene(), nullptr);
    m_Manager->BeginActivation(first);
    EXPECT_EQ(m_Manager->GetActiveScene(), first);
    EXPECT_TRUE(ActiveChanges().empty());
    m_Manager->EndActivation();
    EXPECT_EQ(first->GetState(), LoadedScene::kLoaded);
    EXPECT_EQ(m_Manager->GetActiveScene(), first);
    EXPECT_EQ(m_Manager->GetActivatingScene(), nullptr);
    ASSERT_EQ(ActiveChanges().size(), 1u);
    EXPECT_EQ(ActiveChanges()[0], std::make_pair(0, first->GetHandle()));

    // Only a loaded scene that is not active yet becomes active.
    EXPECT_FALSE(m_Manager->SetActiveScene(nullptr));
    EXPECT_FALSE(m_Manager->SetActiveScene(second));
    EXPECT_FALSE(m_Manager->SetActiveScene(first));
    second->SetState(LoadedScene::kLoaded);
    EXPECT_TRUE(m_Manager->SetActiveScene(second));
    EXPECT_EQ(m_Manager->GetActiveScene(), second);
    ASSERT_EQ(ActiveChanges().size(), 2u);
    EXPECT_EQ(ActiveChanges()[1], std::make_pair(first->GetHandle(), second->GetHandle()));
}

TEST_F(RuntimeSceneManagerTest, RootsAreAppendedInOrderAndLeaveTheListFromAnyPlace)
{
    LoadedScene* scene = m_Manager->CreateScene();
    LoadedScene* other = m_Manager->CreateScene();
    std::vector<Transform*> t;
    for (int i = 0; i < 4; ++i)
        t.push_back(static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    for (int i = 0; i < 3; ++i)
        m_Manager->AddRootTransform(scene, t[size_t(i)]);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{t[0], t[1], t[2]}));
    EXPECT_EQ(t[1]->GetScene(), scene);
    // A linked root is left alone, even by another scene.
    m_Manager->AddRootTransform(other, t[1]);
    EXPECT_EQ(other->GetRootCount(), 0u);

    // Middle, back and front: the list stays whole and appends keep going at its end.
    m_Manager->RemoveRootTransform(t[1]);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{t[0], t[2]}));
    m_Manager->RemoveRootTransform(t[2]);
    m_Manager->AddRootTransform(scene, t[3]);
    m_Manager->AddRootTransform(scene, t[1]);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{t[0], t[3], t[1]}));
    m_Manager->RemoveRootTransform(t[0]);
    m_Manager->AddRootTransform(scene, t[2]);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{t[3], t[1], t[2]}));
    m_Manager->AddRootTransform(nullptr, t[0]);
    m_Manager->AddRootTransform(scene, nullptr);
    EXPECT_FALSE(t[0]->GetSceneRootLink().IsLinked());

    // A destroyed root leaves its list; merging moves the rest, in order, behind the destination's roots.
    Object::DeleteObject(t[1]);
    m_Manager->AddRootTransform(other, t[0]);
    scene->MoveRootsTo(*other);
    EXPECT_EQ(Roots(other), (std::vector<Transform*>{t[0], t[3], t[2]}));
    EXPECT_FALSE(scene->HasRoots());
    EXPECT_EQ(t[3]->GetScene(), other);
}

TEST_F(RuntimeSceneManagerTest, LoadedRootsJoinTheSceneBeingActivatedAndNewRootsTheActiveScene)
{
    LoadedScene* active = LoadedSceneRecord();
    LoadedScene* loading = m_Manager->CreateScene();
    GameObject* parent = NewGameObject("parent");
    GameObject* child = NewGameObject("child");
    // Created at run time outside any activation: the active scene.
    EXPECT_EQ(TransformOf(parent)->GetScene(), active);

    m_Manager->BeginActivation(loading);
    Transform* loaded = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loaded->AwakeAfterLoad(3);
    EXPECT_EQ(loaded->GetScene(), loading);
    m_Manager->EndActivation();

    ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));
    EXPECT_EQ(Roots(active), (std::vector<Transform*>{TransformOf(parent)}));
    ASSERT_TRUE(TransformOf(child)->SetParent(nullptr));
    EXPECT_EQ(Roots(active), (std::vector<Transform*>{TransformOf(parent), TransformOf(child)}));
    // Assets are never roots.
    Transform* asset = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Object::SetIsPersistent(asset, true);
    asset->AwakeAfterLoad(3);
    EXPECT_FALSE(asset->GetSceneRootLink().IsLinked());
}

TEST_F(RuntimeSceneManagerTest, UnloadingRefusesLoadingAndLastScenesAndHandsOnTheActiveScene)
{
    LoadedScene* first = LoadedSceneRecord();
    GameObject* root = NewGameObject("root", 1);
    NewGameObject("child", 2, TransformOf(root));
    const InstanceID rootID = root->GetInstanceID();
    ASSERT_EQ(first->GetRootCount(), 1u);
    m_Manager->RegisterLevelGameManagers(first, nullptr);
    const InstanceID firstManager = first->GetLevelManagerID(1);
    ASSERT_NE(firstManager, kInstanceIDNone);

    LoadedScene* loading = m_Manager->CreateScene();
    loading->SetState(LoadedScene::kLoading);
    LoadedScene* idle = m_Manager->CreateScene();
    LoadedScene stranger(0);

    EXPECT_FALSE(m_Manager->UnloadScene(&stranger));
    EXPECT_TRUE(m_Manager->UnloadScene(idle));
    EXPECT_FALSE(m_Manager->UnloadScene(loading));
    first->SetPath("Assets/Start.scene");
    first->SetBuildIndex(3);
    EXPECT_FALSE(m_Manager->UnloadScene(first));
    EXPECT_EQ(CountLogged("Unloading the last scene Assets/Start.scene(build index: 3), is not supported. Please use "
                          "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                          kLogModeScriptingWarning),
              1);
    EXPECT_EQ(first->GetState(), LoadedScene::kLoaded);
    EXPECT_NE(Object::FindInstanceIDInMap(rootID), nullptr);
    EXPECT_TRUE(UnloadedHandles().empty());

    // With a second loaded scene the active one can go: the other becomes active first.
    LoadedScene* second = m_Manager->CreateScene();
    second->SetState(LoadedScene::kLoaded);
    ActiveChanges().clear();
    EXPECT_TRUE(m_Manager->UnloadScene(first));
    EXPECT_EQ(m_Manager->GetActiveScene(), second);
    ASSERT_EQ(ActiveChanges().size(), 1u);
    EXPECT_EQ(ActiveChanges()[0], std::make_pair(first->GetHandle(), second->GetHandle()));
    EXPECT_EQ(Object::FindInstanceIDInMap(rootID), nullptr);
    EXPECT_EQ(CountObjects(SceneProbe::kClassID), 0);
    EXPECT_EQ(UnloadedHandles(), std::vector<int32_t>{first->GetHandle()});
    EXPECT_EQ(Object::FindInstanceIDInMap(firstManager), nullptr);
    EXPECT_EQ(first->GetState(), LoadedScene::kNotLoaded);
    EXPECT_TRUE(m_Manager->ContainsScene(first));
    EXPECT_TRUE(m_Manager->RemoveScene(first));
    EXPECT_FALSE(m_Manager->RemoveScene(first));
}

TEST_F(RuntimeSceneManagerTest, RemovingTheLoadedScenesKeepsTheLoadingOnes)
{
    LoadedScene* loaded = LoadedSceneRecord();
    NewGameObject("root");
    LoadedScene* loading = m_Manager->CreateScene();
    loading->SetState(LoadedScene::kLoading);
    m_Manager->CreateScene();
    const int32_t handle = loaded->GetHandle();
    GameObject* root = FindGameObject("root");

    m_Manager->RemoveLoadedScenes();
    ASSERT_EQ(m_Manager->GetScenes().size(), 1u);
    EXPECT_EQ(m_Manager->GetScenes()[0], loading);
    EXPECT_EQ(m_Manager->GetActiveScene(), nullptr);
    EXPECT_EQ(UnloadedHandles(), std::vector<int32_t>{handle});
    // The roots are unlinked, not destroyed: the caller destroys the objects.
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(TransformOf(root)->GetSceneRootLink().IsLinked());
    EXPECT_EQ(TransformOf(root)->GetScene(), nullptr);
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadKeepsRootGameObjectsOnly)
{
    LoadedSceneRecord();
    GameObject* root = NewGameObject("root", 1);
    GameObject* child = NewGameObject("child", 2, TransformOf(root));
    GameObject* other = NewGameObject("other");
    Object* asset = Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    struct Case
    {
        const char* label;
        Object* object;
        bool kept;
    };
    const Case cases[] = {
        {"root game object", root, true},
        {"component of a root", ProbeOf(root), true},
        {"child game object", child, false},
        {"component of a child", ProbeOf(child), false},
        {"not a scene object", asset, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ClearLogged();
        EXPECT_EQ(m_Manager->DontDestroyOnLoad(c.object), c.kept);
        EXPECT_EQ(CountLogged("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                              kLogModeScriptingWarning),
                  c.kept ? 0 : 1);
    }
    // One entry per call; the game object leaves its scene.
    EXPECT_EQ(m_Manager->GetDontDestroyOnLoadObjects().size(), 2u);
    EXPECT_FALSE(TransformOf(root)->GetSceneRootLink().IsLinked());
    EXPECT_EQ(TransformOf(root)->GetScene(), nullptr);

    ASSERT_TRUE(m_Manager->DontDestroyOnLoad(other));
    std::set<InstanceID> kept;
    m_Manager->CollectDontDestroyOnLoadObjects(kept);
    EXPECT_EQ(kept.count(child->GetInstanceID()), 1u);
    EXPECT_EQ(kept.count(other->GetInstanceID()), 1u);
    // A destroyed kept object is dropped from the list.
    Object::DeleteObject(other);
    m_Manager->CollectDontDestroyOnLoadObjects(kept);
    EXPECT_EQ(m_Manager->GetDontDestroyOnLoadObjects().size(), 2u);
    EXPECT_EQ(kept.count(root->GetInstanceID()), 1u);
}

TEST_F(RuntimeSceneManagerTest, LevelManagersComeFromTheLoadedObjectsOrAreCreated)
{
    LoadedScene* scene = m_Manager->CreateScene();
    Object* first = Object::Produce(TestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = Object::Produce(TestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    LoadedObjectQueues queues(kMemTempAlloc);
    queues.Add(first);
    queues.Add(second);
    m_Manager->RegisterLevelGameManagers(scene, &queues);
    EXPECT_EQ(scene->GetLevelManagerID(1), first->GetInstanceID());
    EXPECT_EQ(CountLogged("Multiple managers are loaded of type: RenderSettings", kLogModeError), 1);
    // Slots whose class this build lacks stay empty; the lightmap settings' slot gets one made from code.
    for (int32_t i : {0, 3})
        EXPECT_EQ(scene->GetLevelManagerID(i), kInstanceIDNone) << i;
    EXPECT_NE(scene->GetLevelManagerID(2), kInstanceIDNone);
    m_Manager->MakeLevelManagersCurrent(scene);
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot), first);

    // Without loaded objects the manager is made from code.
    LoadedScene* initial = m_Manager->CreateInitialScene();
    ASSERT_NE(initial, nullptr);
    Object* made = Object::FindInstanceIDInMap(initial->GetLevelManagerID(1));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, first);
    EXPECT_STREQ(made->GetName(), "RenderSettings");
    EXPECT_EQ(initial->GetState(), LoadedScene::kLoaded);
    EXPECT_EQ(m_Manager->GetActiveScene(), initial);
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot), made);
    queues.Clear();
}

TEST_F(RuntimeSceneManagerTest, ScenesResolveByBuildIndexOrNameIgnoringCase)
{
    auto* settings = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->scenes = {"Assets/Menu.scene", "Assets/Levels/Menu.scene", "Assets/Levels/Cave.scene"};
    settings->AwakeAfterLoad(0);
    SetManagerInSlot(kBuildSettingsSlot, settings);
    struct Case
    {
        const char* name;
        int32_t index;
        bool resolves;
        int32_t buildIndex;
        const char* scenePath;
        bool logs;
    };
    const Case cases[] = {
        {"menu", -1, true, 0, "Assets/Menu.scene", false},
        {"Levels/MENU", -1, true, 1, "Assets/Levels/Menu.scene", false},
        {"CAVE", -1, true, 2, "Assets/Levels/Cave.scene", false},
        {nullptr, 1, true, 1, "Assets/Levels/Menu.scene", false},
        {"Cave", 0, true, 0, "Assets/Menu.scene", false},
        {nullptr, 3, false, 3, "", false},
        {nullptr, -7, false, -7, "", false},
        {"Forest", -1, false, -1, "", true},
    };
    RuntimeSceneManager& manager = *m_Manager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : std::to_string(c.index));
        ClearLogged();
        SceneLoadRequest request;
        EXPECT_EQ(manager.ResolveSceneToLoad(c.name, c.index, request), c.resolves);
        EXPECT_EQ(request.buildIndex, c.buildIndex);
        EXPECT_EQ(std::string(request.scenePath.c_str()), c.scenePath);
        if (c.resolves)
        {
            EXPECT_EQ(std::string(request.sceneFile.c_str()), "level" + std::to_string(c.buildIndex));
            EXPECT_EQ(std::string(request.sharedAssetsFile.c_str()), "sharedassets" + std::to_string(c.buildIndex) + ".assets");
        }
        EXPECT_EQ(CountLoggedErrors(), c.logs ? 1 : 0);
    }
    SceneLoadRequest request;
    ClearLogged();
    manager.ResolveSceneToLoad("Forest", -1, request);
    EXPECT_EQ(CountLogged("Scene 'Forest' (-1) couldn't be loaded because it has not been added to the build settings "
                          "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu "
                          "File->Build Settings...",
                          kLogModeError),
              1);
}

TEST_F(RuntimeSceneManagerTest, MergingMovesTheRootsAndRemovesTheSource)
{
    LoadedScene* destination = LoadedSceneRecord();
    GameObject* kept = NewGameObject("kept");
    LoadedScene* source = m_Manager->CreateScene();
    source->SetState(LoadedScene::kLoaded);
    GameObject* moved = NewGameObject("moved");
    m_Manager->RemoveRootTransform(TransformOf(moved));
    m_Manager->AddRootTransform(source, TransformOf(moved));

    EXPECT_TRUE(m_Manager->MergeScenes(source, destination));
    EXPECT_FALSE(m_Manager->ContainsScene(source));
    EXPECT_EQ(Roots(destination), (std::vector<Transform*>{TransformOf(kept), TransformOf(moved)}));
    EXPECT_EQ(TransformOf(moved)->GetScene(), destination);
    EXPECT_FALSE(m_Manager->MergeScenes(destination, destination));
}
} // namespace
