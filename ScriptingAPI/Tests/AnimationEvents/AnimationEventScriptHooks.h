// What the event test scripts reach of their test: the event list a handler empties while it is walked.
#pragma once

#include <vector>

struct AnimationEvent;

namespace AnimationEventTests
{
/// The list a handler may empty (null for none); the test owns it.
void HoldEvents(std::vector<AnimationEvent>* events);
/// Empties the list the test holds and frees its storage.
void ShrinkHeldEvents();
} // namespace AnimationEventTests
