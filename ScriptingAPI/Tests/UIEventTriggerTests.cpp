// The event trigger over real game objects: a fresh trigger's entries and a new entry, every receiver
// operation running exactly the entries of its kind in entry order (entries added meanwhile waiting), an
// entryless trigger still taking the events its parents would get, and stored listeners with a stored bool
// argument showing and hiding an object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredListenerRecord.h"
#include "ScriptingAPI/Tests/UIEvents/ProbeLog.h"
#include "ScriptingAPI/Tests/UIEvents/UIEventScripts.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using Log = std::vector<std::string>;

namespace
{
// Builds scripted game objects over native ones, sends events into event trigger components and
// compares what their listeners wrote with the expected lines. The listeners append to one
// process-wide log, so the tests take and empty it after each event, before the next one is sent.
// Events arrive two ways: by calling the trigger's receiver operations directly, or through the
// dispatcher, which finds the receiver on an object or up its parents. The listener and probe
// components come from a test script assembly, which SetUp loads before a test adds them. The
// stored listener test reads the panel's active state instead of the log.
class UIEventTriggers : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        UIEventScripts::GetUIEventScriptsClasses();
        // The name has to be in the manager's list before LoadAssemblies runs, or the test scripts
        // are not among the assemblies asked for.
        m_Manager->GetAssemblyNames().emplace_back("UIEventScripts.dll");
        m_Manager->LoadAssemblies();
        // The log outlives a single test, so lines left by an earlier one in the same process
        // would show up in this test's first comparison.
        UIEventScripts::ProbeLog().clear();
    }

    // Makes the managed object first and then constructs it with its name; the native pointer is
    // read only after that. Without a parent the transform is left where construction put it.
    static QE::GameObject* NewObject(const char* name, QE::GameObject* parent = nullptr)
    {
        auto* go = static_cast<QE::GameObject*>(tollan::NewObject(QE::GetQuarnEngineClasses().GameObject));
        go->ConstructNamed(tollan::NewString(name));
        if (parent != nullptr)
        {
            // Parenting is done on the native transforms. GetNativeObjectPtr gives an untyped
            // pointer, so these casts are unchecked and rely on both objects being game objects.
            auto* native = static_cast<Quarn::GameObject*>(go->GetNativeObjectPtr());
            auto* nativeParent = static_cast<Quarn::GameObject*>(parent->GetNativeObjectPtr());
            static_cast<Quarn::Transform*>(native->FindTransform())
                ->SetParent(static_cast<Quarn::Transform*>(nativeParent->FindTransform()));
        }
        return go;
    }
    template <class T>
    static T* Add(tollan::Ref<QE::GameObject> go)
    {
        return QE::AddComponentOf<T>(go.Get()).Get();
    }
    /// A new entry of `kind` on `trigger` whose listener logs under `name`.
    static UIEventScripts::TriggerListener* AddEntry(QE::EventTrigger* trigger, QE::TriggerEventKind kind,
                                                     const char* name)
    {
        // The listener goes on the trigger's own object, so a trigger with several entries carries
        // several TriggerListener components. The name is what tells them apart in the log.
        auto* listener = Add<UIEventScripts::TriggerListener>(trigger->get_gameObject());
        listener->name = tollan::NewString(name);
        tollan::Ref<QE::EventTriggerEntry> entry = QE::New<QE::EventTriggerEntry>();
        entry->eventKind = kind;
        // The method is named by a string, so renaming TriggerListener::Heard means changing this
        // text too, and the one in Heard itself.
        entry->response->AddListener(QE::BindMethod<QE::EventAction1<QE::SystemEventData*>>(listener, "Heard"));
        // get_triggers hands out the trigger's own list, not a copy, so this add takes effect at
        // once and the order of AddEntry calls is the order of the entries.
        trigger->get_triggers()->Add(entry.Get());
        return listener;
    }
    static Log& Heard() { return UIEventScripts::ProbeLog(); }
    // Heard returns a reference to the shared log, so the lines are copied out before the clear.
    // Each comparison then sees just what was logged since the previous take.
    static Log TakeHeard()
    {
        Log log = Heard();
        Heard().clear();
        return log;
    }
};
} // namespace

TEST_F(UIEventTriggers, AFreshTriggerListsNoEntriesAndANewEntryAnswersClicksWithoutListeners)
{
    auto* trigger = Add<QE::EventTrigger>(NewObject("Trigger"));
    ASSERT_NE(trigger, nullptr);
    tollan::Ref<tollan::List<QE::EventTriggerEntry*>> entries = trigger->get_triggers();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->GetCount(), 0);
    // Pointers are compared, not contents: a getter that built an empty list on each call would
    // pass the count check but lose entries added through it.
    EXPECT_EQ(trigger->get_triggers().Get(), entries.Get()) << "made once";
    // The former name, a managed alias of the getter, reads the same list.
    const tollan::Method* former = tollan::FindMethod(QE::EventTrigger::ManagedClass(), "get_delegates", 0);
    ASSERT_NE(former, nullptr);
    tollan::Object* raised = nullptr;
    // The alias is run through the runtime's invoke, as it has no C++ call here. An exception
    // would come back in `raised`, so the null check below shows that the getter finished
    // normally.
    EXPECT_EQ(tollan::Invoke(former, trigger, nullptr, &raised), entries.Get());
    EXPECT_EQ(raised, nullptr);

    tollan::Ref<QE::EventTriggerEntry> entry = QE::New<QE::EventTriggerEntry>();
    EXPECT_EQ(entry->eventKind, QE::TriggerEventKind::Click);
    // The number is pinned as well as the name because the next test addresses the kinds by number
    // and expects 4 to be the click.
    EXPECT_EQ(int32_t(entry->eventKind), 4);
    ASSERT_NE(entry->response, nullptr);
    // A new entry already has a response with an empty stored list, which is why AddEntry can add
    // a listener without creating the response first.
    EXPECT_EQ(entry->response->m_SerializedListeners->m_Entries->GetCount(), 0);

    // Setting replaces the list; a null list reads as a new empty one.
    auto replacement = tollan::List<QE::EventTriggerEntry*>::New();
    replacement->Add(entry.Get());
    trigger->set_triggers(replacement);
    EXPECT_EQ(trigger->get_triggers()->GetCount(), 1);
    // The list held one entry just before, so the count of 0 below also shows that the old list is
    // not kept when null is set.
    trigger->set_triggers(nullptr);
    ASSERT_NE(trigger->get_triggers(), nullptr);
    EXPECT_EQ(trigger->get_triggers()->GetCount(), 0);
}

// One entry per kind, named by the kind's value: each receiver operation runs exactly its kind's entry.
TEST_F(UIEventTriggers, EachReceiverOperationRunsTheEntriesOfItsKind)
{
    QE::GameObject* go = NewObject("Trigger");
    auto* trigger = Add<QE::EventTrigger>(go);
    // Seventeen entries, 0 to 16, each with a listener named by its number. The temporary string
    // behind c_str lives until the AddEntry call ends, and AddEntry has made its own string from
    // it by then.
    for (int32_t kind = 0; kind <= 16; ++kind)
        AddEntry(trigger, QE::TriggerEventKind(kind), std::to_string(kind).c_str());
    // A null event system is enough here, as the data objects only have to be passed through to
    // the listeners.
    tollan::Ref<QE::EventSystem> none;
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(none);
    tollan::Ref<QE::SystemEventData> plain = QE::New<QE::SystemEventData>(none);
    tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(none);
    // The record is the class name of the data object that arrives, not of the listener's
    // parameter, which is SystemEventData for all kinds. Sending kind 11 therefore has to log "11
    // MoveEventData".
    const struct
    {
        int32_t kind;
        std::function<void()> send;
        const char* record;
    } cases[] = {
        {0, [&] { trigger->VirtualOnPointerEntered(pointer); }, "PointerData"},
        {1, [&] { trigger->VirtualOnPointerExited(pointer); }, "PointerData"},
        {2, [&] { trigger->VirtualOnPointerPressed(pointer); }, "PointerData"},
        {3, [&] { trigger->VirtualOnPointerReleased(pointer); }, "PointerData"},
        {4, [&] { trigger->VirtualOnPointerClicked(pointer); }, "PointerData"},
        {5, [&] { trigger->VirtualOnDragged(pointer); }, "PointerData"},
        {6, [&] { trigger->VirtualOnDropped(pointer); }, "PointerData"},
        {7, [&] { trigger->VirtualOnScrolled(pointer); }, "PointerData"},
        {8, [&] { trigger->VirtualOnSelectedUpdate(plain); }, "SystemEventData"},
        {9, [&] { trigger->VirtualOnSelected(plain); }, "SystemEventData"},
        {10, [&] { trigger->VirtualOnDeselected(plain); }, "SystemEventData"},
        {11, [&] { trigger->VirtualOnMoved(move); }, "MoveEventData"},
        {12, [&] { trigger->VirtualOnPotentialDrag(pointer); }, "PointerData"},
        {13, [&] { trigger->VirtualOnDragBegan(pointer); }, "PointerData"},
        {14, [&] { trigger->VirtualOnDragEnded(pointer); }, "PointerData"},
        {15, [&] { trigger->VirtualOnSubmitted(plain); }, "SystemEventData"},
        {16, [&] { trigger->VirtualOnCancelled(plain); }, "SystemEventData"},
    };
    for (const auto& c : cases)
    {
        // All seventeen entries stay on the trigger during each send, so an operation that also
        // ran another kind's entry would log a second line and fail the comparison with a one-line
        // log.
        c.send();
        EXPECT_EQ(TakeHeard(), (Log{std::to_string(c.kind) + " " + c.record})) << "kind " << c.kind;
    }
    // Through the dispatcher: the trigger is a receiver of the interface.
    EXPECT_TRUE(QE::UIEvents::SendTo<QE::ICancelReceiver>(go, plain, QE::EventDispatch::get_cancelCall()));
    EXPECT_EQ(TakeHeard(), (Log{"16 SystemEventData"}));
}

TEST_F(UIEventTriggers, EntriesOfOneKindAllRunInOrderAndEntriesAddedMeanwhileWaitForTheNextEvent)
{
    QE::GameObject* go = NewObject("Trigger");
    auto* trigger = Add<QE::EventTrigger>(go);
    UIEventScripts::TriggerListener* first = AddEntry(trigger, QE::TriggerEventKind::Submitted, "first");
    // The click entry sits between the two submit entries, so the walk has to skip an entry of
    // another kind and carry on rather than stop at it.
    AddEntry(trigger, QE::TriggerEventKind::Click, "click");
    AddEntry(trigger, QE::TriggerEventKind::Submitted, "second");
    // An empty slot and an entry without listeners answer nothing.
    trigger->get_triggers()->Add(nullptr);
    tollan::Ref<QE::EventTriggerEntry> bare = QE::New<QE::EventTriggerEntry>();
    bare->eventKind = QE::TriggerEventKind::Submitted;
    bare->response = nullptr;
    trigger->get_triggers()->Add(bare.Get());
    // Arms the first listener: its next Heard call adds one more Submitted entry to this trigger,
    // while the trigger is still running its entries, and then disarms itself.
    first->addTo = trigger;
    tollan::Ref<QE::SystemEventData> data = QE::New<QE::SystemEventData>(tollan::Ref<QE::EventSystem>());
    const auto submit = [&] { QE::UIEvents::SendTo<QE::ISubmitReceiver>(go, data, QE::EventDispatch::get_submitCall()); };
    submit();
    EXPECT_EQ(TakeHeard(), (Log{"first SystemEventData", "second SystemEventData"}));
    // Three entries from AddEntry, the null slot and the bare entry make 5; the one added during
    // the event makes 6.
    EXPECT_EQ(trigger->get_triggers()->GetCount(), 6) << "the first listener added an entry";
    submit();
    // The added entry is bound to the first listener, so "first" is logged again, and last, since
    // the entry was appended at the end. The listener is disarmed by now and adds nothing more.
    EXPECT_EQ(TakeHeard(), (Log{"first SystemEventData", "second SystemEventData", "first SystemEventData"}));
}

// A trigger is a receiver of every interface even without entries: the searches up the chain stop at it.
TEST_F(UIEventTriggers, AnEntrylessTriggerTakesThePointerEventsItsParentsWouldGet)
{
    QE::GameObject* parent = NewObject("Parent");
    // The probe writes a line for each event it gets, so the log shows whether an event reached
    // the parent.
    Add<UIEventScripts::Probe>(parent);
    QE::GameObject* plainChild = NewObject("Plain", parent);
    // The two children differ only in the trigger, so a different result between them comes from
    // it alone.
    QE::GameObject* triggerChild = NewObject("Triggered", parent);
    Add<QE::EventTrigger>(triggerChild);
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>());
    const struct
    {
        // The name doubles as the event word that Probe logs, so it has to match the strings in
        // Probe's handlers.
        const char* name;
        std::function<tollan::Ref<QE::GameObject>(QE::GameObject*)> send;
    } sends[] = {
        {"down", [&](QE::GameObject* root) {
             return QE::UIEvents::SendUpChain<QE::IPointerDownReceiver>(root, pointer, QE::EventDispatch::get_pointerDownCall());
         }},
        {"click", [&](QE::GameObject* root) {
             return QE::UIEvents::SendUpChain<QE::IPointerClickReceiver>(root, pointer, QE::EventDispatch::get_clickCall());
         }},
        {"drag", [&](QE::GameObject* root) {
             return QE::UIEvents::SendUpChain<QE::IDragReceiver>(root, pointer, QE::EventDispatch::get_dragCall());
         }},
        {"drop", [&](QE::GameObject* root) {
             return QE::UIEvents::SendUpChain<QE::IDropReceiver>(root, pointer, QE::EventDispatch::get_dropCall());
         }},
        {"scroll", [&](QE::GameObject* root) {
             return QE::UIEvents::SendUpChain<QE::IScrollReceiver>(root, pointer, QE::EventDispatch::get_scrollCall());
         }},
    };
    for (const auto& s : sends)
    {
        // The send returns the object that took the event. A "down" sent at Plain climbs to Parent
        // and logs "down Parent"; sent at Triggered it stops there and logs nothing, as the
        // trigger has no entries.
        EXPECT_EQ(s.send(plainChild).Get(), parent) << s.name;
        EXPECT_EQ(TakeHeard(), (Log{std::string(s.name) + " Parent"})) << "without a trigger the parent receives it";
        EXPECT_EQ(s.send(triggerChild).Get(), triggerChild) << s.name;
        EXPECT_EQ(TakeHeard(), Log{}) << s.name;
    }
    // The search on its own, with no event sent, gives the same answer.
    EXPECT_EQ(QE::UIEvents::FindReceivingObject<QE::IPointerClickReceiver>(triggerChild).Get(), triggerChild);
}

// The options scene's credits: the picture's click entry shows the panel (its stored argument true), the
// panel's own click entry hides it (false).
TEST_F(UIEventTriggers, StoredListenersWithABoolArgumentShowAndHideAnObject)
{
    QE::GameObject* picture = NewObject("Credits");
    QE::GameObject* panel = NewObject("CreditsPanel");
    // The panel starts hidden, so the first click has a visible effect to check.
    panel->SetActive(false);
    const auto storedClick = [](QE::GameObject* on, QE::GameObject* target, bool value) {
        auto* trigger = Add<QE::EventTrigger>(on);
        tollan::Ref<QE::EventTriggerEntry> entry = QE::New<QE::EventTriggerEntry>();
        StoredEventTests::StoredListener stored{int32_t(QE::ListenerMode::BoolValue), "SetActive"};
        stored.boolValue = value;
        // The record goes straight into the serialized list, the way stored data would hold it,
        // instead of through AddListener. It names its target, the method and the mode, with the
        // bool kept beside them.
        entry->response->m_SerializedListeners->m_Entries->Add(StoredEventTests::NewSerializedListener(target, stored));
        // Called by hand because nothing is really deserialized here. It comes after the record is
        // in the list, so that the response can take the record up.
        entry->response->OnAfterDeserialize();
        trigger->get_triggers()->Add(entry.Get());
        return trigger;
    };
    QE::EventTrigger* show = storedClick(picture, panel, true);
    // This trigger sits on the panel it hides, so the object that gets the event and the
    // listener's target are the same.
    QE::EventTrigger* hide = storedClick(panel, panel, false);
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>());
    show->VirtualOnPointerClicked(pointer);
    EXPECT_TRUE(panel->get_activeSelf());
    hide->VirtualOnPointerClicked(pointer);
    EXPECT_FALSE(panel->get_activeSelf());
    // The panel is hidden at this point, so a click entry that wrongly answered the submit would
    // show it and fail the check. Pointer data is accepted because it is also a SystemEventData.
    show->VirtualOnSubmitted(pointer.Get());
    EXPECT_FALSE(panel->get_activeSelf()) << "only the click entry answers";
}
