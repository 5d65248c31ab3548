// The binding tests' fixture.
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"

#include <string>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Audio/Core/Scripting/AudioBindings.h"
#include "Runtime/Particles/Scripting/ParticleBindings.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DBindings.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

namespace BindingTests
{
// Builds the runtime state that the binding tests share, takes it down again, and gives them
// helpers for making small hierarchies. SetUp works from the bottom up: the scripting base, class
// initialisation, the message table, the script manager, the tag manager, then the registrations
// of the bindings. TearDown empties the tag slot and deletes both managers before the base fixture
// ends. NewGameObject and AddScript make native objects, and Twin and Twins turn them into the
// managed references that tests compare.
void BindingsFixture::SetUp()
{
    ScriptingFixture::SetUp();
    GetBindingsTestsClasses();
    // The active game-object lists, and the rect transforms' change handler in the message table.
    Object::CallClassInitializeCallbacks();
    // RectTransform's class initialisation enters its handler in the table, so it has to run
    // between the table's creation and the end of registration.
    CreateMessageHandlerTable();
    Quarn::UI::RectTransform::InitializeClass();
    FinishMessageHandlerRegistration();

    manager = ScriptingTests::CreateTestMonoManager({"QuarnEngine.dll", "TestScripts.dll", "BindingsTests.dll"});
    ASSERT_NE(manager, nullptr);

    tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(tags, nullptr);
    tags->Reset();
    tags->RegisterDefaultTag(kLeverTag, "Lever");
    SetManagerInSlot(kTagManagerSlot, tags);

    RegisterCoreBindings();
    // The modules' own bindings, as their registration enters them in a program with the modules.
    RegisterPhysics2DBindings();
    RegisterAudioBindings();
    RegisterParticleBindings();
    // Drops what the set-up itself logged, so that a test counting log entries sees only its own.
    ScriptingTests::ClearLoggedEntries();
}

void BindingsFixture::TearDown()
{
    // The slot is emptied before the tag manager is deleted; otherwise it would keep a dangling
    // pointer.
    SetManagerInSlot(kTagManagerSlot, nullptr);
    // A failed ASSERT in SetUp returns from it early, yet gtest still runs TearDown, so either
    // pointer may be null here.
    if (tags != nullptr)
        Object::DeleteObject(tags);
    if (manager != nullptr)
        Object::DeleteObject(manager);
    ScriptingFixture::TearDown();
}

GameObject* BindingsFixture::NewGameObject(const char* name, GameObject* parent, ClassIDType transformClass)
{
    auto* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    go->Activate();
    std::string error;
    // The gtest ASSERT macros need a void function, so a refusal is recorded with EXPECT and the
    // helper goes on. The transform has to be attached before the parenting below, which
    // dereferences it.
    EXPECT_NE(AddComponent(go, transformClass, nullptr, &error), nullptr) << error;
    if (parent != nullptr)
        TransformOf(go).SetParent(&TransformOf(parent), Quarn::kLocalPositionStays);
    return go;
}

MonoBehaviour* BindingsFixture::AddScript(GameObject* go, ScriptingClassPtr klass)
{
    std::string error;
    Component* added = AddComponent(go, MonoBehaviour::kClassID, klass, &error);
    EXPECT_NE(added, nullptr) << error;
    // A refused component passes through the cast as null, after the failure above was recorded.
    return dynamic_cast<MonoBehaviour*>(added);
}

Transform& BindingsFixture::TransformOf(const GameObject* go)
{
    return *static_cast<Transform*>(go->FindTransform());
}

ScriptingObjectPtr BindingsFixture::Twin(::Object* object)
{
    return GetOrCreateScriptingWrapper(object);
}

ScriptingObjectPtr BindingsFixture::TypeOf(ScriptingClassPtr klass)
{
    return GetScriptingTypeObject(klass);
}

ScriptingObjectPtr BindingsFixture::DestroyedGameObjectTwin()
{
    GameObject* doomed = NewGameObject("Doomed");
    // The twin has to be made while the object lives; destroying the object then clears the twin's
    // native pointer, which the check below confirms.
    ScriptingObjectPtr twin = Twin(doomed);
    DestroyGameObjectImmediate(doomed);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(twin), nullptr);
    return twin;
}

ScriptingObjectPtr BindingsFixture::DestroyedTransformTwin()
{
    GameObject* doomed = NewGameObject("Doomed");
    ScriptingObjectPtr twin = Twin(&TransformOf(doomed));
    // The transform goes with its game object, so this one call also cuts the transform's twin
    // off.
    DestroyGameObjectImmediate(doomed);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(twin), nullptr);
    return twin;
}

std::vector<ScriptingObjectPtr> BindingsFixture::Elements(ScriptingArrayPtr array)
{
    std::vector<ScriptingObjectPtr> elements;
    for (int32_t i = 0; i < GetScriptingArrayLength(array); ++i)
        elements.push_back(GetScriptingArrayObjectElement(array, i));
    return elements;
}

std::vector<ScriptingObjectPtr> BindingsFixture::Twins(const std::vector<::Object*>& objects)
{
    std::vector<ScriptingObjectPtr> twins;
    for (::Object* object : objects)
        twins.push_back(Twin(object));
    return twins;
}
} // namespace BindingTests
