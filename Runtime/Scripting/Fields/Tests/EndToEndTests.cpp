// A game object with a Transform and a behaviour holding an int, a bool, a string, a Vector3, a reference to
// its Transform, a float array, a list of strings, a nested serializable class and an AnimationCurve,
// written into serialized files by the file writer and loaded back by the persistent manager: without type
// trees in native order (streamed read), big-endian of version 14 (byte-swapped read), and with the type tree
// of an older layout of the class (layout-tolerant read: fields added, dropped and reordered).
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Scripting/Fields/ScriptValueConversions.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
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
        auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->InitFromClass(klass);
        script->SetClass(klass);
        MonoBehaviour* behaviour = AddScript(go, klass);
        behaviour->SetScript(PPtr<MonoScript>(script), behaviour->GetInstance());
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

    static void FillArrays(tollan::Array*& weights, tollan::List<tollan::String*>*& tags, ::ScriptingTests::AnimationCurve*& curve,
                           const float (&values)[2], const char* (&texts)[3])
    {
        weights = tollan::NewArray(tollan::GetCoreClasses().single, 2);
        std::memcpy(tollan::GetArrayData(weights), values, sizeof(values));
        tags = tollan::List<tollan::String*>::New();
        for (const char* text : texts)
            tags->Add(NewString(text));
        curve = static_cast<::ScriptingTests::AnimationCurve*>(NewScriptingObject(::ScriptingTests::AnimationCurve::ManagedClass()));
        RunDefaultConstructorAndLog(curve);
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

    ScratchFolder m_Folder;
};
} // namespace

TEST_F(EndToEnd, BehaviourFieldsLoadEqualFromEachKindOfFile)
{
    SerializedFileWriterSettings plain;
    plain.typeTrees = false;
    SerializedFileWriterSettings swapped;
    swapped.typeTrees = false;
    swapped.bigEndian = true;
    swapped.version = 14;
    SerializedFileWriterSettings older;
    older.typeTrees = true;

    const std::string files[] = {WriteFile("plain", plain, MakeScene(Classes().Hero, false)),
                                 WriteFile("swapped", swapped, MakeScene(Classes().Hero, false)),
                                 WriteFile("older", older, MakeScene(Classes().HeroOld, true))};
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        ScriptingTests::ClearLoggedEntries();
        PersistentManager& manager = GetPersistentManager();
        Object* loaded = manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 3));
        auto* behaviour = dynamic_cast<MonoBehaviour*>(loaded);
        ASSERT_NE(behaviour, nullptr);
        ASSERT_EQ(behaviour->GetClass(), Classes().Hero);
        Hero* h = Instance<Hero>(behaviour);
        ASSERT_NE(h, nullptr);
        const bool isOlder = path == files[2];
        EXPECT_EQ(h->health, 40);
        EXPECT_EQ(StringOf(h->title), "squire");
        EXPECT_EQ(h->position.y, 5.0f);
        Object* transform = manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 2));
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(h->anchor), transform->GetInstanceID());
        ASSERT_NE(h->weights, nullptr);
        ASSERT_EQ(h->weights->length, 2u);
        EXPECT_EQ(static_cast<float*>(tollan::GetArrayData(h->weights))[1], 1.5f);
        ASSERT_NE(h->tags, nullptr);
        ASSERT_EQ(h->tags->GetCount(), 3);
        EXPECT_EQ(StringOf(h->tags->GetItem(2)), "tall");
        ASSERT_NE(h->curve, nullptr);
        EXPECT_EQ(static_cast<AnimationCurveTpl<float>*>(h->curve->m_Ptr)->GetKeyCount(), 2);
        if (isOlder)
        {
            // Absent from the older layout: the new fields keep the values construction gave them.
            EXPECT_FALSE(h->alive);
        }
        else
        {
            EXPECT_TRUE(h->alive);
            ASSERT_NE(h->inner, nullptr);
            EXPECT_EQ(h->inner->count, 3);
            EXPECT_EQ(GetInstanceIDFromScriptingWrapper(h->inner->owner), transform->GetInstanceID());
        }
        for (const auto& entry : ScriptingTests::LoggedEntries())
            ADD_FAILURE() << "logged: " << entry.message;

        // Awakened with its game object: Awake and OnEnable (the files without type trees).
        manager.LoadObject(manager.PathAndLocalIDToInstanceID(path.c_str(), 1));
        if (!isOlder)
        {
            EXPECT_EQ(h->awakes, 1);
            EXPECT_EQ(h->enables, 1);
        }
    }
}
} // namespace FieldsTests
