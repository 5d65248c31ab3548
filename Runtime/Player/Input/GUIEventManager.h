// GUIEventManager: the process-wide first-in, first-out queue of GUI input events that the input glue fills
// at the start of a frame, the immediate-mode GUI and the scripts drain during it and the loop empties at its
// end. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/Player/Input/InputEvent.h"

class GUIEventManager
{
public:
    /// Appends a copy of the event unless its type is 11 (ignore) or 16.
    void QueueEvent(const InputEvent& event);
    /// Moves the front event into `event` and returns true; false (the event untouched) when empty.
    bool GetNextEvent(InputEvent& event);
    /// Removes and destroys every event.
    void Clear() { m_Events.clear(); }

    int32_t GetEventCount() const { return int32_t(m_Events.size()); }
    /// The event at `index` from the front; the caller keeps the index below the count.
    const InputEvent& GetEventAt(int32_t index) const { return m_Events[size_t(index)]; }
    /// Removes the event at `index` (ignored outside the queue), keeping the order of the others.
    void RemoveEventAt(int32_t index);
    /// The most recently queued event of the display, or null.
    const InputEvent* FindLastEventForDisplay(int32_t display) const;

private:
    std::deque<InputEvent> m_Events;
};

/// The queue; a runtime static, so it exists from engine start-up to shutdown (null outside).
GUIEventManager* GetGUIEventManagerPtr();
/// The queue, created on first use when the runtime statics have not made it yet.
GUIEventManager& GetGUIEventManager();
