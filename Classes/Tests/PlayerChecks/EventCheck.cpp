// The event check's managed logic: the older form of its script fills both events with listeners on
// itself when it is made (the values the data builder stores); the check, loaded from the scene, invokes
// each event with 5 after adding a callback and logs what its listeners heard.
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredListenerRecord.h"

namespace api = QuarnEngine;

namespace PlayerChecks
{
namespace
{
/// What the listener methods heard since the last invocation, as "Method argument".
std::vector<std::string>& HeardCalls()
{
    static std::vector<std::string> heard;
    return heard;
}

void Record(const char* method, const std::string& argument = {})
{
    HeardCalls().push_back(argument.empty() ? std::string(method) : std::string(method) + " " + argument);
}

using Listener = StoredEventTests::StoredListener;

/// One listener of each mode 0-6, in an order that is neither by mode nor by name.
const std::vector<Listener> kEveryMode = {
    {3, "TakeInt", 42},
    {0, "Heard"},
    {6, "TakeBool", 0, 0.0f, nullptr, true},
    {1, "Ping"},
    {5, "TakeString", 0, 0.0f, "stored text"},
    {2, "TakeObject", 0, 0.0f, nullptr, false, true},
    {4, "TakeFloat", 0, 2.5f},
};

/// Listeners that resolve to no call: disabled, a mode past the last, a method the target lacks.
const std::vector<Listener> kNoCall = {
    {1, "Ping", 0, 0.0f, nullptr, false, false, int32_t(api::ListenerState::Disabled)},
    {7, "Ping"},
    {1, "NoSuchMethod"},
};

HitEvent* NewHitEvent(api::Object* target, const std::vector<Listener>& listeners)
{
    auto* event = static_cast<HitEvent*>(tollan::NewObject(HitEvent::ManagedClass()));
    event->Construct();
    for (const Listener& stored : listeners)
        event->m_SerializedListeners->m_Entries->Add(StoredEventTests::NewSerializedListener(target, stored));
    return event;
}

OldEvent* NewOldEvent(api::Object* target, const std::vector<std::vector<Listener>>& lists)
{
    auto* event = static_cast<OldEvent*>(tollan::NewObject(OldEvent::ManagedClass()));
    auto* group = static_cast<OldListenerGroup*>(tollan::NewObject(OldListenerGroup::ManagedClass()));
    group->m_Listeners = tollan::List<OldListener*>::New();
    event->m_PersistentListeners = group;
    for (const std::vector<Listener>& listeners : lists)
        for (const Listener& stored : listeners)
            group->m_Listeners->Add(StoredEventTests::NewFormerListener<OldListener, OldListenerArguments>(target, stored));
    return event;
}

/// Adds Heard on `check` to the event, invokes it with 5 and logs what was heard.
void InvokeAndLog(EventCheck* check, const char* name, HitEvent* event)
{
    if (event == nullptr)
    {
        api::Debug::Log(tollan::NewString((std::string("event check: ") + name + " is null").c_str()));
        return;
    }
    using IntAction = api::EventAction1<int32_t>;
    tollan::Method* heard = tollan::FindMethod(EventCheck::ManagedClass(), "Heard", 1);
    event->AddListener(static_cast<IntAction*>(tollan::NewDelegate(IntAction::ManagedClass(), check, heard)));
    HeardCalls().clear();
    event->InvokeEvent(5);
    std::string line = std::string("event check: ") + name + " heard";
    for (size_t i = 0; i < HeardCalls().size(); ++i)
        line += (i == 0 ? " " : ", ") + HeardCalls()[i];
    api::Debug::Log(tollan::NewString(line.c_str()));
}
} // namespace

void HitEvent::Construct()
{
    api::PersistentEvent1<int32_t>::Construct();
}

void EventCheck::Start()
{
    InvokeAndLog(this, "onHit", onHit.Get());
    InvokeAndLog(this, "onOldHit", onOldHit.Get());
}

void EventCheck::Heard(int32_t value)
{
    Record("Heard", std::to_string(value));
}

void EventCheck::Ping()
{
    Record("Ping");
}

void EventCheck::TakeObject(tollan::Ref<api::Object> value)
{
    Record("TakeObject", value != nullptr ? tollan::GetClassName(tollan::GetObjectClass(value.Get())) : "null");
}

void EventCheck::TakeInt(int32_t value)
{
    Record("TakeInt", std::to_string(value));
}

void EventCheck::TakeFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    Record("TakeFloat", text);
}

void EventCheck::TakeString(tollan::String* value)
{
    Record("TakeString", value != nullptr ? tollan::StringToUTF8(value) : "null");
}

void EventCheck::TakeBool(bool value)
{
    Record("TakeBool", value ? "true" : "false");
}

void EventCheckStoredForm::Construct()
{
    api::MonoBehaviour::Construct();
    onHit = NewHitEvent(this, kEveryMode);
    onOldHit = NewOldEvent(this, {kEveryMode, kNoCall});
}
} // namespace PlayerChecks
