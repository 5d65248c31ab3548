// Listener calls and the call list of serializable events: stored calls before added ones, duplicates and
// their removal, constructor checks, and a listener that adds another while the list runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
// Shared by every Recorder. Invoked clears it before a run, so each result holds the calls of that
// run alone.
std::vector<std::string> g_ListenerCallCalls;
// Grow takes no arguments, so it gets the list and the call to add through these two globals. Both
// must be set before a list containing Grow is invoked.
api::ListenerCallList* g_ListToGrow = nullptr;
api::ListenerCallBase* g_CallToAdd = nullptr;

/// A script object that records each call as "<name><id>".
struct Recorder : tollan::Object
{
    int32_t id;
    void Hit() { g_ListenerCallCalls.push_back("hit" + std::to_string(id)); }
    void Ping() { g_ListenerCallCalls.push_back("ping" + std::to_string(id)); }
    // Records itself before adding, so its entry comes first whatever the list does with the new
    // call.
    void Grow()
    {
        g_ListenerCallCalls.push_back("grow" + std::to_string(id));
        g_ListToGrow->AddListener(g_CallToAdd);
    }
};

struct ListenerCallFixture
{
    tollan::Class* recorder;
    tollan::Method* hit;
    tollan::Method* ping;
    tollan::Method* grow;
};

// Starts the engine API and registers the Recorder class once per process. The start has to come
// first, because the registration uses the core classes as the parent.
const ListenerCallFixture& ListenerCallTestFixture()
{
    static const ListenerCallFixture fixture = [] {
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("ListenerCallTestScripts.dll");
        ListenerCallFixture f{};
        f.recorder = tollan::ClassBuilder(image, "", "Recorder").Parent(tollan::GetCoreClasses().object)
                         .Field("id", &Recorder::id);
        f.hit = tollan::MethodBuilder(f.recorder, "Hit").Invoker(&Recorder::Hit).Get();
        f.ping = tollan::MethodBuilder(f.recorder, "Ping").Invoker(&Recorder::Ping).Get();
        f.grow = tollan::MethodBuilder(f.recorder, "Grow").Invoker(&Recorder::Grow).Get();
        tollan::SealImage(image);
        return f;
    }();
    return fixture;
}

Recorder* NewRecorder(int32_t id)
{
    auto* recorder = static_cast<Recorder*>(tollan::NewObject(ListenerCallTestFixture().recorder));
    recorder->id = id;
    return recorder;
}

// Builds the call directly from a target and a method. An exception raised by the constructor's
// checks passes through to the caller, which the construction test relies on.
api::ListenerCall* CallOf(tollan::Object* target, tollan::Method* method)
{
    auto* call = static_cast<api::ListenerCall*>(tollan::NewObject(api::ListenerCall::ManagedClass()));
    call->ConstructFromMethod(target, method);
    return call;
}

// Builds the call from a delegate instead. The list tests use this form for added listeners and
// CallOf for stored calls, so both constructors are exercised.
api::ListenerCall* CallOfCallback(tollan::Object* target, tollan::Method* method)
{
    auto* call = static_cast<api::ListenerCall*>(tollan::NewObject(api::ListenerCall::ManagedClass()));
    call->ConstructFromAction(
        static_cast<api::EventAction*>(tollan::NewDelegate(api::EventAction::ManagedClass(), target, method)));
    return call;
}

api::ListenerCallList* NewList()
{
    auto* list = static_cast<api::ListenerCallList*>(tollan::NewObject(api::ListenerCallList::ManagedClass()));
    list->Construct();
    return list;
}

// Returns a copy, so a later run that clears the shared record leaves earlier results intact.
std::vector<std::string> Invoked(api::ListenerCallList* list)
{
    g_ListenerCallCalls.clear();
    list->Invoke(nullptr);
    return g_ListenerCallCalls;
}
} // namespace

TEST(ListenerCallTest, StoredCallsRunInOrderBeforeAddedOnesAndRemovalTakesEveryCopy)
{
    const ListenerCallFixture& f = ListenerCallTestFixture();
    Recorder* first = NewRecorder(1);
    Recorder* second = NewRecorder(2);
    api::ListenerCallList* list = NewList();
    // Stored and added calls are interleaved on purpose: the order of adding is ping1, hit2, hit1,
    // ping1, yet the run gives hit2, hit1, ping1, ping1. Each group keeps its own order, and the
    // same listener added twice runs twice.
    list->AddListener(CallOfCallback(first, f.ping));
    list->AddSerializedCall(CallOf(second, f.hit));
    list->AddSerializedCall(CallOf(first, f.hit));
    list->AddListener(CallOfCallback(first, f.ping));
    EXPECT_EQ(Invoked(list), (std::vector<std::string>{"hit2", "hit1", "ping1", "ping1"}));
    EXPECT_EQ(Invoked(list), (std::vector<std::string>{"hit2", "hit1", "ping1", "ping1"})) << "the same again";

    // The first removal has a listed method with the wrong target, the second a listed target with
    // the wrong method. Both must match for a call to be removed.
    list->RemoveListener(second, f.ping);
    list->RemoveListener(first, f.grow);
    EXPECT_EQ(Invoked(list).size(), 4u) << "removing what was never added changes nothing";
    list->RemoveListener(first, f.hit);
    EXPECT_EQ(Invoked(list).size(), 4u) << "stored calls are never removed";
    // One removal takes both copies of ping1, bringing the four calls down to two.
    list->RemoveListener(first, f.ping);
    EXPECT_EQ(Invoked(list), (std::vector<std::string>{"hit2", "hit1"}));
    // The added listeners are already gone, so clearing the stored calls leaves the list empty.
    list->ClearSerializedCalls();
    EXPECT_TRUE(Invoked(list).empty());
}

TEST(ListenerCallTest, AListenerAddedWhileTheListRunsWaitsForTheNextInvocation)
{
    const ListenerCallFixture& f = ListenerCallTestFixture();
    Recorder* recorder = NewRecorder(7);
    api::ListenerCallList* list = NewList();
    list->AddListener(CallOfCallback(recorder, f.grow));
    g_ListToGrow = list;
    g_CallToAdd = CallOfCallback(recorder, f.hit);
    // Grow adds the hit call during this run, but only grow7 is heard. The run works on the calls
    // present when it began.
    EXPECT_EQ(Invoked(list), (std::vector<std::string>{"grow7"}));
    // Swapped before the second run, so Grow now adds ping instead of a second hit. The run hears
    // the hit from last time, while ping would wait for a third run.
    g_CallToAdd = CallOfCallback(recorder, f.ping);
    EXPECT_EQ(Invoked(list), (std::vector<std::string>{"grow7", "hit7"}));
    // Drops the references so that no later test can reach this list through Grow.
    g_ListToGrow = nullptr;
    g_CallToAdd = nullptr;
}

TEST(ListenerCallTest, ConstructionChecksTargetFirstThenMethod)
{
    const ListenerCallFixture& f = ListenerCallTestFixture();
    Recorder* recorder = NewRecorder(1);
    // RaisedClass gives the name of the exception's class, or an empty string when the call
    // completes, as for the valid pair below.
    EXPECT_EQ(RaisedClass([&] { CallOf(nullptr, nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { CallOf(recorder, nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([&] { CallOf(recorder, f.hit); }), "");
    EXPECT_TRUE(CallOf(recorder, f.hit)->Find(recorder, f.hit));
    // The other recorder has the same id of 1, so a comparison by content would wrongly match.
    // Find goes by the identity of the target.
    EXPECT_FALSE(CallOf(recorder, f.hit)->Find(NewRecorder(1), f.hit)) << "the same object, not an equal one";
    EXPECT_FALSE(api::ListenerCallBase::AllowInvoke(nullptr));
}
