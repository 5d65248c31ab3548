// What the puzzle panels' selection cursors share: stepping an index from 1 as managed int arithmetic does,
// the item under it through the checked access, and the cursor's step sound.
#pragma once

#include <cstdint>

#include "Game/Game.h"
#include "Game/Interactables/UseZone.h"

namespace Game::CursorSteps
{
/// `index` + `step` as the managed int arithmetic does it (wrapping, never undefined).
inline int32_t StepIndex(int32_t index, int32_t step)
{
    return int32_t(uint32_t(index) + uint32_t(step));
}

/// Item `index` (from 1); an index outside 1 ... the count raises System.IndexOutOfRangeException through the
/// checked access.
template <typename T>
T* ItemAt(QuarnEngine::ArrayRef<T*> items, int32_t index)
{
    return items[StepIndex(index, -1)];
}

/// Plays the cursor's own audio source, when it has a live one.
inline void StepSound(QuarnEngine::Component* cursor)
{
    if (QuarnEngine::AudioSource* audio = UseZone::OwnAudio(cursor); UseZone::Alive(audio))
        audio->PlayNow();
}
} // namespace Game::CursorSteps
