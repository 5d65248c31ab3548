// A game object with a Transform and a behaviour holding an int, a bool, a string, a Vector3, a reference to
// its Transform, a float array, a list of strings, a nested serializable class and an AnimationCurve,
// written into serialized files by the file writer and loaded back by the persistent manager: without type
// trees in native order (streamed read), big-endian of version 14 (byte-swapped read), and with the type tree
// of an older layout of the class (layout-tolerant read: fields added, dropped and reordered). Loaded as a
// scene's objects, on the main thread or a second one, the behaviour runs its lifecycle; several script
// classes in one file keep a type entry each.
#include <algorithm>
#include <map>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Fields/ScriptValueConversions.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace FieldsTests
{
namespace
{
using ::ScriptingTests::Transform;

class EndToEnd : public FieldsFixture
{
protected:
    void SetUp() override
    {
        FieldsFixture::SetUp();
        ASSERT_TRUE(m_Folder.IsValid());
        CreateFileSystem();
        GetFileSystem().SetCurrentDirectory((m_Folder / "").c_str());
        ASSERT_TRUE(CreateAsyncReadManager());
        CreatePersistentManager();
    }
    void TearDown() override
    {
        // The loaded objects go before their files; the MonoManager goes with them.
        DeleteAllObjects();
        manager = nullptr;
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        DestroyFileSystem();
        FieldsFixture::TearDown();
    }

    /// The scene of the files: game object 1, Transform 2, behaviour 3 of `klass`, script 4 (named Hero).
    std::vector<Object*> MakeScene(ScriptingClassPtr klass, bool older)
    {
        GameObject* go = NewGameObject("hero");
        MonoScript* script = nullptr;
        MonoBehaviour* behaviour = AddScriptWithAsset(go, klass, script);
        auto* anchor = static_cast<Transform*>(GetOrCreateScriptingWrapper(&go->GetComponentAtIndex(0)));
        const float weights[] = {0.5f, 1.5f};
        const char* tags[] = {"brave", "", "tall"};
        if (older)
        {
            HeroOld* h = Instance<HeroOld>(behaviour);
            h->health = 40;
            h->legacy = 99;
            h->title = NewString("squire");
            h->position = {4, 5, 6};
            h->anchor = anchor;
            FillArrays(h->weights, h->tags, h->curve, weights, tags);
        }
        else
        {
            Hero* h = Instance<Hero>(behaviour);
            h->health = 40;
            h->alive = true;
            h->title = NewString("squire");
            h->position = {4, 5, 6};
            h->anchor = anchor;
            FillArrays(h->weights, h->tags, h->curve, weights, tags);
            h->inner = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
            h->inner->count = 3;
            h->inner->label = NewString("inside");
            h->inner->owner = anchor;
        }
        // The older file's script names the current class: its data has the old layout.
        script->SetClassName("Hero", "Fields");
        return {go, &go->GetComponentAtIndex(0), behaviour, script};
    }

    /// A script component of `klass` on `go` whose script asset is `script`.
    static MonoBehaviour* AddScriptWithAsset(GameObject* go, ScriptingClassPtr klass, MonoScript*& script)
    {
        script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->InitFromClass(klass);
        script->SetClass(klass);
        MonoBehaviour* behaviour = AddScript(go, klass);
        behaviour->SetScript(PPtr<MonoScript>(script), behaviour->GetInstance());
        return behaviour;
    }

    static void FillArrays(tollan::ArrayRef<float>& weights, tollan::Ref<tollan::List<tollan::String*>>& tags, tollan::Ref<::ScriptingTests::AnimationCurve>& curve,
                           const float (&values)[2], const char* (&texts)[3])
    {
        weights = tollan::ArrayRef<float>::New(2);
        std::memcpy(tollan::GetArrayData(weights.Get()), values, sizeof(values));
        tags = tollan::List<tollan::String*>::New();
        for (const char* text : texts)
            tags->Add(NewString(text));
        curve = static_cast<::ScriptingTests::AnimationCurve*>(NewScriptingObject(::ScriptingTests::AnimationCurve::ManagedClass()));
        RunDefaultConstructorAndLog(curve.Get());
        auto* record = static_cast<AnimationCurveTpl<float>*>(curve->m_Ptr);
        record->AddKey(Keyframe(0, 1));
        record->AddKey(Keyframe(1, 2));
    }

    std::string WriteFile(const char* name, const SerializedFileWriterSettings& settings, const std::vector<Object*>& scene)
    {
        SerializedFileWriter writer(settings);
        for (size_t i = 0; i < scene.size(); ++i)
            writer.AddObject(int64_t(i + 1), *scene[i]);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(writer.Write(bytes));
        return m_Folder.Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    /// The three files: native order without type trees (streamed read), big-endian of version 14
    /// (byte-swapped read), and an older layout with type trees (layout-tolerant read); each awakened
    /// behaviour is started by a delayed-call pass of another Start mode.
    struct FileKind
    {
        const char* name;
        bool typeTrees;
        bool bigEndian;
        int32_t version;
        bool older;
        int32_t startMode;
    };
    static constexpr FileKind kFileKinds[] = {
        {"plain", false, false, 15, false, 4},
        {"swapped", false, true, 14, false, 1},
        {"older", true, false, 15, true, 2},
    };

    std::string WriteKind(const FileKind& kind, const std::string& suffix = "")
    {
        SerializedFileWriterSettings settings;
        settings.typeTrees = kind.typeTrees;
        settings.bigEndian = kind.bigEndian;
        settings.version = kind.version;
        return WriteFile((kind.name + suffix).c_str(), settings, MakeScene(kind.older ? Classes().HeroOld : Classes().Hero, kind.older));
    }

    /// The values MakeScene stored, read back into `behaviour`; its reference names `transformID`.
    void ExpectHeroValues(MonoBehaviour* behaviour, InstanceID transformID, bool older)
    {
        ASSERT_NE(behaviour, nullptr);
        ASSERT_EQ(behaviour->GetClass(), Classes().Hero);
        Hero* h = Instance<Hero>(behaviour);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->health, 40);
        EXPECT_EQ(StringOf(h->title), "squire");
        EXPECT_EQ(h->position.y, 5.0f);
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(h->anchor.Get()), transformID);
        ASSERT_NE(h->weights, nullptr);
        ASSERT_EQ(h->weights.Length(), 2);
        EXPECT_EQ(h->weights[1], 1.5f);
        ASSERT_NE(h->tags, nullptr);
        ASSERT_EQ(h->tags->GetCount(), 3);
        EXPECT_EQ(StringOf(h->tags->GetItem(2)), "tall");
        ASSERT_NE(h->curve, nullptr);
        EXPECT_EQ(static_cast<AnimationCurveTpl<float>*>(h->curve->m_Ptr)->GetKeyCount(), 2);
        if (older)
        {
            // Absent from the older layout: the new fields keep the values construction gave them.
            EXPECT_FALSE(h->alive);
        }
        else
        {
            EXPECT_TRUE(h->alive);
            ASSERT_NE(h->inner, nullptr);
            EXPECT_EQ(h->inner->count, 3);
            EXPECT_EQ(GetInstanceIDFromScriptingWrapper(h->inner->owner.Get()), transformID);
        }
    }

    /// Loads every object of the file as a scene's objects load (fresh IDs, not persistent), on this thread or
    /// on a second one attached to the managed runtime; then, on this thread, enters them into the registry and
    /// awakens them. The objects by path ID.
    std::map<int64_t, Object*> LoadAsSceneObjects(const std::string& path, bool secondThread)
    {
        // The ID lists outlive the loading thread, so they do not come from its temporary allocator.
        struct Load
        {
            const char* path;
            dynamic_array<int64_t> localIDs{kMemSerialization};
            dynamic_array<InstanceID> instanceIDs{kMemSerialization};
            int result = -1;
            ScriptingDomainPtr domain = nullptr;

            void Run()
            {
                LoadProgress progress;
                result = GetPersistentManager().LoadFileObjects(path, localIDs, instanceIDs, -1, true, progress);
            }
            static void* OnThread(void* self)
            {
                Load& load = *static_cast<Load*>(self);
                ScriptingThreadPtr attached = AttachScriptingThread(load.domain);
                load.Run();
                DetachScriptingThread(attached);
                return nullptr;
            }
        } load;
        load.path = path.c_str();
        if (secondThread)
        {
            load.domain = GetScriptingDomain();
            Thread thread;
            EXPECT_TRUE(thread.Run(&Load::OnThread, &load));
            thread.WaitForExit(0);
        }
        else
            load.Run();
        EXPECT_EQ(load.result, 0);
        // The scene's own objects are awakened together; the script stays an asset and is integrated alone.
        PersistentManager& manager = GetPersistentManager();
        dynamic_array<InstanceID> own(kMemTempAlloc);
        for (size_t i = 0; i < load.localIDs.size() && i < load.instanceIDs.size(); ++i)
            if (manager.GetClassIDAtPath(path.c_str(), load.localIDs[i]) != MonoScript::kClassID)
                own.push_back(load.instanceIDs[i]);
        LoadedObjectQueues queues(kMemTempAlloc);
        manager.TakeThreadedObjects(own.data(), int32_t(own.size()), queues);
        EXPECT_TRUE(queues.RegisterAll());
        manager.IntegrateAllThreadedObjects();
        queues.AwakeAll(3);
        std::map<int64_t, Object*> objects;
        for (size_t i = 0; i < load.localIDs.size() && i < load.instanceIDs.size(); ++i)
            objects[load.localIDs[i]] = Object::IDToPointer(load.instanceIDs[i]);
        return objects;
    }

    ScratchFolder m_Folder;
};
} // namespace

TEST_F(EndToEnd, BehaviourFieldsLoadEqualFromEachKindOfFile)
{
    for (const FileKind& kind : kFileKinds)
    {
        SCOPED_TRACE(kind.name);
        const std::string path = WriteKind(kind);
        ScriptingTests::ClearLoggedEntries();
        PersistentManager& manager = GetPersistentManager();
        auto* behaviour = dynamic_cast<MonoBehaviour*>(manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 3)));
        Object* transform = manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 2));
        ASSERT_NE(transform, nullptr);
        ExpectHeroValues(behaviour, transform->GetInstanceID(), kind.older);
        for (const auto& entry : ScriptingTests::LoggedEntries())
            ADD_FAILURE() << "logged: " << entry.message;
    }
}

TEST_F(EndToEnd, SceneObjectsLoadedOnEitherThreadRunTheirLifecycle)
{
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
    // The update managers live while the behaviour class is initialized; this fixture makes its own.
    struct UpdateManagers
    {
        const bool created = GetBehaviourManager() == nullptr;
        UpdateManagers()
        {
            if (created)
                CreateBehaviourManagers();
        }
        ~UpdateManagers()
        {
            if (created)
                DestroyBehaviourManagers();
        }
    } managers;
    for (const bool secondThread : {false, true})
    {
        for (const FileKind& kind : kFileKinds)
        {
            SCOPED_TRACE(std::string(kind.name) + (secondThread ? " on a second thread" : " on the main thread"));
            const std::string path = WriteKind(kind, secondThread ? " threaded" : " scene");
            ScriptingTests::ClearLoggedEntries();
            std::map<int64_t, Object*> loaded = LoadAsSceneObjects(path, secondThread);
            auto* go = dynamic_cast<GameObject*>(loaded[1]);
            ASSERT_NE(go, nullptr);
            ASSERT_NE(loaded[2], nullptr);
            auto* behaviour = dynamic_cast<MonoBehaviour*>(loaded[3]);
            ExpectHeroValues(behaviour, loaded[2]->GetInstanceID(), kind.older);
            ASSERT_NE(behaviour, nullptr);
            EXPECT_FALSE(behaviour->IsPersistent());
            EXPECT_TRUE(go->IsActive());
            EXPECT_EQ(behaviour->GetGameObjectPtr(), go);
            Hero* h = Instance<Hero>(behaviour);
            ASSERT_NE(h, nullptr);
            // Awakened: Awake and OnEnable at once, Start at the first delayed-call pass of a Start mode.
            EXPECT_EQ(h->awakes, 1);
            EXPECT_EQ(h->enables, 1);
            EXPECT_EQ(h->starts, 0);
            delayed->Update(kind.startMode);
            EXPECT_EQ(h->starts, 1);
            delayed->Update(kind.startMode);
            EXPECT_EQ(h->starts, 1);
            GetBehaviourManager()->Update();
            GetFixedBehaviourManager()->Update();
            GetLateBehaviourManager()->Update();
            EXPECT_EQ(h->updates, 1);
            EXPECT_EQ(h->fixedUpdates, 1);
            EXPECT_EQ(h->lateUpdates, 1);
            EXPECT_EQ(h->awakes, 1);
            EXPECT_EQ(h->enables, 1);
            for (const auto& entry : ScriptingTests::LoggedEntries())
                ADD_FAILURE() << "logged: " << entry.message;
        }
    }
}

TEST_F(EndToEnd, EachScriptClassHasItsOwnTypeEntry)
{
    std::vector<Object*> scene = MakeScene(Classes().Hero, false);
    GameObject* go = static_cast<GameObject*>(scene[0]);
    MonoScript* script = nullptr;
    MonoBehaviour* second = AddScriptWithAsset(go, Classes().ThreeBools, script);
    ThreeBools* bools = Instance<ThreeBools>(second);
    bools->a = true;
    bools->b = false;
    bools->c = true;
    // A second component of the first class shares its entry.
    MonoBehaviour* third = AddScript(go, Classes().Hero);
    third->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(scene[3])), third->GetInstance());
    Instance<Hero>(third)->health = 7;
    scene.insert(scene.end(), {second, script, third});

    SerializedFileWriterSettings settings;
    settings.typeTrees = true;
    const std::string path = WriteFile("two classes", settings, scene);

    PersistentManager& manager = GetPersistentManager();
    Object* first = manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 3));
    SerializedFile* file = manager.GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    std::vector<int32_t> scriptTypes;
    std::vector<std::string> lastFields;
    file->ForEachType([&](int32_t typeID, const SerializedType& type) {
        if (typeID >= 0)
            return;
        scriptTypes.push_back(typeID);
        ASSERT_NE(type.typeTree, nullptr);
        lastFields.push_back(type.typeTree->Root().LastChild().Name());
        EXPECT_FALSE(type.scriptID == Hash128()) << typeID;
    });
    ASSERT_EQ(scriptTypes.size(), 2u);
    // Each entry holds its own class's layout: the last field of ThreeBools and of Hero.
    std::sort(lastFields.begin(), lastFields.end());
    EXPECT_EQ(lastFields, (std::vector<std::string>{"c", "curve"}));
    EXPECT_FALSE(file->GetType(scriptTypes[0])->scriptID == file->GetType(scriptTypes[1])->scriptID);
    EXPECT_EQ(file->GetType(MonoBehaviour::kClassID), nullptr);
    for (const SerializedObjectEntry& entry : file->GetObjects())
    {
        if (entry.classID == MonoBehaviour::kClassID)
        {
            EXPECT_LT(entry.typeID, 0) << entry.pathID;
        }
    }
    EXPECT_EQ(file->GetObjects()[2].typeID, file->GetObjects()[6].typeID);
    EXPECT_NE(file->GetObjects()[2].typeID, file->GetObjects()[4].typeID);

    auto* hero = dynamic_cast<MonoBehaviour*>(first);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->GetClass(), Classes().Hero);
    EXPECT_EQ(Instance<Hero>(hero)->health, 40);
    EXPECT_EQ(StringOf(Instance<Hero>(hero)->title), "squire");
    auto* loadedBools = dynamic_cast<MonoBehaviour*>(manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 5)));
    ASSERT_NE(loadedBools, nullptr);
    ASSERT_EQ(loadedBools->GetClass(), Classes().ThreeBools);
    EXPECT_TRUE(Instance<ThreeBools>(loadedBools)->a);
    EXPECT_FALSE(Instance<ThreeBools>(loadedBools)->b);
    EXPECT_TRUE(Instance<ThreeBools>(loadedBools)->c);
    auto* loadedThird = dynamic_cast<MonoBehaviour*>(manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 7)));
    ASSERT_NE(loadedThird, nullptr);
    ASSERT_EQ(loadedThird->GetClass(), Classes().Hero);
    EXPECT_EQ(Instance<Hero>(loadedThird)->health, 7);
    for (const auto& entry : ScriptingTests::LoggedEntries())
        ADD_FAILURE() << "logged: " << entry.message;
}
} // namespace FieldsTests
