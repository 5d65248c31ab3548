// What the event test scripts reach of their test: the event list a handler empties while it is walked.
#pragma once

namespace AnimationEventTests
{
/// Empties the list the test holds and frees its storage.
void ShrinkHeldEvents();
} // namespace AnimationEventTests
