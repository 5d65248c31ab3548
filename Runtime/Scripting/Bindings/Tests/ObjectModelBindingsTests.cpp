// The Object, Component and GameObject bindings, reached by their full texts: per class one table of rows,
// each row a call with the result, default or exception the managed caller sees.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingRows.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace BindingTests
{
namespace
{
// Drives the object bindings through a small scene that is built anew for each test: Hero with a
// Plain script, an active Child below it, and below that an inactive Sleeper with a Marked script.
// A test looks up its bindings by text as plain native functions and calls them on the twins, the
// managed objects of the scene's native ones. In the row tests a lambda turns an outcome into
// text, and CheckRows gets the finished array. The lambdas capture the scene and the test's locals
// by reference, so a row sees what earlier rows renamed, tagged or cloned, and moving a row can
// change its result.
class ObjectModelBindings : public BindingsFixture
{
protected:
    // The base set-up runs before its helpers are used. The scene is then built from the root
    // down, because NewGameObject takes a parent that already exists.
    void SetUp() override
    {
        BindingsFixture::SetUp();
        hero = NewGameObject("Hero");
        plain = AddScript(hero, Classes().Plain);
        child = NewGameObject("Child", hero);
        sleeper = NewGameObject("Sleeper", child);
        sleeperMarked = AddScript(sleeper, Classes().Marked);
        // Switched off after its script is attached, so the one Marked script sits on an inactive
        // game object. Searches that skip inactive objects and searches that include them differ
        // by just this script.
        sleeper->SetActive(false);
        // Rows compare these twins by identity, for example getTransform(plainTwin) ==
        // transformTwin. That relies on a native object having one managed object, whichever way
        // it is reached.
        heroTwin = Twin(hero);
        transformTwin = Twin(&TransformOf(hero));
        plainTwin = Twin(plain);
        // Non-null managed objects whose native object is gone. They take a different path from a
        // null reference, so many rows try both: reading the name raises, destroying is ignored,
        // and the text is "null".
        destroyedGameObject = DestroyedGameObjectTwin();
        destroyedTransform = DestroyedTransformTwin();
    }

    // One chain of three levels, so a recursive search from Hero for transforms finds 3, with the
    // inactive Sleeper counted.
    GameObject *hero, *child, *sleeper;
    // The scripts on Hero and on Sleeper. Tests that add more scripts do so themselves, since the
    // counts in their rows depend on them.
    MonoBehaviour *plain, *sleeperMarked;
    ScriptingObjectPtr heroTwin, transformTwin, plainTwin, destroyedGameObject, destroyedTransform;
};
} // namespace

// The pure searches come first, then the timed destructions, then the clones, and the renames
// after the rows that still expect "Hero". The rows share one clock that is moved forward by hand,
// so the timed rows also depend on their order.
TEST_F(ObjectModelBindings, ObjectRows)
{
    // The template argument is the native signature that goes with the text. The compiler cannot
    // compare the two, so a changed binding needs both edited together.
    auto clone = Binding<Self(Self)>("QuarnEngine.Object::Internal_CloneSingle(QuarnEngine.Object)");
    // The Vector3& and Quaternion& of the text arrive as pointers to the native structs.
    auto instantiate = Binding<Self(Self, const Vector3f*, const Quaternionf*)>(
        "QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(QuarnEngine.Object,QuarnEngine.Vector3&,"
        "QuarnEngine.Quaternion&)");
    auto destroyImmediate =
        Binding<void(Self, ScriptingBool)>("QuarnEngine.Object::DestroyImmediate(QuarnEngine.Object,System.Boolean)");
    auto getName = Binding<Text(Self)>("QuarnEngine.Object::get_name()");
    auto setName = Binding<void(Self, Text)>("QuarnEngine.Object::set_name(System.String)");
    auto keep = Binding<void(Self)>("QuarnEngine.Object::DontDestroyOnLoad(QuarnEngine.Object)");
    auto getHideFlags = Binding<int32_t(Self)>("QuarnEngine.Object::get_hideFlags()");
    auto setHideFlags = Binding<void(Self, int32_t)>("QuarnEngine.Object::set_hideFlags(QuarnEngine.HideFlags)");
    auto toString = Binding<Text(Self)>("QuarnEngine.Object::ToString()");
    // Takes a bare instance ID instead of an object, so it can be asked about an object that is
    // already destroyed.
    auto exists = Binding<ScriptingBool(int32_t)>("QuarnEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)");
    auto destroy = Binding<void(Self, float)>("QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)");
    // Same signature as Destroy. The row without delay goes through Destroy and the delayed one
    // through DestroyObject, so both names get a real destruction.
    auto destroyObject =
        Binding<void(Self, float)>("QuarnEngine.Object::DestroyObject(QuarnEngine.Object,System.Single)");
    // Self stands for a managed reference of whatever class; here it carries the System.Type to
    // search for.
    auto findObjects = Binding<ScriptingArrayPtr(Self)>("QuarnEngine.Object::FindObjectsOfType(System.Type)");
    auto findSceneObjects =
        Binding<ScriptingArrayPtr(Self)>("QuarnEngine.Object::FindSceneObjectsOfType(System.Type)");
    auto findWithAssets =
        Binding<ScriptingArrayPtr(Self)>("QuarnEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)");
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    // A fatal assertion inside a helper returns from that helper alone. This macro ends the test
    // too, so the lines below do not go on with null managers.
    ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
    // The clock stands at 1.0 until a row moves it: first to 3.5, later to 10.0.
    time->SetFrameTime(1.0);
    // "Element class: names of the elements' objects", or "null".
    auto listed = [](ScriptingArrayPtr array) {
        // Keeps a null array apart from an empty one, which gives the class name and a colon, such
        // as "Marked:".
        if (array == nullptr)
            return std::string("null");
        // The class is read from the array and not from its elements, so an empty result still
        // shows what type it was made for.
        std::string text =
            std::string(GetScriptingClassName(tollan::GetClassElementClass(GetScriptingObjectClass(array)))) + ":";
        for (Self element : Elements(array))
            text += " " + NameOf(element);
        return text;
    };
    // A new game object with one script; the IDs of both.
    struct Doomed
    {
        // The twin is what the destroy bindings take; the IDs next to it serve to ask about the
        // objects after they are gone.
        Self twin;
        InstanceID go, script;
    };
    // Gives a timed row an object of its own. Destroying Hero instead would take away the scene
    // that the later rows read.
    auto doomed = [&](const char* name) {
        GameObject* go = NewGameObject(name);
        return Doomed{Twin(go), go->GetInstanceID(), AddScript(go, Classes().Marked)->GetInstanceID()};
    };
    // Found by ID, so that an early destruction shows as "gone" rather than as a read of freed memory.
    auto state = [](const Doomed& d) {
        // A dynamic_cast of a null pointer gives null, so an ID without an object needs no check
        // of its own and reads as "gone".
        auto* script = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(d.script));
        // The first word is for the script and the second for the game object. "stopped alive"
        // therefore means that the script is disabled while both objects still exist.
        return std::string(script == nullptr ? "gone" : script->GetEnabled() ? "running" : "stopped") +
               (Object::IDToPointer(d.go) != nullptr ? " alive" : " gone");
    };
    GameObject* victim = NewGameObject("Victim");
    // Read while the object lives: the row asks for this ID after the destruction, when victim can
    // no longer be dereferenced.
    const InstanceID victimID = victim->GetInstanceID();
    ScriptingObjectPtr victimTwin = Twin(victim);
    // Three different coordinates, so that swapped axes would show in the row's "123".
    const Vector3f at{1.0f, 2.0f, 3.0f};
    // Of unit length, as a rotation has to be. The row reads back the position and not the
    // rotation.
    const Quaternionf turned{0.0f, 0.0f, 1.0f, 0.0f};

    // A row holds a label, a lambda and the text expected from it. Building the array does not run
    // the lambdas. A raised exception is expected as text too, so one table holds results and
    // failures alike.
    const Row rows[] = {
        // Before the clones below add more: the only Marked script sits on an inactive game object.
        {"scene objects of a type", [&] { return listed(findObjects(TypeOf(Classes().Plain))); }, "Plain: Hero"},
        {"scene objects skip inactive game objects: an empty array",
         [&] { return listed(findObjects(TypeOf(Classes().Marked))); }, "Marked:"},
        {"scene objects by the other name", [&] { return listed(findSceneObjects(TypeOf(Classes().Marked))); },
         "Marked:"},
        {"objects including assets keep inactive ones",
         [&] { return listed(findWithAssets(TypeOf(Classes().Marked))); }, "Marked: Sleeper"},
        {"destroy without delay: behaviours stop now, the object goes at the next pass",
         [&] {
             const Doomed d = doomed("Now");
             // Even without a delay the destruction waits for the delayed call manager. The state
             // is therefore taken twice, right after the call and after one pass with the clock
             // unmoved.
             destroy(d.twin, 0.0f);
             const std::string now = state(d);
             delayed->Update(kDelayedCallUpdate);
             return now + ", then " + state(d);
         },
         "stopped alive, then gone gone"},
        {"destroy after a delay: everything runs until it is due",
         [&] {
             const Doomed d = doomed("Later");
             // Called at 1.0 with a delay of 2, so it is due at 3.0. The pass at 1.0 has to leave
             // the script running, and the pass at 3.5 has to remove both objects.
             destroyObject(d.twin, 2.0f);
             delayed->Update(kDelayedCallUpdate);
             const std::string before = state(d);
             time->SetFrameTime(3.5);
             delayed->Update(kDelayedCallUpdate);
             return before + ", then " + state(d);
         },
         "running alive, then gone gone"},
        {"destroy of null or a destroyed object does nothing",
         [&] {
             destroy(nullptr, 0.0f);
             destroy(destroyedGameObject, 0.0f);
             destroyObject(nullptr, 1.0f);
             destroyObject(destroyedTransform, 1.0f);
             // The clock stood at 3.5, so a call wrongly queued with the delay of 1 would be due
             // at 4.5. Moving to 10.0 and running a pass brings such a call to light.
             time->SetFrameTime(10.0);
             delayed->Update(kDelayedCallUpdate);
             // Hero still exists, its script is still enabled, and the 0 says that the ignored
             // calls logged nothing.
             return Bool(exists(hero->GetInstanceID())) + Bool(plain->GetEnabled()) +
                    std::to_string(ScriptingTests::LoggedEntries().size());
         },
         "truetrue0"},
        {"clone of a game object", [&] { return NameOf(clone(heroTwin)); }, "Hero(Clone)"},
        // A component is cloned with its game object; the clone's twin is the copied component's.
        {"clone of a script component",
         [&] { return Str(CreateScriptingString(GetScriptingClassName(GetScriptingObjectClass(clone(plainTwin))))); },
         "Plain"},
        {"clone of a destroyed object", [&] { return NameOf(clone(destroyedGameObject)); }, kNullRaise},
        {"instantiate at a pose",
         [&] {
             // The binding returns the managed object of the copy. Name and position are read from
             // the native object behind it, and the position (1, 2, 3) is cut to whole numbers and
             // joined to "123".
             auto* copy = GetNativeOrNull<GameObject>(instantiate(heroTwin, &at, &turned));
             const Vector3f p = TransformOf(copy).GetPosition();
             return std::string(copy->GetName()) + " at " + std::to_string(int(p.x)) + std::to_string(int(p.y)) +
                    std::to_string(int(p.z));
         },
         "Hero(Clone) at 123"},
        {"instantiate of null", [&] { return NameOf(instantiate(nullptr, &at, &turned)); }, kNullRaise},
        {"destroy at once, null and destroyed ignored",
         [&] {
             // The two ignored calls come first. If one of them raised, the lambda would end there
             // and the row would show the exception instead of "false".
             destroyImmediate(nullptr, 1);
             destroyImmediate(destroyedGameObject, 1);
             destroyImmediate(victimTwin, 0);
             // Asked without a pass of the delayed call manager in between: unlike Destroy, this
             // binding has to remove the object before it returns.
             return Bool(exists(victimID));
         },
         "false"},
        {"text of a transform", [&] { return Str(toString(transformTwin)); }, "Hero (QuarnEngine.Transform)"},
        {"text of a script component", [&] { return Str(toString(plainTwin)); }, "Hero (Plain)"},
        {"name", [&] { return Str(getName(heroTwin)); }, "Hero"},
        {"name of a destroyed object", [&] { return Str(getName(destroyedGameObject)); }, kNullRaise},
        {"rename",
         [&] {
             // Hero is called "Villain" from here on, so rows that expect "Hero" in a name or a
             // text have to stay above this one.
             setName(heroTwin, CreateScriptingString("Villain"));
             return Str(getName(heroTwin));
         },
         "Villain"},
        {"rename to a null string",
         [&] {
             // A null string does not raise. It empties the name, and Hero stays nameless for the
             // rest of the table.
             setName(heroTwin, nullptr);
             return Str(getName(heroTwin));
         },
         ""},
        {"keep across loads: null and destroyed ignored",
         [&] {
             // Has to come before the next row, which puts Hero on the list and would make the 0
             // wrong.
             keep(nullptr);
             keep(destroyedGameObject);
             return std::to_string(GetRuntimeSceneManager()->GetDontDestroyOnLoadObjects().size());
         },
         "0"},
        {"keep a root across loads",
         [&] {
             keep(heroTwin);
             const auto& kept = GetRuntimeSceneManager()->GetDontDestroyOnLoadObjects();
             // The list holds instance IDs, not pointers. The test for an empty list comes before
             // kept[0], so a keep that failed would show as "0 false" instead of reading past the
             // end.
             return std::to_string(kept.size()) + " " + Bool(!kept.empty() && kept[0] == hero->GetInstanceID());
         },
         "1 true"},
        {"hide flags",
         [&] {
             setHideFlags(transformTwin, 5);
             return std::to_string(getHideFlags(transformTwin));
         },
         "5"},
        {"hide flags of null", [&] { return std::to_string(getHideFlags(nullptr)); }, kNullRaise},
        {"text of null", [&] { return Str(toString(nullptr)); }, "null"},
        {"text of a destroyed object", [&] { return Str(toString(destroyedTransform)); }, "null"},
        {"a live object exists", [&] { return Bool(exists(hero->GetInstanceID())); }, "true"},
        {"instance ID 0", [&] { return Bool(exists(0)); }, "false"},
        {"a destroyed object's ID", [&] { return Bool(exists(GetInstanceIDFromScriptingWrapper(destroyedTransform))); },
         "false"},
    };
    CheckRows(rows, std::size(rows));
    // The managers leave their slots after the table has run, because the timed rows need them
    // there. Nothing that runs later can then reach them through the slots.
    SetManagerInSlot(kDelayedCallManagerSlot, nullptr);
    SetManagerInSlot(kTimeManagerSlot, nullptr);
}

// A name read every frame makes one managed string per rename: the game object keeps it (a collection does
// not take it) and its components read the same one; a rename by script, by native code or by a copy of
// another game object's state makes the next read a new string of the new text.
TEST_F(ObjectModelBindings, NameReadsShareOneStringPerRename)
{
    auto getName = Binding<Text(Self)>("QuarnEngine.Object::get_name()");
    auto setName = Binding<void(Self, Text)>("QuarnEngine.Object::set_name(System.String)");
    // The checks below compare the reference and not just the text, so a second string that also
    // reads "Hero" would fail them.
    const Text first = getName(heroTwin);
    EXPECT_EQ(Str(first), "Hero");
    // Collects between two reads: the next one has to return the same reference and not a string
    // made anew.
    tollan::CollectGarbage();
    EXPECT_EQ(getName(heroTwin), first);
    EXPECT_EQ(getName(transformTwin), first) << "a component reads its game object's string";
    EXPECT_EQ(getName(plainTwin), first) << "a script reads its game object's string";
    EXPECT_EQ(Str(first), "Hero");

    struct Rename
    {
        // Goes into SCOPED_TRACE, so a failure inside the loop names the way of renaming that
        // caused it.
        const char* how;
        // Called from the loop and not while the table is built, so the string of the step before
        // has been read by the time the name changes.
        std::function<void()> rename;
        // The name after the step, and also what the replaced string still has to read one step
        // later.
        const char* text;
    };
    // A separate game object whose name comes along with its state, so Hero has to read "Copied"
    // after the last step.
    GameObject* source = NewGameObject("Copied");
    const Rename renames[] = {
        {"by script", [&] { setName(heroTwin, CreateScriptingString("Scripted")); }, "Scripted"},
        {"by native code", [&] { hero->SetName("Native"); }, "Native"},
        {"by a copy of another's state", [&] { hero->CopyStateFrom(*source); }, "Copied"},
    };
    // These two trail the loop by one step. In the second turn before is the "Scripted" string,
    // while after has to be a new one that reads "Native".
    Text before = first;
    std::string beforeText = "Hero";
    for (const Rename& r : renames)
    {
        SCOPED_TRACE(r.how);
        r.rename();
        // Read through the transform first, so a component is the one to ask for the new string.
        // The game object has to hand out that same string afterwards.
        const Text after = getName(transformTwin);
        // Fails if a way of renaming forgets to drop the kept string, since the read would then
        // return the old reference.
        EXPECT_NE(after, before);
        EXPECT_EQ(Str(after), r.text);
        EXPECT_EQ(getName(heroTwin), after);
        EXPECT_EQ(Str(before), beforeText) << "the old string is left as it was";
        before = after;
        beforeText = r.text;
    }
    // Three renames later the first string is still unchanged: a rename replaces the string and
    // does not write into it.
    EXPECT_EQ(Str(first), "Hero");
}

// Most calls go in through a script's or a transform's twin and are answered for the game object
// it sits on. The two receivers are added before the table, because the list row counts Hero's
// components and the message row counts pings.
TEST_F(ObjectModelBindings, ComponentRows)
{
    using List = tollan::List<tollan::Object*>;
    auto getTransform = Binding<Self(Self)>("QuarnEngine.Component::get_transform()");
    auto getGameObject = Binding<Self(Self)>("QuarnEngine.Component::get_gameObject()");
    // The System.IntPtr of the text is a raw address, the one just past the slot that the binding
    // fills.
    auto fastPath =
        Binding<Self(Self, Self, void*)>("QuarnEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    auto byName = Binding<Self(Self, Text)>("QuarnEngine.Component::GetComponent(System.String)");
    // Returns nothing. The third argument is the managed list that receives the components.
    auto forList = Binding<void(Self, Self, Self)>(
        "QuarnEngine.Component::GetComponentsForListInternal(System.Type,System.Object)");
    auto compareTag = Binding<ScriptingBool(Self, Text)>("QuarnEngine.Component::CompareTag(System.String)");
    auto send = Binding<void(Self, Text, Self, int32_t)>(
        "QuarnEngine.Component::SendMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)");
    auto upwards = Binding<void(Self, Text, Self, int32_t)>(
        "QuarnEngine.Component::SendMessageUpwards(System.String,System.Object,QuarnEngine.SendMessageOptions)");
    auto broadcast = Binding<void(Self, Text, Self, int32_t)>(
        "QuarnEngine.Component::BroadcastMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)");

    // Produced directly and attached to no game object. Its two getters differ: the transform
    // raises an exception, while the game object is null.
    ScriptingObjectPtr loose = Twin(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MonoBehaviour* heroReceiver = AddScript(hero, Classes().Receiver);
    MonoBehaviour* childReceiver = AddScript(child, Classes().Receiver);
    // Reads the counter from the managed instance behind the script. The cast is unchecked, so
    // pass only behaviours made from the Receiver class.
    auto pings = [](MonoBehaviour* behaviour) { return static_cast<Receiver*>(behaviour->GetInstance())->pings; };
    // The binding gets &slot[1] and has to write slot[0]. Both start out non-null, so a store of
    // null can be seen as well.
    ScriptingObjectPtr slot[2] = {heroTwin, heroTwin};
    ScriptingObjectPtr plainType = TypeOf(Classes().Plain);

    const Row rows[] = {
        {"transform", [&] { return Bool(getTransform(plainTwin) == transformTwin); }, "true"},
        {"transform of a loose component", [&] { return NameOf(getTransform(loose)); },
         "raises QuarnEngine.QuarnException \"The component is not attached to any game object!\""},
        {"game object", [&] { return NameOf(getGameObject(plainTwin)); }, "Hero"},
        {"game object of a loose component", [&] { return NameOf(getGameObject(loose)); }, "null"},
        {"fast path writes the slot before the address and returns the result",
         [&] { return Bool(fastPath(transformTwin, plainType, &slot[1]) == plainTwin && slot[0] == plainTwin); },
         "true"},
        {"fast path on a destroyed component clears the slot, then raises",
         [&] {
             // The row before left plainTwin here. Any non-null value will do, as long as the null
             // found afterwards must come from the call.
             slot[0] = heroTwin;
             // RaisedBy catches the exception so that the slot can still be looked at. A bare
             // raise would end the lambda before the check.
             const Raised raised = RaisedBy([&] { fastPath(destroyedTransform, plainType, &slot[1]); });
             return Bool(slot[0] == nullptr) + " " + raised.className;
         },
         "true System.NullReferenceException"},
        {"by type name", [&] { return Bool(byName(transformTwin, CreateScriptingString("Plain")) == plainTwin); },
         "true"},
        {"by a null type name", [&] { return NameOf(byName(transformTwin, nullptr)); }, "null"},
        {"into a list: the game object alone, untyped",
         [&] {
             List* list = List::New();
             // Hero has three components: its Transform, Plain and the Receiver added above.
             // Child's are not among them, or the count would be higher. The list is made for
             // plain objects, yet its item array has the element class Component afterwards.
             forList(transformTwin, TypeOf(Image().component), list);
             return std::to_string(list->_size) + " " + GetScriptingClassName(tollan::GetClassElementClass(
                                                             GetScriptingObjectClass(list->_items)));
         },
         "3 Component"},
        {"into a list with a null type",
         [&] {
             forList(transformTwin, nullptr, List::New());
             // Reached only if nothing is raised, and then the empty text fails the row.
             return std::string();
         },
         "raises System.ArgumentException \"Type cannot be null.\""},
        {"tag compared", [&] { return Bool(compareTag(plainTwin, CreateScriptingString("Untagged"))); }, "true"},
        {"another tag", [&] { return Bool(compareTag(plainTwin, CreateScriptingString("Lever"))); }, "false"},
        {"a null tag", [&] { return Bool(compareTag(plainTwin, nullptr)); },
         "raises System.NullReferenceException \"Tag: tag name is null.\""},
        {"an undefined tag", [&] { return Bool(compareTag(plainTwin, CreateScriptingString("Nope"))); },
         "raises QuarnEngine.QuarnException \"Tag: Nope is not defined.\""},
        {"message, upwards and broadcast",
         [&] {
             Text ping = CreateScriptingString("Ping");
             // Counts as Hero, Child: this call makes 1 0, the one upwards from Child reaches both
             // and makes 2 1, and the broadcast from Hero reaches both again and makes 3 2. The
             // "Pong" that follows must change neither.
             send(plainTwin, ping, nullptr, 0);
             upwards(Twin(&TransformOf(child)), ping, nullptr, 0);
             broadcast(plainTwin, ping, nullptr, 1);
             // A missing receiver is silent whatever the options say.
             send(plainTwin, CreateScriptingString("Pong"), nullptr, 0);
             return std::to_string(pings(heroReceiver)) + " " + std::to_string(pings(childReceiver));
         },
         "3 2"},
        {"message from a destroyed component",
         [&] {
             send(destroyedTransform, nullptr, nullptr, 0);
             return std::string();
         },
         kNullRaise},
    };
    CheckRows(rows, std::size(rows));
}

// Rows on layers and tags build on each other: a refused value is proved by reading back what an
// earlier row set. The log is checked after the table, since the layer rows do not raise.
TEST_F(ObjectModelBindings, GameObjectRows)
{
    using List = tollan::List<tollan::Object*>;
    auto getComponent = Binding<Self(Self, Self)>("QuarnEngine.GameObject::GetComponent(System.Type)");
    auto fastPath =
        Binding<Self(Self, Self, void*)>("QuarnEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    auto inChildren = Binding<Self(Self, Self, ScriptingBool)>(
        "QuarnEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)");
    auto inParent = Binding<Self(Self, Self)>("QuarnEngine.GameObject::GetComponentInParent(System.Type)");
    // The four flags in the middle differ by position alone, so two that are swapped still
    // compile.
    auto components = Binding<Self(Self, Self, ScriptingBool, ScriptingBool, ScriptingBool, ScriptingBool, Self)>(
        "QuarnEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
        "System.Boolean,System.Object)");
    auto getTransform = Binding<Self(Self)>("QuarnEngine.GameObject::get_transform()");
    auto getLayer = Binding<int32_t(Self)>("QuarnEngine.GameObject::get_layer()");
    auto setLayer = Binding<void(Self, int32_t)>("QuarnEngine.GameObject::set_layer(System.Int32)");
    auto setActive = Binding<void(Self, ScriptingBool)>("QuarnEngine.GameObject::SetActive(System.Boolean)");
    auto activeSelf = Binding<ScriptingBool(Self)>("QuarnEngine.GameObject::get_activeSelf()");
    auto activeInHierarchy = Binding<ScriptingBool(Self)>("QuarnEngine.GameObject::get_activeInHierarchy()");
    auto getTag = Binding<Text(Self)>("QuarnEngine.GameObject::get_tag()");
    auto setTag = Binding<void(Self, Text)>("QuarnEngine.GameObject::set_tag(System.String)");
    auto compareTag = Binding<ScriptingBool(Self, Text)>("QuarnEngine.GameObject::CompareTag(System.String)");
    auto send = Binding<void(Self, Text, Self, int32_t)>(
        "QuarnEngine.GameObject::SendMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)");
    auto addComponent = Binding<Self(Self, Self)>("QuarnEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    // Returns nothing: the caller passes a managed object that already exists, and the new native
    // game object is tied to it.
    auto create = Binding<void(Self, Text)>(
        "QuarnEngine.GameObject::Internal_CreateGameObject(QuarnEngine.GameObject,System.String)");
    auto find = Binding<Self(Text)>("QuarnEngine.GameObject::Find(System.String)");

    ScriptingObjectPtr childTwin = Twin(child);
    ScriptingObjectPtr sleeperTwin = Twin(sleeper);
    ScriptingObjectPtr markedType = TypeOf(Classes().Marked);
    MonoBehaviour* receiver = AddScript(hero, Classes().Receiver);
    // Starts out null, so finding the transform's twin in slot[0] proves that the binding wrote
    // there.
    ScriptingObjectPtr slot[2] = {nullptr, nullptr};
    auto text = [](const char* value) { return CreateScriptingString(value); };

    const Row rows[] = {
        {"component by type", [&] { return Bool(getComponent(heroTwin, TypeOf(Classes().Plain)) == plainTwin); },
         "true"},
        {"component by a null type", [&] { return NameOf(getComponent(heroTwin, nullptr)); },
         "raises System.ArgumentException \"Type cannot be null.\""},
        {"fast path",
         [&] {
             // The left side of && is evaluated first, so the call has written the slot by the
             // time slot[0] is compared.
             return Bool(fastPath(heroTwin, TypeOf(Image().transform), &slot[1]) == transformTwin &&
                         slot[0] == transformTwin);
         },
         "true"},
        {"in children, inactive skipped", [&] { return NameOf(inChildren(heroTwin, markedType, 0)); }, "null"},
        {"in children, inactive included",
         [&] { return Bool(inChildren(heroTwin, markedType, 1) == Twin(sleeperMarked)); }, "true"},
        {"in children of an inactive game object finds its own",
         [&] { return Bool(inChildren(sleeperTwin, markedType, 0) == Twin(sleeperMarked)); }, "true"},
        {"in parents", [&] { return Bool(inParent(childTwin, TypeOf(Classes().Plain)) == plainTwin); }, "true"},
        {"in parents skips inactive levels", [&] { return NameOf(inParent(sleeperTwin, markedType)); }, "null"},
        {"all, typed, recursive, into an array",
         [&] {
             // One Transform each on Hero, Child and the inactive Sleeper makes 3. The array's
             // element class is the type searched for.
             ScriptingArrayPtr all = components(heroTwin, TypeOf(Image().transform), 1, 1, 1, 0, nullptr);
             return std::to_string(GetScriptingArrayLength(all)) + " " +
                    GetScriptingClassName(tollan::GetClassElementClass(GetScriptingObjectClass(all)));
         },
         "3 Transform"},
        {"all into a list returns null",
         [&] {
             List* list = List::New();
             // Neither Child nor Sleeper has a Plain script, so the one in the list is Hero's and
             // the search went up. With a list given, the return value is null.
             ScriptingObjectPtr result = components(childTwin, TypeOf(Classes().Plain), 0, 1, 0, 1, list);
             return NameOf(result) + " " + std::to_string(list->_size);
         },
         "null 1"},
        {"transform", [&] { return Bool(getTransform(heroTwin) == transformTwin); }, "true"},
        {"layer",
         [&] {
             // The highest layer there is. The next two rows expect to find 31 still in place
             // after their refused values.
             setLayer(heroTwin, 31);
             return std::to_string(getLayer(heroTwin));
         },
         "31"},
        {"layer 32 is refused",
         [&] {
             // Refused without an exception: the layer stays 31 and an error goes to the log,
             // which is counted below the table.
             setLayer(heroTwin, 32);
             return std::to_string(getLayer(heroTwin));
         },
         "31"},
        {"layer -1 is refused",
         [&] {
             setLayer(heroTwin, -1);
             return std::to_string(getLayer(heroTwin));
         },
         "31"},
        {"activation",
         [&] {
             // 7 counts as true like any other non-zero byte. Child was active already, and
             // Sleeper's own flag stays off, which gives "falsetrue".
             setActive(childTwin, 7);
             const std::string before = Bool(activeSelf(sleeperTwin)) + Bool(activeInHierarchy(childTwin));
             // Switching Hero off leaves Child's own flag on but makes it inactive in the
             // hierarchy, hence "truefalse".
             setActive(heroTwin, 0);
             const std::string after = Bool(activeSelf(childTwin)) + Bool(activeInHierarchy(childTwin));
             // Hero has to be active again for the rows below: Find skips inactive game objects,
             // and two rows look for "Hero" and "Hero/Child".
             setActive(heroTwin, 1);
             return before + " " + after;
         },
         "falsetrue truefalse"},
        {"tag", [&] { return Str(getTag(heroTwin)); }, "Untagged"},
        {"tag set and compared",
         [&] {
             // The tag stays "Lever" for the next rows; the one with the undefined tag reads it
             // back to show that nothing changed.
             setTag(heroTwin, text("Lever"));
             return Str(getTag(heroTwin)) + Bool(compareTag(heroTwin, text("Lever")));
         },
         "Levertrue"},
        {"a null tag leaves the tag",
         [&] {
             setTag(heroTwin, nullptr);
             return std::string();
         },
         "raises System.NullReferenceException \"Tag: tag name is null.\""},
        {"an undefined tag leaves the tag",
         [&] {
             // Outcome turns the raise into text, so the tag can still be read after the failed
             // call and be joined to it.
             return Outcome(
                        [&] {
                            setTag(heroTwin, text("Nope"));
                            return std::string();
                        }) +
                    " " + Str(getTag(heroTwin));
         },
         "raises QuarnEngine.QuarnException \"Tag: Nope is not defined.\" Lever"},
        {"a tag number without name",
         [&] {
             // Set natively, because the binding takes names alone. No tag is defined for this
             // number, so reading the name raises, and Hero is left without a readable tag from
             // here on.
             hero->SetTag(12345);
             return Str(getTag(heroTwin));
         },
         "raises QuarnEngine.QuarnException \"GameObject has undefined tag!\""},
        {"message",
         [&] {
             send(heroTwin, text("Ping"), nullptr, 0);
             return std::to_string(static_cast<Receiver*>(receiver->GetInstance())->pings);
         },
         "1"},
        {"add a script component",
         [&] {
             // Gives Child an active Marked script, so this has to stay below the search that
             // skips inactive objects and expects null.
             ScriptingObjectPtr added = addComponent(childTwin, TypeOf(Classes().Marked));
             return std::string(GetScriptingClassName(GetScriptingObjectClass(added)));
         },
         "Marked"},
        {"add a value type", [&] { return NameOf(addComponent(childTwin, TypeOf(tollan::GetCoreClasses().int32))); },
         "null"},
        {"create with a null name",
         [&] {
             // Allocated without a native object. The binding makes one and ties it to this, which
             // is why GetNativeOrNull can find it afterwards.
             ScriptingObjectPtr managed = NewScriptingObject(Image().gameObject);
             create(managed, nullptr);
             auto* made = GetNativeOrNull<GameObject>(managed);
             // A null name falls back to "New Game Object", and the new object already has its
             // Transform as component 0.
             return std::string(made->GetName()) + " " + std::to_string(made->GetComponentCount()) + " " +
                    Object::GetClassName(&made->GetComponentAtIndex(0));
         },
         "New Game Object 1 Transform"},
        {"find by name", [&] { return NameOf(find(text("Hero"))); }, "Hero"},
        {"find by path", [&] { return NameOf(find(text("Hero/Child"))); }, "Child"},
        {"find an inactive one", [&] { return NameOf(find(text("Sleeper"))); }, "null"},
        {"find a null name", [&] { return NameOf(find(nullptr)); }, "null"},
    };
    CheckRows(rows, std::size(rows));
    // The refused layers logged the range error, once each.
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]"),
              2);
}
} // namespace BindingTests
