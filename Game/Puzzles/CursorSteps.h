// What the puzzle panels' selection cursors share: stepping an index from 1 as managed int arithmetic does and
// wrapping it, the item under it through the checked access, the mark hidden on mobile, and the step sound.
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

/// `index` moved one item left (`direction` < 0) or right, wrapping between 1 and `count`.
inline int32_t WrapStep(int32_t index, int32_t count, int32_t direction)
{
    if (direction < 0)
        return index == 1 ? count : StepIndex(index, -1);
    return index == count ? 1 : StepIndex(index, 1);
}

/// Item `index` (from 1); an index outside 1 ... the count raises System.IndexOutOfRangeException through the
/// checked access.
template <typename T>
QuarnEngine::Ref<T> ItemAt(QuarnEngine::ArrayRef<T*> items, int32_t index)
{
    return items[StepIndex(index, -1)];
}

/// Shows the mark's sprite renderer except on mobile; a missing mark or renderer raises.
inline void ShowMarkUnlessMobile(QuarnEngine::Transform* mark)
{
    (
        QuarnEngine::GetComponentOf<QuarnEngine::SpriteRenderer>(mark))
        ->set_enabled(!UseZone::IsMobile());
}

/// Plays the cursor's own audio source, when it has a live one.
inline void StepSound(QuarnEngine::Component* cursor)
{
    if (QuarnEngine::AudioSource* audio = UseZone::OwnAudio(cursor).Get(); QuarnEngine::Exists(audio))
        audio->PlayNow();
}
} // namespace Game::CursorSteps
