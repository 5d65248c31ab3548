// The bodies of "AnimationEventScripts.dll".
#include "ScriptingAPI/Tests/AnimationEvents/AnimationEventScripts.h"

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/AnimationEvents/AnimationEventScriptHooks.h"

namespace AnimationEventScripts
{
using namespace QuarnEngine;

void Receiver::Step() { ++calls; }
void Receiver::TakeFloat(float value)
{
    ++calls;
    receivedFloat = value;
}
void Receiver::TakeInt(int32_t value)
{
    ++calls;
    receivedInt = value;
}
void Receiver::TakeString(tollan::String* value)
{
    ++calls;
    receivedString = value;
}
void Receiver::TakeMood(Mood value)
{
    ++calls;
    receivedMood = value;
}
void Receiver::TakeObject(tollan::Ref<QuarnEngine::Object> value)
{
    ++calls;
    receivedObject = value;
}
void Receiver::TakeTransform(tollan::Ref<QuarnEngine::Transform> value)
{
    // Shares receivedObject with TakeObject, so the later of the two calls decides what that field
    // holds.
    ++calls;
    receivedObject = value;
}
void Receiver::TakeEvent(tollan::Ref<QuarnEngine::AnimationEvent> value)
{
    ++calls;
    receivedEvent = value;
}
void Receiver::TakeBool(bool) { ++calls; }
void Receiver::Pair(int32_t, int32_t) { ++calls; }
void Receiver::DestroyOwner()
{
    // Counted first, since the next call destroys the object this script sits on.
    ++calls;
    QuarnEngine::Object::DestroyImmediate(get_gameObject(), false);
}
tollan::Object* Receiver::Walk()
{
    // A walk adds one to calls however often it is resumed, while coroutineSteps is 1 when
    // suspended at the yield and 2 once the body has run out.
    ++calls;
    ++coroutineSteps;
    co_yield nullptr;
    ++coroutineSteps;
}
void Receiver::Shrink()
{
    ++calls;
    AnimationEventTests::ShrinkHeldEvents();
}
void Receiver::Fail()
{
    // Counting before the access through the copy of `missing` keeps the call on record even if
    // that access raises.
    ++calls;
    Ref<Transform> none = missing;
    none->get_position();
}

void PairStep::Step(int32_t, int32_t) { ++calls; }
} // namespace AnimationEventScripts
