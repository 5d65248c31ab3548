// Scene, AsyncOperation, Resources, TextAsset and ScriptableObject bindings reached by their full texts:
// scene indices at their edges, operation handles with and without their pointer, scene loads by name and
// index, resources by path, text assets with zero bytes and scriptable objects made by scripts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/TextAsset.h"

using namespace BindingTests;

namespace
{
/// An operation whose answers the test sets.
class FakeOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return done; }
    float GetProgress() const override { return progress; }
    int32_t GetPriority() const override { return priority; }
    void SetPriority(int32_t value) override { priority = value; }
    bool GetAllowSceneActivation() const override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }

    // These starting values are what the member table of the operation test expects back. 0.75 has
    // an exact float form, so the progress can be compared with plain equality.
    bool done = true;
    float progress = 0.75f;
    int32_t priority = 2;
    bool allow = true;
};

// Fixture for the tests below: the service fixture plus a runtime scene manager that lives as long
// as one test. Its helpers make operation handles and look up engine classes by name.
class SceneBindings : public ServiceBindingsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the scene manager is created, and TearDown undoes the
        // two in reverse.
        ServiceBindingsFixture::SetUp();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Operations still queued are completed while the scene manager exists, so none is left to
        // run after the next step destroys it. A test may have no preload manager, hence the null
        // check.
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->CompleteAllOperations();
        DestroyRuntimeSceneManager();
        ServiceBindingsFixture::TearDown();
    }
    // Makes a managed operation handle that records the raw pointer. Nothing is retained here, so
    // a handle on a new operation stands for the reference the operation was created with, and
    // InternalDestroy later gives that one back. Passing null makes a handle without an operation.
    static ScriptingObjectPtr NewHandle(AsyncOperation* operation)
    {
        ScriptingObjectPtr handle = NewScriptingObject(GetCommonScriptingClasses().asyncOperation);
        // The check is non-fatal because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_NE(handle, nullptr);
        SetHandleRecord(handle, operation);
        return handle;
    }
    // Finds a class of the engine image by its name, for classes such as TextAsset that the tests
    // look up this way instead of through Image().
    ScriptingClassPtr EngineClass(const char* name) const
    {
        return FindScriptingClassInImage(m_CoreClasses.engineImage, "QuarnEngine", name);
    }
};
} // namespace

TEST_F(SceneBindings, ScenesAreReadByIndexWithinTheListAndByHandle)
{
    // A script Scene& arrives as a pointer to one int32_t: the binding writes the scene's handle
    // there, and the calls on Scene itself then take that handle, not a list index.
    auto* sceneAt = Binding<void(int32_t, int32_t*)>(
        "QuarnEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt(System.Int32,QuarnEngine.SceneManagement.Scene&)");
    auto* activeScene = Binding<void(int32_t*)>(
        "QuarnEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(QuarnEngine.SceneManagement.Scene&)");
    auto* nameOf = Binding<ScriptingStringPtr(int32_t)>("QuarnEngine.SceneManagement.Scene::GetNameInternal(System.Int32)");
    auto* buildIndexOf = Binding<int32_t(int32_t)>("QuarnEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)");
    auto* countInBuild = Binding<int32_t()>("QuarnEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings()");

    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    LoadedScene* menu = scenes.CreateScene();
    menu->SetPath("Assets/Scenes/Menu.scene");
    menu->SetBuildIndex(0);
    menu->SetState(LoadedScene::kLoaded);
    // The second scene is not set to kLoaded, and index 1 must still return it, so the list is
    // read without regard to that state. Its build index 4 differs from its list position 1, so
    // mixing up the two numbers would show.
    LoadedScene* cave = scenes.CreateScene();
    cave->SetPath("Assets/Scenes/Cave.scene");
    cave->SetBuildIndex(4);
    ASSERT_TRUE(scenes.SetActiveScene(menu));

    // Two scenes exist, so 0 and 1 are the valid indices. The failing rows take the nearest value
    // on each side, -1 and 2, and both int32 extremes. An empty Raised means the call must
    // succeed.
    const struct
    {
        int32_t index;
        int32_t handle;
        Raised raised;
    } indices[] = {
        {0, menu->GetHandle(), {}},
        {1, cave->GetHandle(), {}},
        {-1, 0, {"System.IndexOutOfRangeException", "Scene index \"-1\" is out of range."}},
        {2, 0, {"System.IndexOutOfRangeException", "Scene index \"2\" is out of range."}},
        {INT_MAX, 0, {"System.IndexOutOfRangeException", "Scene index \"2147483647\" is out of range."}},
        {INT_MIN, 0, {"System.IndexOutOfRangeException", "Scene index \"-2147483648\" is out of range."}},
    };
    for (const auto& i : indices)
    {
        // -99 marks an output that was not written. After a raised exception it must still be
        // there, which shows that the binding checks the index before it touches the caller's
        // scene.
        int32_t handle = -99;
        EXPECT_EQ(RaisedBy([&] { sceneAt(i.index, &handle); }), i.raised) << i.index;
        // The expected output depends on the row: with no exception class it is the scene's
        // handle, otherwise the untouched -99.
        EXPECT_EQ(handle, i.raised.className.empty() ? i.handle : -99) << i.index;
    }
    int32_t active = 0;
    activeScene(&active);
    EXPECT_EQ(active, menu->GetHandle());

    // The name is taken from the path without folder and extension: "Assets/Scenes/Cave.scene"
    // gives "Cave".
    EXPECT_EQ(ScriptingStringToUTF8(nameOf(cave->GetHandle())), "Cave");
    EXPECT_EQ(buildIndexOf(cave->GetHandle()), 4);
    // A handle that belongs to no scene is answered, not raised: the name is null and the build
    // index is -1.
    EXPECT_EQ(nameOf(0), nullptr);
    EXPECT_EQ(nameOf(-5), nullptr);
    EXPECT_EQ(buildIndexOf(12345), -1);

    // Without build settings the count is 0, although two scenes are in the runtime list. Once the
    // settings are installed the answer is the length of their list, 3.
    EXPECT_EQ(countInBuild(), 0);
    BuildSettings* build = InstallManager<BuildSettings>(kBuildSettingsSlot);
    build->scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Cave.scene", "Assets/Scenes/Lake.scene"};
    EXPECT_EQ(countInBuild(), 3);
}

TEST_F(SceneBindings, EveryOperationMemberNeedsItsPointerAndDestroyGivesTheReferenceBackOnce)
{
    // Reference arithmetic for the whole test: creation gives 1 and the Retain below makes 2. The
    // handle stands for the first, and the test keeps the second so that it can still read the
    // operation after the handle is destroyed.
    auto* operation = new FakeOperation();
    operation->Retain(); // the test's own reference, so the operation outlives the handle's
    ScriptingObjectPtr live = NewHandle(operation);
    ScriptingObjectPtr empty = NewHandle(nullptr);
    // Expected for a null handle as well as for a handle whose record is null; the message is the
    // same in both cases.
    const Raised getRef{"System.NullReferenceException", "GetRef"};

    using Member = void (*)(ScriptingObjectPtr);
    // One row for each bound member. The lambdas capture nothing, so they convert to plain
    // function pointers, and each looks up its binding by full text when called.
    const struct
    {
        const char* binding;
        Member call;
    } members[] = {
        {"get_isDone", [](ScriptingObjectPtr h) {
             EXPECT_EQ(Binding<ScriptingBool(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::get_isDone()")(h), 1);
         }},
        {"get_progress", [](ScriptingObjectPtr h) {
             EXPECT_EQ(Binding<float(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::get_progress()")(h), 0.75f);
         }},
        {"get_priority", [](ScriptingObjectPtr h) {
             EXPECT_EQ(Binding<int32_t(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::get_priority()")(h), 2);
         }},
        {"set_priority", [](ScriptingObjectPtr h) {
             // Writes the value the operation already has, as the activation setter below does, so
             // these calls leave the starting values as they were and the order of the rows does
             // not matter.
             Binding<void(ScriptingObjectPtr, int32_t)>("QuarnEngine.AsyncOperation::set_priority(System.Int32)")(h, 2);
         }},
        {"get_allowSceneActivation", [](ScriptingObjectPtr h) {
             EXPECT_EQ(Binding<ScriptingBool(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::get_allowSceneActivation()")(h), 1);
         }},
        {"set_allowSceneActivation", [](ScriptingObjectPtr h) {
             Binding<void(ScriptingObjectPtr, ScriptingBool)>(
                 "QuarnEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")(h, 1);
         }},
    };
    for (const auto& m : members)
    {
        SCOPED_TRACE(m.binding);
        // Each member is called on three receivers: a handle with an operation, which must raise
        // nothing, a handle without one, and a null handle.
        EXPECT_EQ(RaisedBy([&] { m.call(live); }), Raised{});
        EXPECT_EQ(RaisedBy([&] { m.call(empty); }), getRef);
        EXPECT_EQ(RaisedBy([&] { m.call(nullptr); }), getRef);
    }

    // A negative priority is logged and set to 0, before the pointer is looked at.
    auto* setPriority = Binding<void(ScriptingObjectPtr, int32_t)>("QuarnEngine.AsyncOperation::set_priority(System.Int32)");
    setPriority(live, -5);
    EXPECT_EQ(operation->priority, 0);
    // The handle has no operation, so this call raises, but its message has been logged by then.
    // Together with the call on the live handle that makes the two log entries counted next;
    // checking the pointer first would leave one.
    EXPECT_EQ(RaisedBy([&] { setPriority(empty, -1); }), getRef);
    EXPECT_EQ(CountLoggedExactly("Priority can't be set to negative value", 1), 2);
    Binding<void(ScriptingObjectPtr, ScriptingBool)>("QuarnEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")(live, 0);
    EXPECT_FALSE(operation->allow);

    auto* destroy = Binding<void(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::InternalDestroy()");
    // Still 2 after all the member calls: using an operation through its handle must not change
    // its count.
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    // Destroy does two things: it releases the handle's reference, 2 to 1, and clears the record.
    // The cleared record is what makes a second destroy raise instead of releasing again.
    destroy(live);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(GetHandleRecord(live), nullptr);
    EXPECT_EQ(RaisedBy([&] { destroy(live); }), getRef) << "a second destroy finds no operation";
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    // Gives up the test's own reference, the last one. The operation must not be used after this.
    operation->Release();
}

TEST_F(SceneBindings, SceneLoadsStartByNameOrIndexAndUnknownScenesGiveNull)
{
    // The scene is chosen by the string or by the integer. The rows below pass -1 as the index
    // when a name is given, and a null name when the index is to decide.
    auto* load = Binding<ScriptingObjectPtr(ScriptingStringPtr, int32_t, ScriptingBool, ScriptingBool)>(
        "QuarnEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
        "System.Boolean,System.Boolean)");
    BuildSettings* build = InstallManager<BuildSettings>(kBuildSettingsSlot);
    build->scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Cave.scene"};
    build->AwakeAfterLoad(0);
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();

    // Three requests that match no scene: a name not in the list, index 2, which is one past the
    // end of the two entries, and a null name with index -1. Each returns null, so a script gets
    // no handle.
    EXPECT_EQ(load(CreateScriptingString("Nowhere"), -1, 1, 0), nullptr);
    EXPECT_EQ(load(nullptr, 2, 1, 0), nullptr);
    EXPECT_EQ(load(nullptr, -1, 1, 0), nullptr);
    EXPECT_EQ(scenes.GetScenes().size(), 0u) << "nothing is started for an unknown scene";

    // "cave" finds "Assets/Scenes/Cave.scene" at build index 1 although the case differs, and the
    // scene keeps the spelling "cave". Index 0 has no spelling from the caller, so the name comes
    // from the path and is "Menu".
    const struct
    {
        const char* name;
        int32_t index;
        const char* sceneName;
        int32_t buildIndex;
    } loads[] = {
        // By name the new scene is named as the script asked; by index the path names it.
        {"cave", -1, "cave", 1},
        {nullptr, 0, "Menu", 0},
    };
    for (const auto& l : loads)
    {
        SCOPED_TRACE(l.sceneName);
        // The list size is read anew in each round, so the check does not depend on whether the
        // scene of an earlier load is still listed. The new scene is expected at the end, at index
        // before.
        const size_t before = scenes.GetScenes().size();
        ScriptingObjectPtr handle = load(l.name != nullptr ? CreateScriptingString(l.name) : nullptr, l.index, 1, 0);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(GetScriptingObjectClass(handle), GetCommonScriptingClasses().asyncOperation);
        // This pointer is borrowed from the handle's record and not retained. It is valid until
        // the InternalDestroy call at the end of the loop body.
        auto* operation = static_cast<AsyncOperation*>(GetHandleRecord(handle));
        ASSERT_NE(operation, nullptr);
        // The scene is in the list as soon as the load has been started, with its name and build
        // index set, before the operations are completed below.
        ASSERT_EQ(scenes.GetScenes().size(), before + 1);
        const LoadedScene* scene = scenes.GetScenes()[before];
        EXPECT_STREQ(scene->GetName().c_str(), l.sceneName);
        EXPECT_EQ(scene->GetBuildIndex(), l.buildIndex);
        // The file is not there: the load completes as failed and the handle still answers.
        GetPreloadManager()->CompleteAllOperations();
        EXPECT_EQ(Binding<ScriptingBool(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::get_isDone()")(handle), 1);
        // With the operations completed, whatever else held the operation has let go of it. The
        // destroy below therefore releases the last reference, and operation must not be read
        // after it.
        EXPECT_EQ(operation->GetReferenceCount(), 1) << "the handle holds the only reference left";
        Binding<void(ScriptingObjectPtr)>("QuarnEngine.AsyncOperation::InternalDestroy()")(handle);
    }
}

TEST_F(SceneBindings, TextAssetsGiveTheirTextToTheFirstZeroAndAllTheirBytes)
{
    auto* text = Binding<ScriptingStringPtr(ScriptingObjectPtr)>("QuarnEngine.TextAsset::get_text()");
    auto* bytes = Binding<ScriptingArrayPtr(ScriptingObjectPtr)>("QuarnEngine.TextAsset::get_bytes()");
    auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Binds a new managed object to the native asset. The same pair serves all the rows; just the
    // stored text changes between them.
    ScriptingObjectPtr twin = BindScriptingWrapper(NewScriptingObject(EngineClass("TextAsset")), asset);
    ASSERT_NE(twin, nullptr);
    // The lengths are passed to std::string because a plain literal would end at its first zero.
    // For the first row the five stored bytes give the text "ab" but an array of length 5; for the
    // second the text is empty and the array has length 2.
    const struct
    {
        std::string stored;
        std::string text;
    } cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0x", 2), ""},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        asset->SetScriptText(c.stored);
        EXPECT_EQ(ScriptingStringToUTF8(text(twin)), c.text);
        ScriptingArrayPtr array = bytes(twin);
        ASSERT_NE(array, nullptr) << "an empty asset gives an empty array";
        ASSERT_EQ(GetScriptingArrayLength(array), int32_t(c.stored.size()));
        // The string is built from the element address and an explicit length, so bytes after a
        // zero are compared too.
        EXPECT_EQ(std::string(static_cast<const char*>(GetScriptingArrayElementAddress(array, 0, 1)), c.stored.size()),
                  c.stored);
    }
    // A twin of another class, a null one and a destroyed one raise the receiver exception.
    ScriptingObjectPtr gameObjectTwin = GetOrCreateScriptingWrapper(CreateGameObjectWithComponents("go", "Transform", nullptr));
    ASSERT_NE(gameObjectTwin, nullptr);
    // The first receiver has a live native object, but it is a GameObject. The binding must check
    // the class, since a non-null pointer alone would let it be read as a text asset.
    for (ScriptingObjectPtr receiver : {gameObjectTwin, static_cast<ScriptingObjectPtr>(nullptr)})
    {
        EXPECT_EQ(RaisedBy([&] { text(receiver); }), kNullReceiver);
        EXPECT_EQ(RaisedBy([&] { bytes(receiver); }), kNullReceiver);
    }
    // The managed twin outlives its native asset. Later calls through it must find the asset gone
    // and raise as they do for a null receiver.
    DestroyObjectWithChecks(asset, false);
    EXPECT_EQ(RaisedBy([&] { text(twin); }), kNullReceiver);
}

TEST_F(SceneBindings, ResourcesAreFoundByPathIgnoringCaseAndSlashesAndAComponentOfAGameObjectCounts)
{
    auto* load = Binding<ScriptingObjectPtr(ScriptingStringPtr, ScriptingObjectPtr)>(
        "QuarnEngine.Resources::Load(System.String,System.Type)");
    ScriptingObjectPtr textAssetType = GetScriptingTypeObject(EngineClass("TextAsset"));
    // No resource manager is installed at this point, yet a null type raises while a valid type
    // gives null. The type is therefore checked before the manager.
    EXPECT_EQ(RaisedBy([&] { load(CreateScriptingString("a"), nullptr); }),
              (Raised{"System.NullReferenceException", "(null)"}));
    EXPECT_EQ(load(CreateScriptingString("a"), textAssetType), nullptr) << "no resource manager";

    ResourceManager* resources = InstallManager<ResourceManager>(kResourceManagerSlot);
    auto* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The twins are made before the lookups, so the results can be compared by identity: Load must
    // return the wrapper an object already has, not a second one.
    ScriptingObjectPtr assetTwin = BindScriptingWrapper(NewScriptingObject(EngineClass("TextAsset")), asset);
    Quarn::GameObject* go = CreateGameObjectWithComponents("Hero", "Transform", nullptr);
    ScriptingObjectPtr transformTwin = GetOrCreateScriptingWrapper(go->FindTransform());
    ASSERT_NE(transformTwin, nullptr);
    // The keys are stored in lower case with forward slashes, so it is the requested path that has
    // to be converted: "Levels\Notes" becomes "levels/notes".
    resources->m_Container.insert({LabelledString("levels/notes"), PPtr<Object>(asset)});
    resources->m_Container.insert({LabelledString("prefabs/hero"), PPtr<Object>(go)});
    // A known path whose pointer refers to no object. Load must answer null for it, as for an
    // unknown path.
    resources->m_Container.insert({LabelledString("prefabs/gone"), PPtr<Object>()});

    // The type decides what an entry yields. "prefabs/hero" holds a GameObject; asked for as
    // Transform or as the component base class it gives the object's transform, and as TextAsset
    // it gives null. The notes asset matches its own class and the object base class, but not
    // Transform.
    const struct
    {
        const char* path;
        ScriptingObjectPtr type;
        ScriptingObjectPtr expected;
    } cases[] = {
        {"Levels\\Notes", textAssetType, assetTwin},
        {"LEVELS/notes", GetScriptingTypeObject(Image().object), assetTwin},
        {"levels/notes", GetScriptingTypeObject(Image().transform), nullptr},
        {"Prefabs/Hero", GetScriptingTypeObject(Image().transform), transformTwin},
        {"Prefabs/Hero", GetScriptingTypeObject(Image().component), transformTwin},
        {"Prefabs/Hero", textAssetType, nullptr},
        {"prefabs/gone", GetScriptingTypeObject(Image().object), nullptr},
        {"", textAssetType, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(CreateScriptingString(c.path), c.type), c.expected) << c.path;
    EXPECT_EQ(load(nullptr, textAssetType), nullptr);
}

TEST_F(SceneBindings, ScriptableObjectsComeFromTypesNamesAndConstructedObjects)
{
    auto* fromType = Binding<ScriptingObjectPtr(ScriptingObjectPtr)>("QuarnEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    auto* byName = Binding<ScriptingObjectPtr(ScriptingStringPtr)>("QuarnEngine.ScriptableObject::CreateInstance(System.String)");
    auto* forManaged = Binding<void(ScriptingObjectPtr)>("QuarnEngine.ScriptableObject::Internal_CreateScriptableObject()");

    // A null type gives null here, unlike in Resources.Load above, where it raises.
    EXPECT_EQ(fromType(nullptr), nullptr);
    ScriptingObjectPtr made = fromType(GetScriptingTypeObject(Image().scriptableObject));
    ASSERT_NE(made, nullptr);
    // A non-zero instance ID shows that the managed object has been bound to a native one.
    EXPECT_NE(GetInstanceIDFromScriptingWrapper(made), 0);

    EXPECT_EQ(byName(CreateScriptingString("NoSuchSettings")), nullptr);
    // A null name is treated like an empty one: it returns null and logs the same message with
    // nothing where the name would be, hence the two spaces in a row in the text expected below.
    EXPECT_EQ(byName(nullptr), nullptr);
    EXPECT_EQ(CountLoggedExactly("Instance of NoSuchSettings couldn't be created because there is no script with that name.", 1), 1);
    EXPECT_EQ(CountLoggedExactly("Instance of  couldn't be created because there is no script with that name.", 1), 1);

    // The object is created without a native counterpart, as when a script uses new. The internal
    // call has to supply one, which the instance ID check below confirms.
    ScriptingObjectPtr constructed = NewScriptingObject(Image().scriptableObject);
    forManaged(constructed);
    // This object already has its native counterpart from CreateInstanceFromType. The call is made
    // for both objects, but the message about new is expected once.
    forManaged(made);
    EXPECT_NE(GetInstanceIDFromScriptingWrapper(constructed), 0);
    EXPECT_EQ(CountLoggedExactly("QuarnEngine.ScriptableObject must be instantiated using the ScriptableObject.CreateInstance "
                                 "method instead of new ScriptableObject.",
                                 512),
              1);
}

TEST_F(SceneBindings, AssetBundlesGiveTheFirstAssetOfANameAndTypeAndEveryMatchForAllOrOneName)
{
    auto* load = Binding<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr)>(
        "QuarnEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)");
    auto* loadAll = Binding<ScriptingArrayPtr(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr)>(
        "QuarnEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)");
    auto* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* notes = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* story = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The native names equal the file names in the container paths without their extension.
    notes->SetName("notes");
    story->SetName("story");
    Quarn::GameObject* hero = CreateGameObjectWithComponents("hero", "Transform", nullptr);
    bundle->m_Container.emplace("assets/notes.txt", AssetInfo{0, 0, PPtr<Object>(notes)});
    bundle->m_Container.emplace("assets/story.txt", AssetInfo{0, 0, PPtr<Object>(story)});
    bundle->m_Container.emplace("assets/hero.prefab", AssetInfo{0, 0, PPtr<Object>(hero)});
    // Run after all three entries are in the container. The rows below also ask for "story" and
    // "hero", which are not container keys but the file names inside them.
    bundle->RebuildNameLookup();
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(bundle);
    ScriptingObjectPtr notesTwin = GetOrCreateScriptingWrapper(notes);
    ScriptingObjectPtr storyTwin = GetOrCreateScriptingWrapper(story);
    ScriptingObjectPtr heroTwin = GetOrCreateScriptingWrapper(hero);
    ScriptingObjectPtr textType = GetScriptingTypeObject(EngineClass("TextAsset"));
    ScriptingObjectPtr objectType = GetScriptingTypeObject(Image().object);
    ScriptingObjectPtr transformType = GetScriptingTypeObject(Image().transform);

    // An empty name asks loadAll for all assets of the type. The vectors are compared in order,
    // and the expected order is that of the paths, hero, notes, story, not the order in which the
    // entries were added. A type that does not fit gives null from load and an empty array from
    // loadAll.
    const struct
    {
        const char* name;
        ScriptingObjectPtr type;
        ScriptingObjectPtr first;
        std::vector<ScriptingObjectPtr> all;
    } cases[] = {
        {"Assets/Notes.txt", textType, notesTwin, {notesTwin}},
        {"story", objectType, storyTwin, {storyTwin}},
        {"assets/story.txt", transformType, nullptr, {}},
        {"hero", objectType, heroTwin, {heroTwin}},
        {"missing", objectType, nullptr, {}},
        {"", textType, nullptr, {notesTwin, storyTwin}},
        {"", objectType, nullptr, {heroTwin, notesTwin, storyTwin}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The empty name goes to loadAll alone, so the null in the first column of those two rows
        // is not compared.
        if (c.name[0] != '\0')
        {
            ScriptingObjectPtr first = nullptr;
            // The result is carried out of the lambda in a local, so one call shows both that
            // nothing was raised and what was returned.
            EXPECT_EQ(RaisedBy([&] { first = load(self, CreateScriptingString(c.name), c.type); }), Raised{});
            EXPECT_EQ(first, c.first);
        }
        ScriptingArrayPtr array = nullptr;
        EXPECT_EQ(RaisedBy([&] { array = loadAll(self, CreateScriptingString(c.name), c.type); }), Raised{});
        // No match still gives an array, of length 0, so a script can loop over the result without
        // a null check. The assertion also protects the reads below.
        ASSERT_NE(array, nullptr) << c.name;
        std::vector<ScriptingObjectPtr> found;
        // The array holds object references, so its elements are addressed with the size of a
        // pointer and copied into a vector for the comparison.
        for (int32_t i = 0; i < GetScriptingArrayLength(array); ++i)
            found.push_back(*static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementAddress(array, i, sizeof(ScriptingObjectPtr))));
        EXPECT_EQ(found, c.all) << c.name;
    }
    // "notes" names an asset in the bundle, so the exception comes from the null type and not from
    // a failed lookup.
    EXPECT_EQ(RaisedBy([&] { load(self, CreateScriptingString("notes"), nullptr); }),
              (Raised{"System.NullReferenceException", "(null)"}));
    EXPECT_EQ(RaisedBy([&] { loadAll(self, CreateScriptingString("notes"), nullptr); }),
              (Raised{"System.NullReferenceException", "(null)"}));
    // Not a bundle, or none at all: the receiver exception.
    for (ScriptingObjectPtr receiver : {notesTwin, static_cast<ScriptingObjectPtr>(nullptr)})
    {
        EXPECT_EQ(RaisedBy([&] { load(receiver, CreateScriptingString("notes"), textType); }), kNullReceiver);
        EXPECT_EQ(RaisedBy([&] { loadAll(receiver, CreateScriptingString("notes"), textType); }), kNullReceiver);
    }
}

TEST_F(SceneBindings, ABundleRequestWithoutALoadedBundleAnswersNullAndItsCheckSwitchNeedsAnOperation)
{
    auto* bundleOf = Binding<ScriptingObjectPtr(ScriptingObjectPtr)>("QuarnEngine.AssetBundleCreateRequest::get_assetBundle()");
    auto* disableChecks = Binding<void(ScriptingObjectPtr)>("QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
    // No operation, and an operation that loads no bundle: null, nothing raised.
    FakeOperation other;
    // The casts give both elements the same type, which the braced list needs for its type to be
    // deduced.
    for (AsyncOperation* operation : {static_cast<AsyncOperation*>(nullptr), static_cast<AsyncOperation*>(&other)})
    {
        ScriptingObjectPtr handle = NewHandle(operation);
        EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(bundleOf(handle), nullptr); }), Raised{});
        // With nothing to switch off, the call is quietly ignored, unlike the AsyncOperation
        // members, which raise for a handle without an operation.
        EXPECT_EQ(RaisedBy([&] { disableChecks(handle); }), Raised{});
        // The fake operation lives on the stack and is not released through the handle. Clearing
        // the record keeps the managed handle from pointing at it once the test has returned.
        SetHandleRecord(handle, nullptr);
    }
    // A bundle load that has produced nothing yet: no bundle; the checks can be switched off.
    auto* load = new AssetBundleLoadFromAsyncOperation("not/loaded.bundle");
    ScriptingObjectPtr handle = NewHandle(load);
    EXPECT_EQ(bundleOf(handle), nullptr);
    // The check starts switched on, so the false below can be put down to the call in between.
    EXPECT_TRUE(load->GetCheckCompatibility());
    disableChecks(handle);
    EXPECT_FALSE(load->GetCheckCompatibility());
    // The record is cleared before the operation is released, so the handle does not keep a
    // pointer to a freed object.
    SetHandleRecord(handle, nullptr);
    // The creator holds both of a new load's references.
    load->Release();
    load->Release();
}
