// Hierarchy queries over script components: the component of a native class or of a script's class (its
// subclasses included), and the description of a script component by the class it runs.
#include <string>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"

namespace ScriptedObjectsTests
{
namespace
{
using ScriptComponentQueries = ScriptedObjectsFixture;
} // namespace

// The game object holds its Transform, then the Spinner component, then the ExclusiveChild one.
// Each case runs one query on that same object and compares pointers, so finding the wrong one of
// the two script components fails as surely as finding none.
TEST_F(ScriptComponentQueries, ScriptComponentsAreFoundByTheScriptsClassOrASubclass)
{
    GameObject* go = NewGameObject("go");
    MonoBehaviour* spinner = AddScript(go, Image().spinner);
    MonoBehaviour* child = AddScript(go, Image().exclusiveChild);
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(child, nullptr);
    MonoScript* spinnerScript = CreateMonoScriptForClass(Image().spinner);
    MonoScript* exclusiveScript = CreateMonoScriptForClass(Image().exclusiveBehaviour);
    MonoScript* childScript = CreateMonoScriptForClass(Image().exclusiveChild);
    // No component of this test runs Lever. Its script therefore gives the miss among the script
    // components, and in the native class case it shows that an unrelated script does not spoil
    // the match.
    MonoScript* leverScript = CreateMonoScriptForClass(Classes().lever);
    // A script whose class is gone: renamed and rebound, it names no class any more.
    MonoScript* missing = CreateMonoScriptForClass(Image().spinner);
    // Renaming alone is not relied on to drop the class: the rebind looks it up under the new
    // name. The assertion after it matters, because a script still bound to Spinner would find the
    // spinner component and the "without class" case would test something else.
    missing->SetClassName("NoSuchScript", "");
    missing->RebindClass();
    ASSERT_EQ(missing->GetClass(), nullptr);

    // For class 114 the script decides: with a null or classless script the answer is null
    // although two script components are present. For class 8 both script components qualify, and
    // the one added first is expected.
    const struct
    {
        const char* what;
        ClassIDType classID;
        const MonoScript* script;
        const Component* expected;
    } cases[] = {
        {"the script's own class", 114, spinnerScript, spinner},
        {"a subclass of the script's class", 114, exclusiveScript, child},
        {"the subclass itself", 114, childScript, child},
        {"no component of the class", 114, leverScript, nullptr},
        {"a script without class", 114, missing, nullptr},
        {"no script", 114, nullptr, nullptr},
        // Other classes go by derivation; the script plays no part.
        {"a native class", 4, leverScript, &go->GetComponentAtIndex(0)},
        {"a base of the script components", 8, nullptr, spinner},
        {"a class not present", 20, spinnerScript, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Quarn::FindComponentOfTypeOrScript(*go, c.classID, c.script), c.expected);
    }
}

// The description is the game object's name followed by the class in parentheses. A namespace is
// joined with a dot, as in "Puzzle.Lever", while Spinner, which has none, gets no leading dot.
TEST_F(ScriptComponentQueries, AScriptComponentIsDescribedByTheFullNameOfItsClass)
{
    GameObject* go = NewGameObject("Hero");
    MonoBehaviour* lever = AddScript(go, Classes().lever);
    MonoBehaviour* spinner = AddScript(go, Image().spinner);
    // Adding class 114 with a null scripting class succeeds and leaves a script component that
    // runs nothing, hence the empty parentheses expected below.
    Component* bare = AddComponent(go, 114, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Quarn::GetObjectDescription(lever), "Hero (Puzzle.Lever)");
    EXPECT_EQ(Quarn::GetObjectDescription(spinner), "Hero (Spinner)");
    EXPECT_EQ(Quarn::GetObjectDescription(bare), "Hero ()");
    EXPECT_EQ(Quarn::GetObjectDescription(&go->GetComponentAtIndex(0)), "Hero (QuarnEngine.Transform)");
}

TEST_F(ScriptComponentQueries, TheObjectModelIsToldOfScriptInstancesAndScriptNames)
{
    GameObject* go = NewGameObject("Hero");
    MonoBehaviour* spinner = AddScript(go, Image().spinner);
    ASSERT_NE(spinner, nullptr);
    ScriptingServices& services = GetScriptingServices();
    // Both are filled by the range query and are read only after it has returned true.
    const void* begin = nullptr;
    int32_t size = 0;
    // A script component without a class has no managed instance, so no range; native objects never have one.
    Component* bare = AddComponent(go, MonoBehaviour::kClassID, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(services.GetBehaviourScriptInstanceRange(*bare, begin, size));
    EXPECT_FALSE(services.GetBehaviourScriptInstanceRange(go->GetComponentAtIndex(0), begin, size));

    // The instance is made and attached by hand so that the test knows its address: the range must
    // begin at the object itself and span the instance size of its class.
    ScriptingObjectPtr instance = NewScriptingObject(Image().spinner);
    ASSERT_NE(instance, nullptr);
    spinner->SetScriptingWrapper(instance);
    ASSERT_TRUE(services.GetBehaviourScriptInstanceRange(*spinner, begin, size));
    EXPECT_EQ(begin, static_cast<const void*>(instance));
    EXPECT_EQ(size, GetScriptingClassInstanceSize(Image().spinner));
    spinner->SetScriptingWrapper(nullptr);

    MonoScript* lever = CreateMonoScriptForClass(Classes().lever);
    EXPECT_EQ(services.GetScriptFullClassName(*lever), "Puzzle.Lever");
    // A game object is no script, and the service answers with an empty name instead of failing.
    EXPECT_EQ(services.GetScriptFullClassName(*go), "");
}
} // namespace ScriptedObjectsTests
