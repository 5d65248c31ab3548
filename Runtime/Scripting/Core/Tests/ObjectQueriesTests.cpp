// Scriptable objects made from scripts, live objects found by managed type in both modes, the native class
// of a managed class, and Destroy without delay stopping the behaviours it reaches.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ObjectQueries.h"
#include "Runtime/Scripting/Core/ScriptableObjects.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingDestroy.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace ScriptedObjectsTests
{
namespace
{
using ObjectQueries = ScriptedObjectsFixture;

std::vector<Object*> NativesOf(ScriptingArrayPtr array)
{
    std::vector<Object*> natives;
    for (int32_t i = 0; i < GetScriptingArrayLength(array); ++i)
        natives.push_back(GetCachedPtrFromScriptingWrapper(GetScriptingArrayObjectElement(array, i)));
    return natives;
}
} // namespace

TEST_F(ObjectQueries, SceneModeSkipsAssetsInactiveAndHiddenObjectsWhileTheOtherModeKeepsAllButHidden)
{
    GameObject* active = NewGameObject("active");
    GameObject* inactive = NewGameObject("inactive");
    inactive->Deactivate(0);
    GameObject* asset = NewGameObject("asset");
    GameObject* hidden = NewGameObject("hidden");
    Object* activeTransform = active->FindTransform();
    Object* inactiveTransform = inactive->FindTransform();
    Object* assetTransform = asset->FindTransform();
    Object::SetIsPersistent(assetTransform, true);
    hidden->FindTransform()->SetHideFlags(4);
    MonoBehaviour* inactiveScript = AddScript(inactive, Image().spinner);
    MonoBehaviour* activeScript = AddScript(active, Image().spinner);
    ScriptingObjectPtr settings = CreateScriptableObjectFromClass(Classes().gameSettings, true);
    ASSERT_NE(settings, nullptr);
    Object* settingsObject = GetCachedPtrFromScriptingWrapper(settings);

    struct Case
    {
        ScriptingClassPtr klass;
        int32_t mode;
        std::vector<Object*> expected;
    };
    const Case cases[] = {
        {Image().transform, kFindSceneObjects, {activeTransform}},
        {Image().transform, kFindObjectsIncludingAssets, {activeTransform, inactiveTransform, assetTransform}},
        {Image().spinner, kFindSceneObjects, {activeScript}},
        {Image().spinner, kFindObjectsIncludingAssets, {inactiveScript, activeScript}},
        // A scriptable object has no game object and is a scene object all the same.
        {Image().scriptableObject, kFindSceneObjects, {settingsObject}},
        {Classes().gameSettings, kFindObjectsIncludingAssets, {settingsObject}},
        {Classes().lever, kFindSceneObjects, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(GetScriptingClassName(c.klass)) + " mode " + std::to_string(c.mode));
        ScriptingArrayPtr found = FindAllObjectsOfType(GetScriptingTypeObject(c.klass), c.mode);
        ASSERT_NE(found, nullptr);
        std::vector<Object*> expected = c.expected;
        std::sort(expected.begin(), expected.end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        EXPECT_EQ(NativesOf(found), expected);
    }
    Object::SetIsPersistent(assetTransform, false);
}

TEST_F(ObjectQueries, UnsuitableTypesAreRefusedWithTheirMessage)
{
    EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindSceneObjects), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged("FindAllObjectsOfType: Invalid Type", 1), 1);
    EXPECT_EQ(FindAllObjectsOfType(GetScriptingTypeObject(Image().testCalls), kFindSceneObjects), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is TestCalls.", 1),
              1);
}

TEST_F(ObjectQueries, ManagedClassesMapToTheNativeClassOfTheirKind)
{
    const struct
    {
        const char* what;
        ScriptingClassPtr klass;
        ClassIDType expected;
    } cases[] = {
        {"an engine class", Image().transform, 4},
        {"the root engine class", Image().object, 0},
        {"a script", Image().spinner, 114},
        {"a script named like a native class", Classes().transformScript, 114},
        {"the scriptable-object class", Image().scriptableObject, 114},
        {"a scriptable object", Classes().gameSettings, 114},
        {"an engine class without a native one", Classes().pathFollower, 2},
        {"a class outside the engine's objects", Image().testCalls, -1},
        {"no class", nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeClassIDForScriptingClass(c.klass), c.expected) << c.what;
}

TEST_F(ObjectQueries, ScriptableObjectsAreMadeByClassByNameAndForAConstructedObject)
{
    ScriptingObjectPtr byClass = CreateScriptableObjectFromClass(Classes().gameSettings, true);
    ASSERT_NE(byClass, nullptr);
    auto* native = dynamic_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(byClass));
    ASSERT_NE(native, nullptr);
    EXPECT_NE(native->GetInstanceID(), 0);
    EXPECT_EQ(native->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(native->GetClass(), Classes().gameSettings);
    EXPECT_EQ(CreateScriptableObjectFromClass(nullptr, true), nullptr);

    ASSERT_NE(CreateMonoScriptForClass(Classes().gameSettings), nullptr);
    ASSERT_NE(CreateMonoScriptForClass(Classes().lever), nullptr);
    ScriptingObjectPtr byName = CreateScriptableObjectByName("Puzzle.GameSettings");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(byName), Classes().gameSettings);
    const struct
    {
        const char* name;
        const char* error;
    } refused[] = {
        {"Puzzle.Missing", "Instance of Puzzle.Missing couldn't be created because there is no script with that name."},
        {"Puzzle.Lever",
         "Instance of Puzzle.Lever couldn't be created. The the script class needs to derive from ScriptableObject."},
    };
    for (const auto& r : refused)
    {
        EXPECT_EQ(CreateScriptableObjectByName(r.name), nullptr) << r.name;
        EXPECT_EQ(ScriptingTests::CountLogged(r.error, 1), 1) << r.name;
    }
    EXPECT_EQ(CreateScriptableObjectByName(nullptr), nullptr);

    // Constructed with `new`: warned about once, then bound to a native object with an instance ID.
    ScriptingObjectPtr constructed = NewScriptingObject(Classes().gameSettings);
    ASSERT_NE(constructed, nullptr);
    CreateScriptableObjectForManaged(constructed);
    CreateScriptableObjectForManaged(constructed);
    const char* warning =
        "Puzzle.GameSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new GameSettings.";
    EXPECT_EQ(ScriptingTests::CountLogged(warning, 512), 1);
    EXPECT_NE(GetInstanceIDFromScriptingWrapper(constructed), 0);
    auto* adopted = dynamic_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(constructed));
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->GetInstance(), constructed);
    EXPECT_EQ(Object::IDToPointer(GetInstanceIDFromScriptingWrapper(constructed)), adopted);
}

TEST_F(ObjectQueries, DestroyWithoutDelayStopsTheBehavioursOfTheObjectAndItsChildrenOnly)
{
    GameObject* root = NewGameObject("root");
    GameObject* child = NewGameObject("child");
    GameObject* grandchild = NewGameObject("grandchild");
    static_cast<Quarn::Transform*>(child->FindTransform())
        ->SetParent(static_cast<Quarn::Transform*>(root->FindTransform()));
    static_cast<Quarn::Transform*>(grandchild->FindTransform())
        ->SetParent(static_cast<Quarn::Transform*>(child->FindTransform()));
    MonoBehaviour* rootScript = AddScript(root, Image().spinner);
    MonoBehaviour* childScript = AddScript(child, Image().spinner);
    MonoBehaviour* grandchildScript = AddScript(grandchild, Image().spinner);
    GameObject* other = NewGameObject("other");
    MonoBehaviour* delayedScript = AddScript(other, Image().spinner);
    MonoBehaviour* lone = AddScript(other, Image().spinner);

    ScriptingDestroyObject(root->GetInstanceID(), 0.0f);
    ScriptingDestroyObject(other->GetInstanceID(), 5.0f);
    ScriptingDestroyObject(lone->GetInstanceID(), -1.0f);
    ScriptingDestroyObject(0, 0.0f);
    EXPECT_FALSE(rootScript->GetEnabled());
    EXPECT_FALSE(childScript->GetEnabled());
    EXPECT_TRUE(grandchildScript->GetEnabled());
    // A delay leaves everything running until then; a behaviour destroyed at once is disabled itself.
    EXPECT_TRUE(delayedScript->GetEnabled());
    EXPECT_FALSE(lone->GetEnabled());
}
} // namespace ScriptedObjectsTests
