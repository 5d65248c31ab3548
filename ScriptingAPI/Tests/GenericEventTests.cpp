// Events with arguments: stored listeners of each kind and added callbacks reached with the invocation's
// arguments in order, duplicates and their removal, callbacks of destroyed targets skipped, and the method
// lookup of the event's own arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
// Collects one line of text per listener call, so a test can compare which methods ran, in what
// order and with which arguments. TestFixture registers the Listener class and its methods once,
// and NewListener makes live targets of it. Stored builds entries that name their method as text,
// while CountOf builds ready-made delegates. The list is global and keeps its contents between
// tests, so it has to be emptied before an event is invoked, as Invoked does.
std::vector<std::string> g_GenericEventCalls;

// A call is logged as the id, a colon and the detail: listener 2 called with 5 gives "2:5".
// Deriving from the engine object brings the native pointer that decides whether a target counts
// as destroyed.
struct Listener : api::Object
{
    int32_t id;
    void Count(int32_t value) { g_GenericEventCalls.push_back(std::to_string(id) + ":" + std::to_string(value)); }
    void Boxed(tollan::Object* value) { g_GenericEventCalls.push_back(std::to_string(id) + ":boxed"); }
    void Bare() { g_GenericEventCalls.push_back(std::to_string(id) + ":bare"); }
    // Both arguments are cast to String without a check, so an event that reaches this method must
    // pass strings.
    void Pair(tollan::Object* a, tollan::Object* b)
    {
        g_GenericEventCalls.push_back(std::to_string(id) + ":" + tollan::StringToUTF8(static_cast<tollan::String*>(a)) + "," +
                          tollan::StringToUTF8(static_cast<tollan::String*>(b)));
    }
};

// Holds the two methods that delegates are built on; Boxed and Bare are reached by name alone.
struct Fixture
{
    tollan::Class* listener;
    tollan::Method* count;
    tollan::Method* pair;
};

// The plain TEST cases have no SetUp, so the engine is started here, before the class is
// registered. Later calls return the finished record.
const Fixture& TestFixture()
{
    static const Fixture fixture = [] {
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("GenericEventTestScripts.dll");
        Fixture f{};
        // The parent matches the C++ base, and id is declared as the one field that Listener adds
        // to it.
        f.listener = tollan::ClassBuilder(image, "", "Listener").Parent(api::Object::ManagedClass()).Field("id", &Listener::id);
        f.count = tollan::MethodBuilder(f.listener, "Count").Invoker(&Listener::Count).Get();
        tollan::MethodBuilder(f.listener, "Boxed").Invoker(&Listener::Boxed);
        tollan::MethodBuilder(f.listener, "Bare").Invoker(&Listener::Bare);
        f.pair = tollan::MethodBuilder(f.listener, "Pair").Invoker(&Listener::Pair).Get();
        tollan::SealImage(image);
        return f;
    }();
    return fixture;
}

// Its address is what counts, not its value: any non-null native pointer makes a listener count as
// alive.
int g_NativeStandIn = 0;

// NewObject runs no constructor, so both members are set by hand. Without the pointer the listener
// would be taken for destroyed and its callbacks skipped.
Listener* NewListener(int32_t id)
{
    auto* listener = static_cast<Listener*>(tollan::NewObject(TestFixture().listener));
    listener->id = id;
    listener->m_NativeObjectPtr = &g_NativeStandIn;
    return listener;
}

api::SerializedListener* Stored(api::Object* target, const char* method, api::ListenerMode mode, int32_t intValue = 0)
{
    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    // Has to come before the writes below, since m_ArgumentValues is followed there and must
    // already exist.
    listener->Construct();
    listener->m_TargetObject = target;
    listener->m_FunctionName = tollan::NewString(method);
    listener->m_ListenerMode = mode;
    // Used in IntValue mode; a FromEvent entry takes the invocation's value instead.
    listener->m_ArgumentValues->m_IntValue = intValue;
    return listener;
}

template <class Event>
Event* NewEvent()
{
    auto* event = static_cast<Event*>(tollan::NewObject(Event::ManagedClass()));
    event->Construct();
    return event;
}

using IntEvent = api::PersistentEvent1<int32_t>;
using IntAction = api::EventAction1<int32_t>;

// Makes a new delegate each time, equal to earlier ones by target and method. A test can therefore
// remove a callback without keeping the delegate it added.
IntAction* CountOf(Listener* listener)
{
    return static_cast<IntAction*>(tollan::NewDelegate(IntAction::ManagedClass(), listener, TestFixture().count));
}

std::vector<std::string> Invoked(IntEvent* event, int32_t value)
{
    g_GenericEventCalls.clear();
    // An empty class name means nothing was raised, so a listener that cannot run has to be passed
    // over silently.
    EXPECT_EQ(RaisedClass([&] { event->InvokeEvent(value); }), "");
    return g_GenericEventCalls;
}
} // namespace

TEST(GenericEventTest, StoredListenersRunInOrderWithTheirArgumentsThenAddedCallbacks)
{
    TestFixture();
    Listener* first = NewListener(1);
    Listener* second = NewListener(2);
    auto* event = NewEvent<IntEvent>();
    auto entries = event->m_SerializedListeners->m_Entries;
    // The second listener is stored first, so the log shows storage order and not the order of
    // ids.
    entries->Add(Stored(second, "Count", api::ListenerMode::FromEvent));
    entries->Add(Stored(first, "Count", api::ListenerMode::IntValue, 9));
    entries->Add(Stored(first, "Bare", api::ListenerMode::NoArguments));
    // The event's own argument is an int: a method taking System.Object is not one, nor is one without.
    entries->Add(Stored(first, "Boxed", api::ListenerMode::FromEvent));
    entries->Add(Stored(first, "Bare", api::ListenerMode::FromEvent));
    event->AddListener(CountOf(first));
    // Five stored entries and one callback give four lines. The stored ones log 2:5 from the
    // event, 1:9 from the fixed value and 1:bare, the two mismatched entries log nothing, and 1:5
    // comes last from the added callback.
    EXPECT_EQ(Invoked(event, 5), (std::vector<std::string>{"2:5", "1:9", "1:bare", "1:5"}));
    // A second invocation must not run anything twice; the stored 9 stays while the event's own
    // value changes to 6.
    EXPECT_EQ(Invoked(event, 6), (std::vector<std::string>{"2:6", "1:9", "1:bare", "1:6"}));
    EXPECT_EQ(tollan::StringToUTF8(event->m_EventTypeName), "QuarnEngine.PersistentEvent`1[System.Int32], QuarnEngine");
}

TEST(GenericEventTest, AddedCallbacksDuplicateRemoveTogetherAndSkipDestroyedTargets)
{
    TestFixture();
    Listener* first = NewListener(1);
    Listener* second = NewListener(2);
    auto* event = NewEvent<IntEvent>();
    event->AddListener(CountOf(first));
    event->AddListener(CountOf(first));
    event->AddListener(CountOf(second));
    EXPECT_EQ(Invoked(event, 3), (std::vector<std::string>{"1:3", "1:3", "2:3"}));

    event->RemoveCallback(CountOf(NewListener(1)));
    EXPECT_EQ(Invoked(event, 3).size(), 3u) << "a callback never added (an equal target is not the same) changes nothing";
    // Null is accepted without effect, and the removal after it still finds both copies.
    event->RemoveCallback(nullptr);
    event->RemoveCallback(CountOf(first));
    EXPECT_EQ(Invoked(event, 3), (std::vector<std::string>{"2:3"})) << "one removal takes every copy";

    // The managed object still exists; losing the native pointer alone makes it count as
    // destroyed, and the invocation must not raise over it.
    second->m_NativeObjectPtr = nullptr;
    EXPECT_EQ(Invoked(event, 3), (std::vector<std::string>{})) << "a destroyed target is skipped";
}

TEST(GenericEventTest, TheWiderFormsPassEveryArgument)
{
    const Fixture& f = TestFixture();
    Listener* listener = NewListener(4);
    using PairEvent = api::PersistentEvent2<tollan::Object*, tollan::Object*>;
    using PairAction = api::EventAction2<tollan::Object*, tollan::Object*>;
    auto* event = NewEvent<PairEvent>();
    // This event declares both arguments as System.Object, so the two object parameters of Pair
    // match the lookup, unlike Boxed against the int event.
    event->m_SerializedListeners->m_Entries->Add(Stored(listener, "Pair", api::ListenerMode::FromEvent));
    event->AddListener(static_cast<PairAction*>(tollan::NewDelegate(PairAction::ManagedClass(), listener, f.pair)));
    g_GenericEventCalls.clear();
    event->InvokeEvent(tollan::NewString("a"), tollan::NewString("b"));
    // One line comes from the stored entry and one from the added callback, both with a before b.
    EXPECT_EQ(g_GenericEventCalls, (std::vector<std::string>{"4:a,b", "4:a,b"}));
}
