// A behaviour's event loaded from stored data: listeners of every mode, stored under the current field names
// or the former ones, are read with the layout-tolerant read and run in their stored order, then the callbacks
// added after the load; a stored boolean keeps its byte and is passed as true when it is not 0; the events of
// the UI controls, the input field and the masked graphics are stored with them; the event trigger's entries
// and the touch module's setting load from their former names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Method.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredEventData.h"

using namespace EngineApiTests;
using namespace StoredEventTests;
namespace api = QuarnEngine;

namespace
{
// Fixture for the stored event tests. Each test gets a live EventHolder behaviour, m_Target, whose
// managed instance is the target of the stored listeners. What its methods hear lands in the
// process-wide HeardCalls() list, so a test clears that list right before it raises an event and
// compares the whole list afterwards.
class StoredEventLoad : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        InstallScriptFieldTransfers();
        GetStoredEventScriptsClasses();
        // The assembly name has to be in the manager's list before LoadAssemblies runs, and
        // AddHolder below needs the EventHolder class ready to attach.
        m_Manager->GetAssemblyNames().emplace_back("StoredEventScripts.dll");
        m_Manager->LoadAssemblies();
        m_Target = AddHolder("Target");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use m_Target
        // without checking it again.
        ASSERT_NE(m_Target, nullptr);
        HeardCalls().clear();
    }

    /// A game object with an event-holder behaviour.
    ::MonoBehaviour* AddHolder(const char* name)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        std::string error;
        // The cast gives null both when AddComponent returns null and when it returns another
        // component type. The check below is EXPECT rather than ASSERT because ASSERT needs a
        // function returning void, so callers can still receive null.
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(
            AddComponent(go, ::MonoBehaviour::kClassID, EventHolder::ManagedClass(), &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour;
    }

    // The managed side of m_Target, in the type that listener records store as their target. It is
    // looked up on each call instead of being kept in a field.
    api::Object* TargetHandle() const { return static_cast<api::Object*>(m_Target->GetInstance()); }

    /// Stored fields of a holder in the current form or in the former one, with the example's listeners.
    void WriteExample(bool former, StoredFields& stored)
    {
        // The source object is built by hand and is not a component, so there is no behaviour to
        // ask for a script cache. One is created for exactly the class being written and released
        // once the bytes and layout are in `stored`.
        MonoScriptCache* cache = CreateMonoScriptCache(former ? FormerEventHolder::ManagedClass() : EventHolder::ManagedClass(), nullptr);
        // The two holder classes are unrelated branches of the conditional, so both are cast to
        // the common object pointer. From here on the object's own class, read back from it,
        // decides which fields are written.
        ScriptingObjectPtr source = former ? static_cast<ScriptingObjectPtr>(NewFormerHolderWithListeners(TargetHandle(), ExampleListeners()))
                                           : static_cast<ScriptingObjectPtr>(NewHolderWithListeners(TargetHandle(), ExampleListeners()));
        WriteStoredFields(source, tollan::GetObjectClass(source), cache, stored);
        cache->Release();
    }

    ::MonoBehaviour* m_Target = nullptr;
};
} // namespace

TEST_F(StoredEventLoad, StoredListenersOfEveryModeRunInStoredOrderThenAnAddedCallback)
{
    // The order is that of ExampleListeners(), followed by the callback added at run time. "Heard
    // 5" comes twice: first from the stored mode 0 listener, which receives the invoked value,
    // then from the added delegate. The other listeners ignore the 5 and pass their stored
    // argument, such as 42 or 2.5. The object listener stores the target itself, so its class name
    // is heard.
    const std::vector<std::string> expected = {
        "TakeInt 42", "Heard 5", "TakeBool true", "Ping", "TakeString stored text", "TakeObject EventHolder",
        "TakeFloat 2.5", "Heard 5",
    };
    // Both stored forms are read into the same current class and must give the same calls, so one
    // expected list serves both passes.
    for (const bool former : {false, true})
    {
        SCOPED_TRACE(former ? "stored under the former names" : "stored under the current names");
        StoredFields stored;
        WriteExample(former, stored);
        ::MonoBehaviour* loaded = AddHolder("Loaded");
        auto* holder = static_cast<EventHolder*>(loaded->GetInstance());
        // The layout passed here describes the class that was written, while the class and cache
        // describe the one being filled. In the former pass these differ, and the read has to
        // match the old field names to the current ones.
        ASSERT_TRUE(TolerantReadStoredFields(holder, EventHolder::ManagedClass(), loaded->GetScriptCache(), stored.layout,
                                             stored.bytes.data(), stored.bytes.size()));
        ASSERT_NE(holder->onHit, nullptr);
        // Counted before AddListener, so the 7 are the stored entries alone.
        ASSERT_EQ(holder->onHit->m_SerializedListeners->m_Entries->GetCount(), 7);

        using IntAction = api::EventAction1<int32_t>;
        // The lookup is by name and parameter count; the 1 selects the overload taking a single
        // argument.
        tollan::Method* heard = tollan::FindMethod(EventHolder::ManagedClass(), "Heard", 1);
        // The delegate is bound to the same target object as the stored listeners, so its call is
        // recorded in the same list and its position after them can be checked.
        holder->onHit->AddListener(static_cast<IntAction*>(tollan::NewDelegate(IntAction::ManagedClass(), TargetHandle(), heard)));
        // The second pass would otherwise still see the calls of the first.
        HeardCalls().clear();
        // An empty class name means that the invocation raised no exception.
        EXPECT_EQ(RaisedClass([&] { holder->onHit->InvokeEvent(5); }), "");
        EXPECT_EQ(HeardCalls(), expected);
    }
}

TEST_F(StoredEventLoad, AStoredBooleanOfAnyNonZeroByteIsPassedAsTrue)
{
    // The record is built with its boolean left at the default, false, so a "true" heard later can
    // only come from the byte written over it below.
    FormerEventHolder* source = NewFormerHolderWithListeners(TargetHandle(), {{6, "TakeBool"}});
    const uint8_t hostile = 75;
    // The byte is copied into the field's memory because assigning 75 to a bool would convert it
    // to true and store 1. With memcpy the field holds 75 itself, and the writer meets a byte that
    // is neither 0 nor 1.
    std::memcpy(&source->onHit->m_PersistentListeners->m_Listeners->GetItem(0)->arguments->m_BoolValue, &hostile, 1);
    MonoScriptCache* cache = CreateMonoScriptCache(FormerEventHolder::ManagedClass(), nullptr);
    StoredFields stored;
    WriteStoredFields(source, FormerEventHolder::ManagedClass(), cache, stored);
    cache->Release();

    ::MonoBehaviour* loaded = AddHolder("Loaded");
    auto* holder = static_cast<EventHolder*>(loaded->GetInstance());
    ASSERT_TRUE(TolerantReadStoredFields(holder, EventHolder::ManagedClass(), loaded->GetScriptCache(), stored.layout,
                                         stored.bytes.data(), stored.bytes.size()));
    // Exactly one entry has to arrive, so the single call expected below cannot hide a lost or
    // doubled listener.
    ASSERT_EQ(holder->onHit->m_SerializedListeners->m_Entries->GetCount(), 1);
    HeardCalls().clear();
    // The 5 is the event's own argument; a mode 6 listener passes its stored boolean instead.
    holder->onHit->InvokeEvent(5);
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"TakeBool true"}));
}

namespace
{
/// The managed instance of a behaviour as its class.
template <class T>
T* InstanceAs(::MonoBehaviour* behaviour)
{
    // Going through void* turns off any check of the class relation. T must therefore be the class
    // the behaviour was created with, as it is in each row of the control table below.
    return static_cast<T*>(static_cast<void*>(behaviour->GetInstance()));
}
} // namespace

// The controls' events are stored with the control: a listener put in before the fields are written runs from
// the control read back, whatever the event's argument.
TEST_F(StoredEventLoad, TheControlsEventsAreStoredWithTheirListeners)
{
    // One row per event: how to reach it on a behaviour and how to raise it. The events take
    // different argument types, so `event` returns their common base for adding listeners, while
    // `invoke` hides the typed call.
    struct Control
    {
        const char* what;
        tollan::Class* klass;
        std::function<api::PersistentEventBase*(::MonoBehaviour*)> event;
        std::function<void(::MonoBehaviour*)> invoke;
    };
    // The input field has two rows because it stores two events. Each row works on a fresh pair of
    // components, so a listener put in one event cannot be mistaken for one in the other.
    const Control controls[] = {
        {"button", api::Button::ManagedClass(), [](::MonoBehaviour* b) { return InstanceAs<api::Button>(b)->m_OnPressed.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Button>(b)->m_OnPressed->InvokeEvent(); }},
        {"toggle", api::Toggle::ManagedClass(), [](::MonoBehaviour* b) { return InstanceAs<api::Toggle>(b)->m_OnToggled.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Toggle>(b)->m_OnToggled->InvokeEvent(true); }},
        {"slider", api::Slider::ManagedClass(), [](::MonoBehaviour* b) { return InstanceAs<api::Slider>(b)->m_OnValueChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Slider>(b)->m_OnValueChanged->InvokeEvent(0.5f); }},
        {"scroll bar", api::Scrollbar::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::Scrollbar>(b)->m_OnValueChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Scrollbar>(b)->m_OnValueChanged->InvokeEvent(0.5f); }},
        {"scroll view", api::ScrollRect::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::ScrollRect>(b)->m_PositionChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::ScrollRect>(b)->m_PositionChanged->InvokeEvent(api::Vector2{0.5f, 0.5f}); }},
        {"drop-down", api::Dropdown::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::Dropdown>(b)->m_OnSelectionChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Dropdown>(b)->m_OnSelectionChanged->InvokeEvent(2); }},
        {"input field's end of edit", api::InputField::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::InputField>(b)->m_OnEditEnded.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::InputField>(b)->m_OnEditEnded->InvokeEvent(tollan::NewString("done")); }},
        {"input field's text change", api::InputField::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::InputField>(b)->m_OnValueChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::InputField>(b)->m_OnValueChanged->InvokeEvent(tollan::NewString("typed")); }},
        {"masked graphic's cull state", api::Image::ManagedClass(),
         [](::MonoBehaviour* b) { return InstanceAs<api::Image>(b)->m_OnCullStateChanged.Get(); },
         [](::MonoBehaviour* b) { InstanceAs<api::Image>(b)->m_OnCullStateChanged->InvokeEvent(true); }},
    };
    // Makes a new game object with a RectTransform for each control. Like AddHolder it can return
    // null after a failed EXPECT, which is why the loop asserts both results before using them.
    const auto add = [](tollan::Class* klass) {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Control", "RectTransform", nullptr);
        std::string error;
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, klass, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour;
    };
    for (const Control& control : controls)
    {
        SCOPED_TRACE(control.what);
        ::MonoBehaviour* source = add(control.klass);
        ::MonoBehaviour* loaded = add(control.klass);
        ASSERT_TRUE(source != nullptr && loaded != nullptr);
        // Ping takes no argument, so the same mode 1 listener suits events carrying a bool, float,
        // vector, integer or string. Only `source` gets it; `loaded` can gain it only through the
        // stored bytes.
        control.event(source)->m_SerializedListeners->m_Entries->Add(NewSerializedListener(TargetHandle(), {1, "Ping"}));
        StoredFields stored;
        // Both objects are real components here, so each side uses its own behaviour's script
        // cache and nothing has to be released.
        WriteStoredFields(source->GetInstance(), control.klass, source->GetScriptCache(), stored);
        ASSERT_TRUE(TolerantReadStoredFields(loaded->GetInstance(), control.klass, loaded->GetScriptCache(), stored.layout,
                                             stored.bytes.data(), stored.bytes.size()));
        ASSERT_EQ(control.event(loaded)->m_SerializedListeners->m_Entries->GetCount(), 1) << "the listener is stored";
        HeardCalls().clear();
        EXPECT_EQ(RaisedClass([&] { control.invoke(loaded); }), "");
        // Comparing the whole list also proves that the listener ran once and not several times.
        EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"Ping"}));
    }
}

namespace
{
// Entries of kinds outside the table, without a response and in an empty slot load and answer nothing; a
// click entry's stored listener runs on a click.
TEST_F(StoredEventLoad, TheTriggersEntriesAndTheTouchModulesSettingLoadFromTheirFormerNames)
{
    auto* former = static_cast<FormerTrigger*>(tollan::NewObject(FormerTrigger::ManagedClass()));
    // NewObject is not followed by a constructor call here, so the list has to be created before
    // entries can be added.
    former->delegates = tollan::List<api::EventTriggerEntry*>::New();
    // Two entries of the click kind, 4, surround two kinds with no event of their own, -3 and 17.
    // Each starts with a Ping listener, so an entry answering when it must not would add a second
    // "Ping".
    for (int32_t kind : {4, -3, 17, 4})
    {
        tollan::Ref<api::EventTriggerEntry> entry = api::New<api::EventTriggerEntry>();
        entry->eventKind = api::TriggerEventKind(kind);
        entry->response->m_SerializedListeners->m_Entries->Add(
            NewSerializedListener(TargetHandle(), {int32_t(api::ListenerMode::NoArguments), "Ping"}));
        former->delegates->Add(entry.Get());
    }
    // The last of the four entries has the click kind but no response, so the click below reaches
    // it as well as the first entry.
    former->delegates->GetItem(3)->response = nullptr;
    // An empty slot is stored too, which brings the list to five elements.
    former->delegates->Add(nullptr);
    MonoScriptCache* cache = CreateMonoScriptCache(FormerTrigger::ManagedClass(), nullptr);
    StoredFields stored;
    WriteStoredFields(former, FormerTrigger::ManagedClass(), cache, stored);
    cache->Release();

    Quarn::GameObject* go = CreateGameObjectWithComponents("Trigger", "Transform", nullptr);
    std::string error;
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, api::EventTrigger::ManagedClass(), &error));
    ASSERT_NE(behaviour, nullptr) << error;
    auto* trigger = static_cast<api::EventTrigger*>(behaviour->GetInstance());
    ASSERT_TRUE(TolerantReadStoredFields(trigger, api::EventTrigger::ManagedClass(), behaviour->GetScriptCache(), stored.layout,
                                         stored.bytes.data(), stored.bytes.size()));
    // Four entries plus the empty slot: the load keeps the position of each element and drops
    // none.
    ASSERT_EQ(trigger->get_triggers()->GetCount(), 5);
    // Kinds outside the table come back unchanged, neither clamped nor replaced.
    EXPECT_EQ(int32_t(trigger->get_triggers()->GetItem(1)->eventKind), -3);
    EXPECT_EQ(int32_t(trigger->get_triggers()->GetItem(2)->eventKind), 17);
    tollan::Ref<api::PointerData> pointer = api::New<api::PointerData>(tollan::Ref<api::EventSystem>());
    HeardCalls().clear();
    // The click matches the entries at index 0 and 3, and only the first has a listener to run.
    // Submit and cancel match no entry. All three calls have to pass over the empty slot without
    // raising an exception.
    EXPECT_EQ(RaisedClass([&] {
                  trigger->VirtualOnPointerClicked(pointer);
                  trigger->VirtualOnSubmitted(pointer.Get());
                  trigger->VirtualOnCancelled(pointer.Get());
              }),
              "");
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"Ping"})) << "the first entry only";

    auto* formerModule = static_cast<FormerTouchModule*>(tollan::NewObject(FormerTouchModule::ManagedClass()));
    // True is the opposite of what a new module reports, which the check before the load confirms,
    // so the value found afterwards must have come from the stored field.
    formerModule->m_AllowActivationOnStandalone = true;
    cache = CreateMonoScriptCache(FormerTouchModule::ManagedClass(), nullptr);
    StoredFields storedModule;
    WriteStoredFields(formerModule, FormerTouchModule::ManagedClass(), cache, storedModule);
    cache->Release();
    Quarn::GameObject* holder = CreateGameObjectWithComponents("EventSystem", "Transform", nullptr);
    // The event system is added to the object before the input module that sits beside it.
    ASSERT_NE(AddComponent(holder, ::MonoBehaviour::kClassID, api::EventSystem::ManagedClass(), &error), nullptr) << error;
    auto* moduleBehaviour = dynamic_cast<::MonoBehaviour*>(
        AddComponent(holder, ::MonoBehaviour::kClassID, api::TouchInputModule::ManagedClass(), &error));
    ASSERT_NE(moduleBehaviour, nullptr) << error;
    auto* module = static_cast<api::TouchInputModule*>(moduleBehaviour->GetInstance());
    EXPECT_FALSE(module->get_forceModuleActive());
    ASSERT_TRUE(TolerantReadStoredFields(module, api::TouchInputModule::ManagedClass(), moduleBehaviour->GetScriptCache(),
                                         storedModule.layout, storedModule.bytes.data(), storedModule.bytes.size()));
    EXPECT_TRUE(module->get_forceModuleActive());
    // The active event system is static and outlives the fixture's objects, so it is reset to keep
    // this test's system from reaching a later test.
    api::EventSystem::set_activeSystem(nullptr);
}
} // namespace
