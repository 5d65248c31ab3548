// The native side of script game-object creation and typed AddComponent (script classes with and without a
// script, engine types, types that are none and refusals).

#include <vector>

#include "Runtime/Objects/Tests/AddComponentTestSupport.h"
#include "Runtime/Scripting/Core/GameObjectScriptEntries.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace AddComponentTests
{
namespace
{
using GameObjectScriptEntriesTest = AddComponentFixture;
}

TEST_F(GameObjectScriptEntriesTest, ScriptCreatedGameObjectsHaveOneTransform)
{
    // A null name and an empty one are different cases: null gives the default "New Game Object",
    // while "" is kept as the name.
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {{nullptr, "New Game Object"}, {"Player", "Player"}, {"", ""}};
    for (const Case& c : cases)
    {
        // The expected name labels the case because the name itself is null in the first one.
        SCOPED_TRACE(c.expected);
        GameObject* go = CreateGameObjectForScript(c.name);
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), c.expected);
        EXPECT_TRUE(go->IsActive());
        // This has to stop the test on a mismatch, because the next lines index component 0.
        ASSERT_EQ(go->GetComponentCount(), 1);
        // The engine type test below gets the same class ID, 4, when it adds the transform type.
        EXPECT_EQ(go->GetComponentClassIDAtIndex(0), 4);
        EXPECT_EQ(go->GetComponentAtIndex(0).GetGameObjectPtr(), go);
    }
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(GameObjectScriptEntriesTest, AnInvalidTypeIsAWarningAndAddsNothing)
{
    GameObject* go = CreateGameObjectForScript("target");
    // The null stands for a type object that names no class. The game object already has its
    // transform, so the count of 1 at the end means that nothing was added.
    EXPECT_EQ(AddComponentWithScriptType(*go, nullptr), nullptr);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text, "AddComponent asking for invalid type");
    EXPECT_EQ(LoggedMessages()[0].mode, kLogModeScriptingWarning);
    EXPECT_EQ(go->GetComponentCount(), 1);
}

} // namespace AddComponentTests

namespace ScriptedObjectsTests
{
namespace
{
using AddComponentWithType = ScriptedObjectsFixture;

// AddComponentWithScriptType takes the managed type object and not the class, so the tests convert
// each class here first.
ScriptingObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return GetScriptingTypeObject(klass);
}
} // namespace

TEST_F(AddComponentWithType, AScriptClassWithoutAScriptGetsOneBeforeItsComponent)
{
    GameObject* go = NewGameObject("target");
    // The class must have no script yet; otherwise the lookup after the call would succeed without
    // showing that the call made one.
    ASSERT_EQ(manager->FindScriptForClass(Image().spinner), nullptr);

    AddComponentWithScriptType(*go, TypeOf(Image().spinner));
    MonoScript* script = manager->FindScriptForClass(Image().spinner);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetClass(), Image().spinner);
    // Index 0 holds the component that NewGameObject gives by default, so the new behaviour is at
    // index 1 and the count goes from 1 to 2.
    ASSERT_EQ(go->GetComponentCount(), 2);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&go->GetComponentAtIndex(1));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetScript(), script);
    EXPECT_EQ(behaviour->GetScriptClass(), Image().spinner);

    // The next component of the class reuses the script.
    AddComponentWithScriptType(*go, TypeOf(Image().spinner));
    ASSERT_EQ(go->GetComponentCount(), 3);
    // The reference form of dynamic_cast throws on a component of another type, where the pointer
    // form above gives null for the assertion to catch.
    EXPECT_EQ(dynamic_cast<MonoBehaviour&>(go->GetComponentAtIndex(2)).GetScript(), script);
    // Two components of the class share one script, and the manager holds no other.
    EXPECT_EQ(manager->GetScripts().size(), 1u);
    EXPECT_TRUE(ScriptingTests::LoggedEntries().empty());
}

TEST_F(AddComponentWithType, AnEngineTypeAddsItsNativeClassAndAnswersItsWrapper)
{
    // With false the game object starts without components. It has to, because a second transform
    // is refused, as the refusal test below shows; the added one therefore lands at index 0.
    GameObject* go = NewGameObject("target", false);
    ScriptingObjectPtr wrapper = AddComponentWithScriptType(*go, TypeOf(Image().transform));
    ASSERT_EQ(go->GetComponentCount(), 1);
    Component& transform = go->GetComponentAtIndex(0);
    EXPECT_EQ(transform.GetDynamicClassID(), 4);
    ASSERT_NE(wrapper, nullptr);
    // The returned wrapper must lead back to the very component that was added, not merely to one
    // of the same class.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), &transform);
    EXPECT_EQ(GetScriptingObjectClass(wrapper), Image().transform);
    EXPECT_TRUE(ScriptingTests::LoggedEntries().empty());
}

// PathFollower and Vector2 are both real managed classes, so their type objects are valid, unlike
// the null type tested above. The call fails later, when it looks for a native class, and the
// warning quotes the class name.
TEST_F(AddComponentWithType, ATypeNoNativeClassIsNamedAfterIsAWarning)
{
    const struct
    {
        ScriptingClassPtr klass;
        const char* message;
    } cases[] = {
        {Classes().pathFollower, "AddComponent asking for \"PathFollower\" which is not a Quarn engine type."},
        {Image().vector2, "AddComponent asking for \"Vector2\" which is not a Quarn engine type."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Clearing inside the loop lets each case expect exactly one entry, whatever the case
        // before it logged.
        ScriptingTests::ClearLoggedEntries();
        GameObject* go = NewGameObject("target");
        EXPECT_EQ(AddComponentWithScriptType(*go, TypeOf(c.klass)), nullptr);
        // The default component is still the only one.
        EXPECT_EQ(go->GetComponentCount(), 1);
        const std::vector<ScriptingTests::LoggedEntry> logged = ScriptingTests::LoggedEntries();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].message, c.message);
        EXPECT_EQ(logged[0].mode, kLogModeScriptingWarning);
    }
}

// These types get further than those of the warning test: a native class or script class is found,
// but the game object can't take it. Such refusals are logged in mode kLogModeLog instead of as
// scripting warnings, and they carry the instance ID of the game object.
TEST_F(AddComponentWithType, ARefusalIsLoggedWithTheGameObjectAsContext)
{
    const struct
    {
        ScriptingClassPtr klass;
        const char* message;
    } cases[] = {
        {Image().transform,
         "Can't add component 'Transform' to target because such a component is already added to the game object!"},
        {Image().gameObject, "Can't add component because 'GameObject' is not derived from Component."},
        {Image().exclusiveBehaviour,
         "Can't add 'ExclusiveBehaviour' to target because a 'ExclusiveBehaviour' is already added to the game "
         "object!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        GameObject* go = NewGameObject("target");
        // Every case starts with an ExclusiveBehaviour in place, so the third case asks for a
        // second one and is refused. It also raises the starting count to 2, the default transform
        // and this behaviour, which is the count expected after the refusal.
        AddScript(go, Image().exclusiveBehaviour);
        // The log is cleared only after the setup, so the single entry checked below can come from
        // the refused call alone.
        ScriptingTests::ClearLoggedEntries();
        EXPECT_EQ(AddComponentWithScriptType(*go, TypeOf(c.klass)), nullptr);
        EXPECT_EQ(go->GetComponentCount(), 2);
        const std::vector<ScriptingTests::LoggedEntry> logged = ScriptingTests::LoggedEntries();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].message, c.message);
        EXPECT_EQ(logged[0].mode, kLogModeLog);
        EXPECT_EQ(logged[0].instanceID, go->GetInstanceID());
    }
}
} // namespace ScriptedObjectsTests
