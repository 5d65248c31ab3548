// Invoking an event without arguments: stored listeners rebuilt once after a load and run in their order,
// then added callbacks; listeners that cannot be resolved are left out without a raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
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
std::vector<std::string> g_PersistentEventInvokeCalls;

/// An engine object of a script class; alive while its native pointer is set.
struct Target : api::Object
{
    int32_t id;
    void Hit() { g_PersistentEventInvokeCalls.push_back("hit" + std::to_string(id)); }
    void Take(int32_t) { g_PersistentEventInvokeCalls.push_back("take" + std::to_string(id)); }
};

struct PersistentEventInvokeFixture
{
    tollan::Class* target;
    tollan::Method* hit;
};

const PersistentEventInvokeFixture& PersistentEventInvokeTestFixture()
{
    static const PersistentEventInvokeFixture fixture = [] {
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("EventInvokeTestScripts.dll");
        PersistentEventInvokeFixture f{};
        f.target = tollan::ClassBuilder(image, "", "EventTarget").Parent(api::Object::ManagedClass()).Field("id", &Target::id);
        f.hit = tollan::MethodBuilder(f.target, "Hit").Invoker(&Target::Hit).Get();
        tollan::MethodBuilder(f.target, "Take").Invoker(&Target::Take);
        tollan::SealImage(image);
        return f;
    }();
    return fixture;
}

int g_PersistentEventInvokeNativeStandIn = 0;

Target* NewTarget(int32_t id)
{
    auto* target = static_cast<Target*>(tollan::NewObject(PersistentEventInvokeTestFixture().target));
    target->id = id;
    target->m_NativeObjectPtr = &g_PersistentEventInvokeNativeStandIn;
    return target;
}

api::SerializedListener* Listener(api::Object* target, const char* method, api::ListenerMode mode,
                                  api::ListenerState state = api::ListenerState::PlayerOnly)
{
    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    listener->Construct();
    listener->m_TargetObject = target;
    listener->m_FunctionName = method != nullptr ? tollan::NewString(method) : nullptr;
    listener->m_ListenerMode = mode;
    listener->m_ListenerState = state;
    return listener;
}

std::vector<std::string> Invoked(api::PersistentEvent* event)
{
    g_PersistentEventInvokeCalls.clear();
    event->InvokeEvent();
    return g_PersistentEventInvokeCalls;
}
} // namespace

TEST(PersistentEventInvokeTest, StoredListenersRunInOrderThenAddedOnesAndBadOnesAreLeftOut)
{
    const PersistentEventInvokeFixture& f = PersistentEventInvokeTestFixture();
    Target* first = NewTarget(1);
    Target* second = NewTarget(2);
    Target* gone = NewTarget(3);
    gone->m_NativeObjectPtr = nullptr;
    auto* event = static_cast<api::PersistentEvent*>(tollan::NewObject(api::PersistentEvent::ManagedClass()));
    event->Construct();
    auto entries = event->m_SerializedListeners->m_Entries;
    entries->Add(Listener(second, "Hit", api::ListenerMode::NoArguments));
    entries->Add(Listener(first, "Hit", api::ListenerMode::FromEvent, api::ListenerState::EditorAndPlayer));
    // Never called, never raising: disabled, no method name, unknown method, gone target, a mode out of
    // range, a method whose parameter the mode does not give, no target, a null entry.
    entries->Add(Listener(first, "Hit", api::ListenerMode::NoArguments, api::ListenerState::Disabled));
    entries->Add(Listener(first, "", api::ListenerMode::NoArguments));
    entries->Add(Listener(first, "Nope", api::ListenerMode::NoArguments));
    entries->Add(Listener(gone, "Hit", api::ListenerMode::NoArguments));
    entries->Add(Listener(first, "Hit", static_cast<api::ListenerMode>(7)));
    entries->Add(Listener(first, "Take", api::ListenerMode::NoArguments));
    entries->Add(Listener(nullptr, "Hit", api::ListenerMode::NoArguments));
    entries->Add(nullptr);
    event->AddListener(static_cast<api::EventAction*>(tollan::NewDelegate(api::EventAction::ManagedClass(), first, f.hit)));

    EXPECT_EQ(RaisedClass([&] { Invoked(event); }), "");
    EXPECT_EQ(Invoked(event), (std::vector<std::string>{"hit2", "hit1", "hit1"}));

    // A load marks the stored listeners for one rebuild: an entry added since counts, nothing doubles.
    entries->Add(Listener(second, "Hit", api::ListenerMode::FromEvent));
    event->OnAfterDeserialize();
    EXPECT_EQ(Invoked(event), (std::vector<std::string>{"hit2", "hit1", "hit2", "hit1"}));
    EXPECT_EQ(Invoked(event), (std::vector<std::string>{"hit2", "hit1", "hit2", "hit1"}));

    // A target destroyed after the rebuild stays listed but is skipped; removal takes the added callback.
    second->m_NativeObjectPtr = nullptr;
    event->RemoveCallback(static_cast<api::EventAction*>(tollan::NewDelegate(api::EventAction::ManagedClass(), first, f.hit)));
    EXPECT_EQ(Invoked(event), (std::vector<std::string>{"hit1"}));
    EXPECT_EQ(tollan::StringToUTF8(event->m_EventTypeName), "QuarnEngine.PersistentEvent, QuarnEngine");
}
