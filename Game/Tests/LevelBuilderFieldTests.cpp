// The data builder's writes into the game's behaviours: each is checked against the field's declared type,
// and a wrong one is refused with the behaviour's game object, the field and both types named, leaving the
// field as it was and the level invalid; the typed writes take only a value of the field's kind when they
// compile (a misspelt field does not compile at all). Listeners go into events the same checked way.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Tests/GameTestScene.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "ScriptingAPI/SDK/Script.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

using namespace GameTests;

namespace
{
// Adds to the game test scene a search of the captured log, which is how these tests read the
// reason for a refusal. The builder itself reports a refusal through IsValid, so a case checks
// both: that the level became invalid and that the logged message says why.
class LevelBuilderFields : public GameTestScene
{
protected:
    /// Whether a logged line holds every one of `parts`.
    bool LoggedAll(const std::vector<std::string>& parts) const
    {
        // The parts have to meet on a single line. Parts spread over two messages do not count, so
        // a refusal that names the object in one line and the types in another fails the test.
        for (const std::string& line : LogLines())
        {
            // Starts true and is narrowed by each part, so an empty parts list would match the
            // first line there is. The callers pass parts only for a write they expect to be
            // refused.
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                return true;
        }
        return false;
    }
};

/// Whether the typed write of a `Value` into the field compiles.
template <class Field, class Value>
concept Writable = requires(LevelBuilder& level, MonoBehaviour* behaviour, Field field, Value value) {
    // The expression is checked for validity but never run, so no builder or behaviour is needed.
    // An overload or constraint that rejects the pair makes the concept false instead of breaking
    // the build, which lets the assertions below test refusals as well as accepted writes.
    SetField(level, behaviour, field, value);
};
static_assert(Writable<decltype(LEVEL_FIELD(CameraFollow, maxX)), float>);
// C++ would convert an int32_t or a double to float without a cast. These assertions hold the
// typed write to the exact kind, so a literal such as 9 or 9.0 has to be written as 9.0f.
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, maxX)), int32_t>, "an int into a float field");
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, maxX)), double>, "a double into a float field");
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, maxX)), Vector2f>, "a vector into a float field");
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, maxX)), Object*>, "a reference into a value field");
// At compile time a reference field takes any engine object, whatever class the field declares. A
// game object written into this Transform field therefore compiles, and is refused only when the
// builder runs, as a row of the first test shows.
static_assert(Writable<decltype(LEVEL_FIELD(CameraFollow, target)), Object*>);
// The null literal has a type of its own, so clearing a reference needs its own acceptance beside
// Object pointers.
static_assert(Writable<decltype(LEVEL_FIELD(CameraFollow, target)), std::nullptr_t>);
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, target)), float>, "a float into a reference field");
static_assert(Writable<decltype(LEVEL_FIELD(GameFlags, startIndex)), int32_t>);
static_assert(!Writable<decltype(LEVEL_FIELD(GameFlags, startIndex)), float>, "a float into an int field");
// A bool would promote to int silently, so the flag case is pinned separately from the float one.
static_assert(!Writable<decltype(LEVEL_FIELD(GameFlags, startIndex)), bool>, "a flag into an int field");
static_assert(!Writable<decltype(LEVEL_FIELD(GameFlags, objects)), Object*>, "a reference into an array field");
// The layer mask is told from a plain int field by signedness alone: uint32_t is taken and int32_t
// is not.
static_assert(Writable<decltype(LEVEL_FIELD(KitCharacterController, groundLayers)), uint32_t>);
static_assert(!Writable<decltype(LEVEL_FIELD(KitCharacterController, groundLayers)), int32_t>, "an int into a mask");
static_assert(Writable<decltype(LEVEL_FIELD(ActionInteractable, message)), const char*>);
static_assert(!Writable<decltype(LEVEL_FIELD(ActionInteractable, message)), Object*>,
              "a reference into a string field");
// Array fields take their elements' kind whole: engine objects, texts, or a count of one flag.
using Objects = std::vector<Object*>;
using Texts = std::vector<std::string>;
// An array write is matched on the container's type, and a lone element is not widened to an array
// of one: a single reference, text or flag is refused by its array field in these assertions.
static_assert(Writable<decltype(LEVEL_FIELD(GameFlags, objects)), Objects>);
static_assert(!Writable<decltype(LEVEL_FIELD(GameFlags, objects)), Texts>, "texts into a reference array");
static_assert(!Writable<decltype(LEVEL_FIELD(GameFlags, objects)), LevelFlags>, "flags into a reference array");
static_assert(Writable<decltype(LEVEL_FIELD(Lever, messages)), Texts>);
static_assert(!Writable<decltype(LEVEL_FIELD(Lever, messages)), Objects>, "objects into a text array");
static_assert(!Writable<decltype(LEVEL_FIELD(Lever, messages)), const char*>, "one text into a text array");
static_assert(Writable<decltype(LEVEL_FIELD(SequencePuzzle, raised)), LevelFlags>);
static_assert(!Writable<decltype(LEVEL_FIELD(SequencePuzzle, raised)), Objects>, "objects into a flag array");
static_assert(!Writable<decltype(LEVEL_FIELD(SequencePuzzle, raised)), bool>, "one flag into a flag array");
// A float array takes none of the three array kinds, not even flags, although a bool would convert
// to a float element by element.
static_assert(!Writable<decltype(LEVEL_FIELD(DeathTrigger, messageValues)), Objects>, "objects into a float array");
static_assert(!Writable<decltype(LEVEL_FIELD(DeathTrigger, messageValues)), Texts>, "texts into a float array");
static_assert(!Writable<decltype(LEVEL_FIELD(DeathTrigger, messageValues)), LevelFlags>, "flags into a float array");
// The mismatch is refused the other way round too: a list does not fit a single reference, even if
// it would hold just one object.
static_assert(!Writable<decltype(LEVEL_FIELD(CameraFollow, target)), Objects>, "objects into a single reference");

// One row of the table below: a write to perform and the message expected from it. The empty or
// filled refusal list also decides whether the level must stay valid.
struct Write
{
    // Shown in the trace of a failing check, since the rows share one loop body.
    const char* what;
    // Gets the objects the loop has just made: the CameraFollow on the camera, the GameFlags on
    // "Cycler" and the camera's game object. A row that needs another component finds it through
    // the camera.
    std::function<void(LevelBuilder&, MonoBehaviour* follow, MonoBehaviour* cycler, Object* camera)> write;
    /// Each part of the refusal's message; none when the write is taken.
    std::vector<std::string> refusal;
};
} // namespace

// Runs each row against a level of its own. The untyped writes name a field by string and learn of
// a mistake only at run time; the typed rows repeat some of them to show that what still compiles
// goes through the same run-time check and gives the same message.
TEST_F(LevelBuilderFields, EachWriteIsCheckedAgainstTheFieldsDeclaredType)
{
    // In a refusal the field's declared type comes before the type offered, as in System.Single
    // then System.Int32 for an int written to maxX. The search does not test that order, only that
    // both are on the line.
    const Write writes[] = {
        {"a Transform into a Transform field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) {
             // The field wants the Transform component, not the object that carries it. Passing
             // the camera itself is the refused row further down.
             l.SetReference(f, "target", static_cast<Quarn::GameObject*>(camera)->FindTransform());
         },
         {}},
        {"a float into a float field", [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.Set(f, "maxX", 9.0f); }, {}},
        {"a null reference", [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.SetReference(f, "target", nullptr); }, {}},
        {"game objects into a game-object array",
         [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object* camera) { l.SetReferences(c, "objects", {camera, nullptr}); },
         {}},
        {"a GameObject into a Transform field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) { l.SetReference(f, "target", camera); },
         {"CameraFollow on \"Main Camera\"", "field target", "QuarnEngine.Transform", "QuarnEngine.GameObject"}},
        {"an int into a float field", [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.Set(f, "maxX", int32_t(9)); },
         {"CameraFollow on \"Main Camera\"", "field maxX", "System.Single", "System.Int32"}},
        {"a float into an int field",
         [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object*) { l.Set(c, "startIndex", 1.0f); },
         {"GameFlags on \"Cycler\"", "field startIndex", "System.Int32", "System.Single"}},
        {"a vector into a float field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.Set(f, "smoothTime", Vector2f{1.0f, 2.0f}); },
         {"field smoothTime", "System.Single", "QuarnEngine.Vector2"}},
        {"a reference into a value field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) { l.SetReference(f, "minX", camera); },
         {"field minX", "System.Single", "QuarnEngine.GameObject"}},
        {"text into a Transform field", [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.SetText(f, "target", "x"); },
         {"field target", "QuarnEngine.Transform", "System.String"}},
        {"a collider into a game-object array",
         [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object* camera) {
             // One element of the wrong class is enough to refuse the whole list, though the
             // camera before it would fit. The message gives the array type for the field but the
             // single element's class for the value.
             l.SetReferences(c, "objects", {camera, static_cast<Quarn::GameObject*>(camera)->FindComponentDerivedFrom(BoxCollider2D::kClassID)});
         },
         {"GameFlags on \"Cycler\"", "field objects", "QuarnEngine.GameObject[]", "QuarnEngine.BoxCollider2D"}},
        // Typed array writes: the element class the compiler cannot see is checked when the builder runs.
        {"game objects into a game-object array, typed",
         [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object* camera) {
             // The braced list has to become a vector of Object pointers, and a null entry is
             // accepted in it just as in the untyped write.
             SetField(l, c, LEVEL_FIELD(GameFlags, objects), {camera, nullptr});
         },
         {}},
        {"a collider into a game-object array, typed",
         [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object* camera) {
             // Both elements are plain Object pointers to the compiler, so the collider passes the
             // compile-time check. The refusal expected here is the same as for the untyped write.
             SetField(l, c, LEVEL_FIELD(GameFlags, objects),
                      {camera, static_cast<Quarn::GameObject*>(camera)->FindComponentDerivedFrom(BoxCollider2D::kClassID)});
         },
         {"GameFlags on \"Cycler\"", "field objects", "QuarnEngine.GameObject[]", "QuarnEngine.BoxCollider2D"}},
        {"flags into a game-object array", [](LevelBuilder& l, MonoBehaviour*, MonoBehaviour* c, Object*) { l.SetFlags(c, "objects", 2, true); },
         {"field objects", "QuarnEngine.GameObject[]", "System.Boolean[]"}},
        {"game objects into a single reference",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) { l.SetReferences(f, "target", {camera}); },
         {"field target", "QuarnEngine.Transform", "reference[]"}},
        {"a typed float into a float field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { SetField(l, f, LEVEL_FIELD(CameraFollow, maxX), 9.0f); },
         {}},
        {"a typed Transform into a Transform field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) {
             // Goes from the game object to its Transform, so the row differs from the next one
             // only in that step.
             SetField(l, f, LEVEL_FIELD(CameraFollow, target), LevelBuilder::TransformOf(camera));
         },
         {}},
        {"a typed GameObject into a Transform field",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object* camera) { SetField(l, f, LEVEL_FIELD(CameraFollow, target), camera); },
         {"CameraFollow on \"Main Camera\"", "field target", "QuarnEngine.Transform", "QuarnEngine.GameObject"}},
        {"a typed field of another class",
         [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { SetField(l, f, LEVEL_FIELD(GameFlags, startIndex), int32_t(1)); },
         {"CameraFollow on \"Main Camera\" has no field startIndex"}},
        {"a field the class lacks", [](LevelBuilder& l, MonoBehaviour* f, MonoBehaviour*, Object*) { l.Set(f, "maxZ", 1.0f); },
         {"CameraFollow on \"Main Camera\" has no field maxZ"}},
    };
    // The setup is repeated per row because a refused write leaves its level invalid, and a shared
    // level would then fail the rows after it.
    for (const Write& write : writes)
    {
        SCOPED_TRACE(write.what);
        // Without this, a message left by an earlier row could satisfy the search of a later one,
        // since several rows expect the same parts.
        ClearLog();
        LevelBuilder level;
        Object* camera = level.MakeObject("Main Camera", 0.0f, 0.0f);
        // The collider rows look this component up on the camera. The assertion ends the test if
        // it is absent, because those rows would then no longer offer an object of the wrong
        // class.
        ASSERT_NE(level.AddComponent(camera, BoxCollider2D::kClassID), nullptr);
        MonoBehaviour* follow = level.AddBehaviour(camera, "CameraFollow");
        MonoBehaviour* cycler = level.AddBehaviour(level.MakeObject("Cycler", 0.0f, 0.0f), "GameFlags");
        // The level has to be valid before the row's write, so that an invalid one afterwards can
        // be blamed on that write.
        ASSERT_TRUE(follow != nullptr && cycler != nullptr && level.IsValid());
        // Views the behaviour's managed instance as the game's own class, so the fields are read
        // directly and not through the builder under test. The cast goes through void because the
        // two types are unrelated to the compiler.
        auto* managed = static_cast<Game::CameraFollow*>(static_cast<void*>(follow->GetInstance()));
        // Taken before the write, so the test does not depend on what the default of maxX is.
        const float maxXBefore = managed->maxX;

        write.write(level, follow, cycler, camera);
        // A row with an empty refusal must leave the level valid and a row with parts must not.
        // For the int written to maxX the list has four parts, so IsValid has to be false.
        EXPECT_EQ(level.IsValid(), write.refusal.empty());
        if (!write.refusal.empty())
        {
            EXPECT_TRUE(LoggedAll(write.refusal)) << "the refusal names the object, the field and both types";
            // An exact comparison suits a float here: the value is expected to be untouched, not
            // computed again.
            EXPECT_EQ(managed->maxX, maxXBefore) << "a refused write leaves the field as it was";
            // Nothing in the setup assigns the target, so it must still be null after a refusal,
            // whether or not the row aimed at this field.
            EXPECT_EQ(managed->target, nullptr);
        }
    }
}

// A field of a record a reference field holds is named "record.field"; a step through a value field, a null
// reference or a name the record lacks is refused like any missing field.
TEST_F(LevelBuilderFields, ADottedNameWritesTheFieldOfTheRecordAReferenceFieldHolds)
{
    // One dotted name and whether a write of an int through it must succeed.
    struct Case
    {
        const char* field;
        bool taken;
    };
    // The four refused names fail at different points: an unknown name inside a held record, a
    // step through the colour's value field, a step through a null material, and nothing after the
    // dot.
    const Case cases[] = {
        {"m_FontData.m_FontSize", true},
        {"m_FontData.m_Size", false},
        {"m_Color.r", false},
        {"m_Material.m_FontSize", false},
        {"m_FontData.", false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.field);
        ClearLog();
        LevelBuilder level;
        // The engine's own behaviours need their assembly and namespace given, while the game's
        // behaviours in the other tests are found by class name alone.
        MonoBehaviour* label = level.AddBehaviour(level.MakeUIObject("Label"), "Text", "QuarnEngine.dll", "QuarnEngine.UI");
        ASSERT_TRUE(label != nullptr && level.IsValid());
        auto* text = static_cast<QuarnEngine::Text*>(static_cast<void*>(label->GetInstance()));
        // The value is the same int for each name, so a refusal comes from the path and not from
        // the type of the value.
        level.Set(label, entry.field, int32_t(30));
        EXPECT_EQ(level.IsValid(), entry.taken);
        // Read back through the component's own getter. An accepted write shows 30; a refused one
        // leaves the 14 that the label starts with.
        EXPECT_EQ(text->get_fontSize(), entry.taken ? 30 : 14);
        if (!entry.taken)
        {
            // The message must quote the dotted name as it was passed, not just the part that
            // could not be found.
            EXPECT_TRUE(LoggedAll({"Text on \"Label\" has no field", entry.field}));
        }
    }
}

// A listener goes into the event an event field holds only when the event will find its method for the
// argument it stores; the stored listener then runs when the event does. Anything else is refused, naming the
// behaviour, the event and what is missing, and stores nothing.
TEST_F(LevelBuilderFields, AListenerIsStoredOnlyWhereTheEventFindsItsMethod)
{
    // One attempt to add a listener. The target is the menu or null, and an empty refusal means
    // that the listener must be stored and must run.
    struct Case
    {
        const char* what;
        const char* field;
        const char* method;
        LevelListenerArgument argument;
        bool withTarget;
        std::vector<std::string> refusal;
    };
    // The method is looked up together with the argument's type, so the right name with the wrong
    // argument is refused as a missing method: set_enabled exists for a bool but not for an int.
    const Case cases[] = {
        {"a flag to a setter", "m_OnPressed", "set_enabled", LevelListenerArgument::Flag(false), true, {}},
        {"the event's own (no) arguments", "m_OnPressed", "EnableInput", LevelListenerArgument::FromEvent(), true, {}},
        {"no argument", "m_OnPressed", "EnableInput", LevelListenerArgument::None(), true, {}},
        {"a method the target lacks", "m_OnPressed", "set_enabledd", LevelListenerArgument::Flag(false), true,
         {"Button on \"Item\"", "event m_OnPressed", "no method set_enabledd", "LevelSelectMenu", "a bool"}},
        {"an argument the method does not take", "m_OnPressed", "set_enabled", LevelListenerArgument::Int(1), true,
         {"event m_OnPressed", "no method set_enabled", "an int"}},
        {"a flag field", "m_Interactable", "set_enabled", LevelListenerArgument::Flag(false), true,
         {"Button on \"Item\"", "field m_Interactable", "System.Boolean", "not an event's listener"}},
        {"a field the button lacks", "m_OnClicked", "set_enabled", LevelListenerArgument::Flag(false), true,
         {"Button on \"Item\" has no field m_OnClicked"}},
        {"no target", "m_OnPressed", "set_enabled", LevelListenerArgument::Flag(false), false,
         {"Button on \"Item\"", "no listener for the event m_OnPressed", "no target"}},
        {"an unknown mode", "m_OnPressed", "set_enabled", LevelListenerArgument{9}, true, {"an unknown argument mode"}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        ClearLog();
        LevelBuilder level;
        Object* item = level.MakeObject("Item", 0.0f, 0.0f);
        // Menu and button share one game object, so the refusals name "Item" for the button, while
        // the menu serves as the listener's target.
        MonoBehaviour* menu = level.AddBehaviour(item, "LevelSelectMenu");
        MonoBehaviour* button = level.AddBehaviour(item, "Button", "QuarnEngine.dll", "QuarnEngine.UI");
        ASSERT_TRUE(menu != nullptr && button != nullptr && level.IsValid());
        auto* control = static_cast<QuarnEngine::Button*>(static_cast<void*>(button->GetInstance()));
        // A null target stands for the row that has none; the method and argument are still valid
        // there, which leaves the target as the one thing to refuse.
        level.AddListener(button, entry.field, entry.withTarget ? menu : nullptr, entry.method, entry.argument);
        EXPECT_EQ(level.IsValid(), entry.refusal.empty());
        // Counted on the button's real event for every row, including those that name another
        // field, so a listener that strayed into this event would show.
        const int32_t stored = control->m_OnPressed->m_SerializedListeners->m_Entries->GetCount();
        if (!entry.refusal.empty())
        {
            EXPECT_TRUE(LoggedAll(entry.refusal)) << "the refusal names the behaviour, the event and what is missing";
            EXPECT_EQ(stored, 0) << "a refused listener is not stored";
            continue;
        }
        // Stops here if the count is wrong, because the next step reads entry 0.
        ASSERT_EQ(stored, 1);
        QuarnEngine::SerializedListener* listener = control->m_OnPressed->m_SerializedListeners->m_Entries->GetItem(0);
        // The stored mode has to equal the number carried by the argument, since the event uses it
        // to choose what it passes to the method.
        EXPECT_EQ(int32_t(listener->m_ListenerMode), entry.argument.mode);
        EXPECT_EQ(int32_t(listener->m_ListenerState), int32_t(QuarnEngine::ListenerState::PlayerOnly));
        auto* select = static_cast<Game::LevelSelectMenu*>(static_cast<void*>(menu->GetInstance()));
        // Cleared first, so that a true value after the event can come only from the listener.
        select->ready = false;
        // The menu must start enabled, or set_enabled with false would change nothing and the
        // check below would prove nothing.
        ASSERT_TRUE(menu->GetEnabled());
        control->m_OnPressed->InvokeEvent();
        const std::string method = entry.method;
        // For set_enabled the menu ends up disabled and ready stays false; for EnableInput the
        // menu stays enabled and ready becomes true. Together the two checks tell the listeners
        // apart.
        EXPECT_EQ(menu->GetEnabled(), method != "set_enabled") << "the stored listener runs";
        EXPECT_EQ(select->ready, method == "EnableInput") << "and only it";
        EXPECT_TRUE(Exceptions().empty());
    }
}

// A list field of records is made with fresh records of its element class, and "list[i].field" then writes a
// field of the i-th record, a listener into its event included; an index past the records, a record named
// without one, or a field that is no list of records is refused like a missing field.
TEST_F(LevelBuilderFields, AListOfRecordsIsMadeAndItsRecordsAreWrittenByIndex)
{
    {
        // The first part makes two records, writes only the second and then runs both, so a write
        // that lands on the wrong record shows up.
        LevelBuilder level;
        Object* picture = level.MakeUIObject("Picture");
        MonoBehaviour* trigger = level.AddBehaviour(picture, "EventTrigger", "QuarnEngine.dll", "QuarnEngine.UI");
        ASSERT_TRUE(trigger != nullptr && level.IsValid());
        // Two records give the indices 0 and 1. They must exist before the indexed writes below,
        // which do not add any.
        level.AddRecords(trigger, "m_Delegates", 2);
        // The enum is passed as its int32_t value, and the field is expected to take it in that
        // form.
        level.Set(trigger, "m_Delegates[1].eventKind", int32_t(QuarnEngine::TriggerEventKind::Submitted));
        // The path goes through the list and the record to the event inside it. The target here is
        // a game object, where the previous test used a behaviour.
        level.AddListener(trigger, "m_Delegates[1].response", picture, "SetActive", LevelListenerArgument::Flag(false));
        level.Finish();
        ASSERT_TRUE(level.IsValid());
        auto* component = static_cast<QuarnEngine::EventTrigger*>(static_cast<void*>(trigger->GetInstance()));
        tollan::List<QuarnEngine::EventTriggerEntry*>* entries = component->get_triggers().Get();
        ASSERT_EQ(entries->GetCount(), 2);
        EXPECT_EQ(entries->GetItem(0)->eventKind, QuarnEngine::TriggerEventKind::Click) << "a fresh record's default";
        EXPECT_EQ(entries->GetItem(1)->eventKind, QuarnEngine::TriggerEventKind::Submitted);
        // Click goes first, while the picture is still active. After the second run it is
        // inactive, and a listener wrongly attached to record 0 could no longer be noticed.
        component->RunEntries(QuarnEngine::TriggerEventKind::Click, nullptr);
        EXPECT_TRUE(static_cast<Quarn::GameObject*>(picture)->IsSelfActive()) << "the click entry has no listener";
        component->RunEntries(QuarnEngine::TriggerEventKind::Submitted, nullptr);
        EXPECT_FALSE(static_cast<Quarn::GameObject*>(picture)->IsSelfActive()) << "the second record's stored listener ran";
        EXPECT_TRUE(Exceptions().empty());
    }
    // A list to fill, a caption to write afterwards and the message expected if either step is
    // refused.
    struct Case
    {
        const char* list;
        const char* caption;
        std::vector<std::string> refusal;
    };
    // With two records, [1] is the last valid index and [2] the first past the end. In the last
    // two rows the list name itself is wrong, so AddRecords is what logs the expected message.
    const Case cases[] = {
        {"m_OptionList.m_OptionEntries", "m_OptionList.m_OptionEntries[1].m_Caption", {}},
        {"m_OptionList.m_OptionEntries", "m_OptionList.m_OptionEntries[2].m_Caption", {"has no record", "[2]"}},
        {"m_OptionList.m_OptionEntries", "m_OptionList.m_OptionEntries.m_Caption", {"has no field", "m_OptionEntries.m_Caption"}},
        {"m_SelectedIndex", "m_OptionList.m_OptionEntries[1].m_Caption", {"m_SelectedIndex", "not a list of records"}},
        {"m_OptionList", "m_OptionList.m_OptionEntries[1].m_Caption", {"m_OptionList", "not a list of records"}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.list) + " then " + entry.caption);
        ClearLog();
        LevelBuilder level;
        MonoBehaviour* dropdown = level.AddBehaviour(level.MakeUIObject("List"), "Dropdown", "QuarnEngine.dll", "QuarnEngine.UI");
        ASSERT_TRUE(dropdown != nullptr && level.IsValid());
        level.AddRecords(dropdown, entry.list, 2);
        // Runs even when AddRecords was refused. The level is checked after both steps, so a
        // refusal in either one is enough.
        level.SetText(dropdown, entry.caption, "b");
        EXPECT_EQ(level.IsValid(), entry.refusal.empty());
        if (!entry.refusal.empty())
        {
            EXPECT_TRUE(LoggedAll(entry.refusal));
            continue;
        }
        auto* control = static_cast<QuarnEngine::Dropdown*>(static_cast<void*>(dropdown->GetInstance()));
        tollan::List<QuarnEngine::DropdownOption*>* options = control->get_options().Get();
        ASSERT_EQ(options->GetCount(), 2);
        // Record 0 was never written, so its caption has to remain null; this shows that the index
        // chose the record.
        EXPECT_EQ(options->GetItem(0)->get_caption(), nullptr);
        // Guards the length read on the next step, which needs a string. The text written was "b",
        // hence a length of 1.
        ASSERT_NE(options->GetItem(1)->get_caption(), nullptr);
        EXPECT_EQ(tollan::GetStringLength(options->GetItem(1)->get_caption()), 1);
    }
}
