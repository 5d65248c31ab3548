// The image of the scripted object-model tests and their fixture.
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

#include <mutex>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/TagNameConversion.h"

namespace ScriptedObjectsTests
{
namespace
{
// Zeroed until RegisterObjectsScripts fills it; GetObjectsScriptClasses hands out a reference to
// this one record.
ObjectsScriptClasses gClasses{};

/// What the managed tag accessors do with the name they are given.
int32_t TagIndex(tollan::String* name)
{
    return TagNameToIndexOrRaise(ScriptingStringArg{name});
}

// The parents come from the engine test image, which is therefore fetched before any class is
// built on it.
void RegisterObjectsScripts()
{
    const ScriptingTests::TestImage& engine = ScriptingTests::GetScriptingTestImage();
    ObjectsScriptClasses& c = gClasses;
    c.image = tollan::RegisterImage("ObjectsScripts.dll");
    c.lever = tollan::ClassBuilder(c.image, "Puzzle", "Lever").Parent(engine.monoBehaviour);
    c.pathFollower = tollan::ClassBuilder(c.image, "QuarnEngine", "PathFollower").Parent(engine.component);
    c.gameSettings = tollan::ClassBuilder(c.image, "Puzzle", "GameSettings").Parent(engine.scriptableObject);
    // The empty namespace keeps this class apart from the engine's own Transform, so the two share
    // only the short name.
    c.transformScript = tollan::ClassBuilder(c.image, "", "Transform").Parent(engine.monoBehaviour);
    // Abstract and sealed together are how a static class is marked in metadata: it can be neither
    // instantiated nor derived from.
    c.tagCalls = tollan::ClassBuilder(c.image, "", "TagCalls").Flags(tollan::kClassAbstract | tollan::kClassSealed);
    tollan::MethodBuilder(c.tagCalls, "TagIndex").Invoker(&TagIndex);
}
} // namespace

const ObjectsScriptClasses& GetObjectsScriptClasses()
{
    // Every fixture set-up and every Classes() call comes through here, so the guard keeps the
    // image and its classes from being registered a second time.
    static std::once_flag once;
    std::call_once(once, &RegisterObjectsScripts);
    return gClasses;
}

// The image is registered before the manager is created, since the manager is given
// "ObjectsScripts.dll" by name. The log is cleared last, so that a test counts only entries made
// after set-up.
void ScriptedObjectsFixture::SetUp()
{
    ScriptingFixture::SetUp();
    GetObjectsScriptClasses();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();

    manager = ScriptingTests::CreateTestMonoManager({"QuarnEngine.dll", "TestScripts.dll", "ObjectsScripts.dll"});
    ASSERT_NE(manager, nullptr);
    ScriptingTests::ClearLoggedEntries();
}

// The manager is null when set-up stopped early, because the test framework still runs this after
// a fatal failure there. It is deleted before the base fixture shuts down.
void ScriptedObjectsFixture::TearDown()
{
    if (manager != nullptr)
        Object::DeleteObject(manager);
    ScriptingFixture::TearDown();
}

// The Transform is added before any script, which is why tests find it at index 0. If adding it
// fails, the test is marked failed but the object is still returned.
GameObject* ScriptedObjectsFixture::NewGameObject(const char* name, bool withTransform)
{
    auto* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    go->Activate();
    if (withTransform)
    {
        std::string error;
        EXPECT_NE(AddComponent(go, 4, nullptr, &error), nullptr) << error;
    }
    return go;
}

// A refusal is reported with its error text but does not stop the test: the cast of a null
// component yields null, so callers that go on to use the result assert on it first.
MonoBehaviour* ScriptedObjectsFixture::AddScript(GameObject* go, ScriptingClassPtr klass)
{
    std::string error;
    Component* added = AddComponent(go, MonoBehaviour::kClassID, klass, &error);
    EXPECT_NE(added, nullptr) << error;
    return dynamic_cast<MonoBehaviour*>(added);
}

std::vector<ClassIDType> ScriptedObjectsFixture::ClassIDs(const GameObject& go)
{
    std::vector<ClassIDType> ids;
    for (const Quarn::ComponentPair& entry : go.GetComponentList())
        ids.push_back(entry.classID);
    return ids;
}

// Native components contribute an empty string and are not skipped, so an index here refers to the
// same component as in ClassIDs. A Transform followed by one script gives two entries, the first
// empty.
std::vector<std::string> ScriptedObjectsFixture::ScriptNames(const GameObject& go)
{
    std::vector<std::string> names;
    for (const Quarn::ComponentPair& entry : go.GetComponentList())
    {
        const MonoBehaviour* behaviour = dynamic_cast<const MonoBehaviour*>(entry.component);
        names.push_back(behaviour != nullptr ? behaviour->GetScriptClassName() : std::string());
    }
    return names;
}
} // namespace ScriptedObjectsTests
