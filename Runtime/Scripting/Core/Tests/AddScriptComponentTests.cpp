// Adding script components: single inclusion and required components declared by the script classes'
// attributes (asked of the managed attribute helper), the compile status of their scripts, and which
// managed class a component counts as.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptComponentRules.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace ScriptedObjectsTests
{
namespace
{
using AddScriptComponent = ScriptedObjectsFixture;
using IDs = std::vector<ClassIDType>;
using Names = std::vector<std::string>;
using Entries = std::vector<std::pair<ClassIDType, ScriptingClassPtr>>;

// Reduces the list to ordered pairs that compare directly with a braced literal. Engine components
// carry a null script class, as in {4, nullptr}.
Entries EntriesOf(const ComponentAddList& list)
{
    Entries entries;
    for (const ComponentAddEntry& entry : list)
        entries.emplace_back(entry.classID, entry.scriptClass);
    return entries;
}
} // namespace

// Adds two scripts in turn to a fresh object and checks the outcome of the second. ExclusiveChild
// inherits the mark of ExclusiveBehaviour, so any pairing of those two is refused in either order,
// while the unmarked Spinner goes with everything, itself included.
TEST_F(AddScriptComponent, SingleInclusionRefusesASecondScriptBelowTheMarkedClass)
{
    const struct
    {
        ScriptingClassPtr present;
        ScriptingClassPtr added;
        // Doubles as the expected outcome: the checks below derive the returned pointer and the
        // component count from whether it is empty.
        std::string message; // "" when the script is added
    } cases[] = {
        {Image().exclusiveBehaviour, Image().exclusiveBehaviour,
         "Can't add 'ExclusiveBehaviour' to go because a 'ExclusiveBehaviour' is already added to the game object!"},
        // The script found is the marked class itself: the short form, also when a derived script is added.
        {Image().exclusiveBehaviour, Image().exclusiveChild,
         "Can't add 'ExclusiveChild' to go because a 'ExclusiveBehaviour' is already added to the game object!"},
        // The script found derives from the marked class: the long form names the marked class.
        {Image().exclusiveChild, Image().exclusiveBehaviour,
         "Can't add 'ExclusiveBehaviour' to go because a 'ExclusiveChild' is already added to the game object!\n"
         "A GameObject can only contain one 'ExclusiveBehaviour' component."},
        {Image().exclusiveChild, Image().exclusiveChild,
         "Can't add 'ExclusiveChild' to go because a 'ExclusiveChild' is already added to the game object!\n"
         "A GameObject can only contain one 'ExclusiveBehaviour' component."},
        {Image().spinner, Image().exclusiveBehaviour, ""},
        {Image().exclusiveBehaviour, Image().spinner, ""},
        {Image().spinner, Image().spinner, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(GetScriptingClassName(c.present)) + " then " + GetScriptingClassName(c.added));
        // A new object for each case, so that scripts of an earlier pair cannot cause a refusal.
        GameObject* go = NewGameObject("go");
        AddScript(go, c.present);
        std::string error;
        Component* added = AddComponent(go, MonoBehaviour::kClassID, c.added, &error);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(added != nullptr, c.message.empty());
        // The object starts with its transform and the present script makes two; an accepted
        // second script makes three, a refused one leaves two.
        EXPECT_EQ(go->GetComponentCount(), c.message.empty() ? 3 : 2);
    }
}

// Checks the collecting step alone, before anything is added to the object.
TEST_F(AddScriptComponent, RequiredScriptsAndEngineClassesComeFirstDepthFirst)
{
    // DependentBehaviour requires the script Spinner, then the engine's Transform.
    CreateMonoScriptForClass(Image().spinner);
    // Made without a transform (false), so the Transform requirement is still open and has to show
    // up in the lists.
    GameObject* go = NewGameObject("go", false);
    ComponentAddList toAdd(kMemTempAlloc);
    ComponentAddList pending(kMemTempAlloc);
    std::string error;
    ASSERT_TRUE(CollectComponentsToAdd(go, 114, Image().dependentBehaviour, toAdd, pending, &error)) << error;
    // A component is listed after everything it requires, and requirements keep their declared
    // order: Spinner, Transform (4), then DependentBehaviour itself.
    EXPECT_EQ(EntriesOf(toAdd), (Entries{{114, Image().spinner}, {4, nullptr}, {114, Image().dependentBehaviour}}));
    // The pending list holds the same three in the order they were reached, so the requested class
    // comes first here and last above.
    EXPECT_EQ(EntriesOf(pending), (Entries{{114, Image().dependentBehaviour}, {114, Image().spinner}, {4, nullptr}}));
    EXPECT_EQ(error, "");
}

// Adds DependentBehaviour to objects that already meet none, some or all of its requirements, and
// compares the whole resulting component list. The first four cases end with three components
// each, which shows that a requirement already met is not added twice.
TEST_F(AddScriptComponent, RequirementsAlreadyMetOrWithoutAScriptAreNotAdded)
{
    const struct
    {
        const char* what;
        bool spinnerHasScript;
        IDs present;
        bool spinnerPresent;
        // Runs parallel to expectedScripts, in component order; an engine component has the script
        // name "". The transform is expected at index 0 even with nothing present, although the
        // collected list names Spinner before it.
        IDs expectedIDs;
        Names expectedScripts;
    } cases[] = {
        {"nothing present", true, {}, false, {4, 114, 114}, {"", "Spinner", "DependentBehaviour"}},
        {"a transform present", true, {4}, false, {4, 114, 114}, {"", "Spinner", "DependentBehaviour"}},
        {"both present", true, {4}, true, {4, 114, 114}, {"", "Spinner", "DependentBehaviour"}},
        // A rect transform is a Transform to the managed class test.
        {"a rect transform present", true, {224}, false, {224, 114, 114}, {"", "Spinner", "DependentBehaviour"}},
        // A required script class without a script cannot be added and is passed over.
        {"Spinner without a script", false, {4}, false, {4, 114}, {"", "DependentBehaviour"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MonoScript* script = c.spinnerHasScript ? CreateMonoScriptForClass(Image().spinner) : nullptr;
        GameObject* go = NewGameObject("go", false);
        // Puts the engine components on first, so a listed 4 or 224 takes index 0 before any
        // script is added.
        for (ClassIDType classID : c.present)
            ASSERT_NE(AddComponent(go, classID, nullptr, nullptr), nullptr);
        if (c.spinnerPresent)
            AddScript(go, Image().spinner);

        std::string error;
        Component* added = AddComponent(go, 114, Image().dependentBehaviour, &error);
        ASSERT_NE(added, nullptr) << error;
        EXPECT_EQ(error, "");
        // The call returns the requested component and not one of its requirements; being added
        // after them, it is the last on the object.
        EXPECT_EQ(added, &go->GetComponentAtIndex(go->GetComponentCount() - 1));
        EXPECT_EQ(ClassIDs(*go), c.expectedIDs);
        EXPECT_EQ(ScriptNames(*go), c.expectedScripts);
        // The last case needs Spinner to have no script at all, so the script made for a case must
        // be gone before the next one starts.
        if (script != nullptr)
            Object::DeleteObject(script);
    }
}

// Each refusal must give its own message, return null and leave the object as it was.
TEST_F(AddScriptComponent, AScriptThatCannotRunIsRefusedWithItsReason)
{
    // The messages name the script asset, which need not be named like its class.
    const struct
    {
        ScriptingClassPtr klass;
        const char* scriptName;
        const char* message;
    } cases[] = {
        {Image().genericBehaviour, "Wobbly", "Can't add script behaviour Wobbly. Generic MonoBehaviours are not supported!"},
        {Image().brokenConstruction, "Broken",
         "Can't add script behaviour Broken. The script needs to derive from MonoBehaviour!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scriptName);
        MonoScript* script = CreateMonoScriptForClass(c.klass);
        ASSERT_NE(script, nullptr);
        // Renamed after creation, so an expected message can only match if it takes the name from
        // the script asset and not from the class.
        script->SetName(c.scriptName);
        GameObject* go = NewGameObject("go");
        std::string error;
        EXPECT_EQ(AddComponent(go, 114, c.klass, &error), nullptr);
        EXPECT_EQ(error, c.message);
        // Only the transform the object was made with remains.
        EXPECT_EQ(go->GetComponentCount(), 1);
    }
}

// Checks that the class test follows the bases of a component's class: ExclusiveChild passes as
// itself, ExclusiveBehaviour, MonoBehaviour and Component, but not as the unrelated Spinner or
// Transform. The transform passes as Component but not as MonoBehaviour, and a null class matches
// nothing.
TEST_F(AddScriptComponent, ComponentsCountAsTheirScriptOrEngineClassAndItsBases)
{
    GameObject* go = NewGameObject("go");
    Component& transform = go->GetComponentAtIndex(0);
    MonoBehaviour* child = AddScript(go, Image().exclusiveChild);
    ASSERT_NE(child, nullptr);
    // The table mixes a script component, judged by its script class, with an engine component,
    // judged by the managed class that stands for its engine class.
    const struct
    {
        const Component* component;
        ScriptingClassPtr klass;
        bool expected;
    } cases[] = {
        {child, Image().exclusiveChild, true},
        {child, Image().exclusiveBehaviour, true},
        {child, Image().monoBehaviour, true},
        {child, Image().component, true},
        {child, Image().spinner, false},
        {child, Image().transform, false},
        {child, nullptr, false},
        {&transform, Image().transform, true},
        {&transform, Image().component, true},
        {&transform, Image().monoBehaviour, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(Object::GetClassName(c.component)) + " as " + GetScriptingClassName(c.klass));
        EXPECT_EQ(IsComponentOfScriptClass(*c.component, c.klass), c.expected);
    }
    // A script component bound to no class counts as nothing.
    Component* bare = AddComponent(go, 114, nullptr, nullptr);
    // Class ID 114 with a null script class is accepted, unlike a script that cannot run, so an
    // unbound component can exist on an object and the class test has to cope with it.
    ASSERT_NE(bare, nullptr);
    // Having the class ID of script components is not enough: without a bound class even
    // MonoBehaviour does not match.
    EXPECT_FALSE(IsComponentOfScriptClass(*bare, Image().monoBehaviour));
}
} // namespace ScriptedObjectsTests
