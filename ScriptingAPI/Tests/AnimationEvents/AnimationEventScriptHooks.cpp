/*
 * Keeps one pointer, shared by all callers, to an event list owned elsewhere, so that a later call
 * can empty that list.
 */
#include "ScriptingAPI/Tests/AnimationEvents/AnimationEventScriptHooks.h"

#include "Runtime/Animation/Core/Events/AnimationEvent.h"

namespace
{
std::vector<AnimationEvent>* gHeldEvents = nullptr;
} // namespace

void AnimationEventTests::HoldEvents(std::vector<AnimationEvent>* events)
{
    gHeldEvents = events;
}

void AnimationEventTests::ShrinkHeldEvents()
{
    if (gHeldEvents != nullptr)
    {
        gHeldEvents->clear();
        // clear() alone keeps the capacity; this asks for the storage back too, so iterators into
        // the list are dead.
        gHeldEvents->shrink_to_fit();
    }
}
