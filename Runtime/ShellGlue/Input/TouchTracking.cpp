/*
 * Merges the touch reports that arrive between two frames into slot records, then publishes those
 * records once per frame and derives mouse input from them. RecordTouch writes into the slot that
 * FindSlot picks; UpdateTouches ages the slots without news, publishes, advances the frame
 * counter, frees ended slots and runs the mouse emulation. Comparing a slot's frame with the
 * state's frame tells whether the slot was already written in this frame. InitTouches or
 * ResetTouches has to run before the first report, because ResetTouches gives the records their
 * finger ids.
 */
#include "Runtime/ShellGlue/Input/TouchTracking.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

namespace
{
constexpr int32_t kMouseKey0 = 323;

struct TouchSlot
{
    TouchRecord record{};
    ShellTouchRef touch;
    // The state's frame in which the record was last written or aged. The initial 0 lies below the
    // starting counter of 1, so a fresh slot counts as not yet written.
    uint32_t frame = 0;
    float timestamp = 0.0f;
    // An end phase held back for the next frame, 0 when none waits.
    int32_t pendingPhase = 0;
};

struct ViewSize
{
    const void* view = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};

struct TouchState
{
    TouchSlot slots[kMaxTouchSlots];
    // One past the highest occupied slot, where loops over the slots can stop; free slots may lie
    // below it.
    int32_t used = 0;
    uint32_t frame = 1;
    TouchRecord published[kMaxTouchSlots]{};
    int32_t publishedCount = 0;
    ViewSize reference;
    std::vector<const void*> ignoredViews;
    std::vector<const void*> mainViewViews;
    int32_t previousActiveCount = 0;
    float previousMouse[2] = {};
    bool previousDown[2] = {};
};

TouchState& Touches()
{
    // Allocated once and not freed, so the state stays usable while other static objects are
    // destroyed at exit.
    static TouchState* s_State = new TouchState();
    return *s_State;
}

bool IsEnd(int32_t phase)
{
    return phase == kShellTouchEnded || phase == kShellTouchCancelled;
}

bool Contains(const std::vector<const void*>& views, const void* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const void*>& views, const void* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

/// The stand-in devices never have force touch.
bool ForceTouchAvailable()
{
    return false;
}

// Scales a view point to the screen and flips y, since views count from the top and the screen
// from the bottom. With a 320 x 568 view on a 640 x 1136 screen, (80, 142) becomes (160, 852). An
// empty view or a missing screen manager gives 0.
void ScreenPointFromViewPoint(float x, float y, float viewWidth, float viewHeight, float out[2])
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    out[0] = viewWidth > 0.0f ? width * x / viewWidth : 0.0f;
    out[1] = viewHeight > 0.0f ? height * (1.0f - y / viewHeight) : 0.0f;
}

/// The slot of touch t: the live slot that follows it, else the lowest free one; -1 when all are in use.
int32_t FindSlot(TouchState& state, const ShellTouchRef& touch)
{
    for (int32_t i = 0; i < state.used; ++i)
    {
        const TouchSlot& slot = state.slots[i];
        // A touch that ended in this frame, or whose end is held back, no longer matches. A
        // further report of it takes a new slot instead of overwriting the end.
        if (slot.touch == touch && !IsEnd(slot.pendingPhase) && (slot.frame < state.frame || !IsEnd(slot.record.phase)))
            return i;
    }
    for (int32_t i = 0; i < kMaxTouchSlots; ++i)
        if (state.slots[i].touch == nullptr)
        {
            state.slots[i].touch = touch;
            state.used = std::max(state.used, i + 1);
            return i;
        }
    return -1;
}

// Starts the frame's accumulation afresh. The finger id is left alone because it belongs to the
// slot, and the position because RecordTouch overwrites it next.
void ResetSlotRecord(TouchSlot& slot, int32_t phase)
{
    TouchRecord& record = slot.record;
    record.positionDelta[0] = record.positionDelta[1] = 0.0f;
    record.timeDelta = 0.0f;
    record.tapCount = 0;
    record.phase = phase;
    slot.pendingPhase = 0;
    record.pressure = 1.0f;
    record.maximumPossiblePressure = 1.0f;
    record.altitudeAngle = record.azimuthAngle = 0.0f;
}

// Folds one report into the touch's slot. The first report of a frame resets the record and sets
// its phase; later ones add to the deltas and change the phase by rank: Moved replaces Stationary
// but not Began, and an end replaces anything but Began.
void RecordTouch(TouchState& state, const ShellTouchRef& touch)
{
    if (Contains(state.ignoredViews, touch->view))
        return;
    const int32_t index = FindSlot(state, touch);
    if (index < 0)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchSlot& slot = state.slots[index];
    const int32_t phase = touch->phase;
    if (phase == kShellTouchBegan)
    {
        // Taking the touch's own time here makes the time delta of a beginning touch 0, not the
        // gap since the slot's former user.
        slot.timestamp = float(touch->timestamp);
        ResetSlotRecord(slot, phase);
    }
    else if (slot.frame < state.frame)
        ResetSlotRecord(slot, phase);
    else if (IsEnd(phase))
    {
        // An end in the frame the touch began is held back, so the touch is seen as began first.
        if (slot.record.phase == kShellTouchBegan)
            slot.pendingPhase = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == kShellTouchMoved && slot.record.phase == kShellTouchStationary)
        slot.record.phase = kShellTouchMoved;

    // A view measured in the main view's coordinates reports locations in the main view; the stand-in's
    // views all share the main view's origin. The stand-in has no stylus, so no finer locations or angles.
    const bool inMainView = Contains(state.mainViewViews, touch->view);
    const float viewWidth = inMainView ? state.reference.width : touch->viewWidth;
    const float viewHeight = inMainView ? state.reference.height : touch->viewHeight;
    TouchRecord& record = slot.record;
    record.type = touch->type;
    const float x = touch->x, y = touch->y, previousX = touch->previousX, previousY = touch->previousY;
    float position[2], previous[2];
    ScreenPointFromViewPoint(x, y, viewWidth, viewHeight, position);
    ScreenPointFromViewPoint(previousX, previousY, viewWidth, viewHeight, previous);
    record.position[0] = position[0];
    record.position[1] = position[1];
    record.rawPosition[0] = x;
    record.rawPosition[1] = y;
    // Moves within one frame add up: x going from 100 to 110 and then to 125 gives a delta of 10 +
    // 15 = 25, with the position at 125.
    record.positionDelta[0] += position[0] - previous[0];
    record.positionDelta[1] += position[1] - previous[1];
    record.radius = touch->majorRadius;
    record.radiusVariance = touch->majorRadiusTolerance;
    record.tapCount = touch->tapCount;
    const float timestamp = float(touch->timestamp);
    // A report older than the stored time adds nothing, so the delta cannot shrink.
    record.timeDelta += std::max(0.0f, timestamp - slot.timestamp);
    slot.timestamp = timestamp;
    slot.frame = state.frame;
    if (ForceTouchAvailable())
    {
        record.pressure = touch->force;
        record.maximumPossiblePressure = touch->maximumPossibleForce;
    }
    if (record.timeDelta < 0.0f)
        record.timeDelta = 0.0f;
    if (slot.timestamp < 0.0f)
        slot.timestamp = 0.0f;
}

bool IsMember(const ShellTouchSet& all, const ShellTouchRef& touch)
{
    return std::find(all.begin(), all.end(), touch) != all.end();
}

// Counts published touches that are still down, leaving out the indirect ones (type 1). It reads
// the published copies, so the result changes once per frame and not with each report.
int32_t GetActiveTouchCount(const TouchState& state)
{
    int32_t count = 0;
    for (int32_t i = 0; i < state.publishedCount; ++i)
        if (!IsEnd(state.published[i].phase) && state.published[i].type != 1)
            ++count;
    return count;
}

InputEvent FillMouseEvent(const TouchState& state, const InputManager& input, int32_t display)
{
    InputEvent event(display);
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    event.mousePosition[0] = input.GetMousePosition()[0];
    // The mouse position counts from the bottom and the event from the top: at height 1136, y 852
    // becomes 284.
    event.mousePosition[1] = height - input.GetMousePosition()[1];
    event.delta[0] = input.GetMouseDelta()[0];
    event.delta[1] = input.GetMouseDelta()[1];
    event.pressure = 1.0f;
    event.tapCount = 1;
    const int32_t active = GetActiveTouchCount(state);
    for (int32_t i = 0; i < active; ++i)
        event.tapCount = std::max(event.tapCount, state.published[i].tapCount);
    return event;
}

void QueueMouseButtonEvent(const TouchState& state, const InputManager& input, int32_t display, int32_t button, bool down)
{
    GUIEventManager& gui = GetGUIEventManager();
    InputEvent event = FillMouseEvent(state, input, display);
    event.button = button;
    event.type = down ? kInputEventMouseDown : kInputEventMouseUp;
    gui.QueueEvent(event);
    if (!down)
    {
        // The pointer leaves: a mouse-up far away from everything.
        InputEvent away(display);
        away.type = kInputEventMouseUp;
        away.mousePosition[0] = away.mousePosition[1] = FLT_MAX;
        gui.QueueEvent(away);
    }
}

// Turns the number of active touches into held buttons and their mean position into the mouse
// position. It compares with the state kept from the previous run, so it has to follow each
// publication exactly once.
void SimulateMouseFromTouches(TouchState& state, int32_t display)
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    const int32_t active = GetActiveTouchCount(state);
    bool down[3];
    for (int32_t button = 0; button < 3; ++button)
    {
        // Two active touches hold buttons 0 and 1. This is set before the simulation switch is
        // checked, because the GUI events further down are sent even with the switch off.
        down[button] = button < active;
        if (!input->GetSimulateMouseWithTouches())
            continue;
        // Going from three touches to one keeps key 0 set and releases keys 1 and 2. A button
        // unused in both frames is not written, so a key state from elsewhere survives.
        if (button < active)
            input->SetKeyState(kMouseKey0 + button, true);
        else if (button < state.previousActiveCount)
            input->SetKeyState(kMouseKey0 + button, false);
    }
    state.previousActiveCount = active;

    if (state.publishedCount != 0)
    {
        // Touches that ended in this frame still count towards the position though not towards the
        // buttons, so a release happens where the finger left.
        float sum[2] = {};
        int32_t direct = 0;
        for (int32_t i = 0; i < state.publishedCount; ++i)
            if (state.published[i].type != 1)
            {
                sum[0] += state.published[i].position[0];
                sum[1] += state.published[i].position[1];
                ++direct;
            }
        // Only indirect touches: no position to follow, the mouse stays where it was.
        if (direct != 0)
        {
            // Fingers at x 100 and 300 put the mouse at 200. Adding or lifting a finger therefore
            // moves the mouse as well.
            const float mean[2] = {sum[0] / float(direct), sum[1] / float(direct)};
            float* position = input->GetMousePosition();
            float* delta = input->GetMouseDelta();
            position[0] = mean[0];
            position[1] = mean[1];
            delta[0] = mean[0] - state.previousMouse[0];
            delta[1] = mean[1] - state.previousMouse[1];
            delta[2] = delta[3] = 0.0f;
            state.previousMouse[0] = mean[0];
            state.previousMouse[1] = mean[1];
        }
    }

    const float* delta = input->GetMouseDelta();
    // The sum is a squared length, so a motion of 0.001 or less sends no event.
    if (delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2] + delta[3] * delta[3] > 1e-6f)
    {
        InputEvent motion = FillMouseEvent(state, *input, display);
        motion.type = kInputEventMouseMove;
        motion.button = 0;
        // A drag needs the button down in this frame and the previous one; motion in the frame of
        // the press is still a plain move. Button 1 is tested last and wins when both are held.
        if (down[0] && state.previousDown[0])
            motion.type = kInputEventMouseDrag;
        if (down[1] && state.previousDown[1])
        {
            motion.type = kInputEventMouseDrag;
            motion.button = 1;
        }
        GetGUIEventManager().QueueEvent(motion);
    }
    // Button changes are queued after the motion, so the GUI sees the pointer arrive before the
    // press or release.
    for (int32_t button = 0; button < 2; ++button)
        if (down[button] != state.previousDown[button])
        {
            QueueMouseButtonEvent(state, *input, display, button, down[button]);
            state.previousDown[button] = down[button];
        }
}
} // namespace

void QuarnSendTouchesBegin(const ShellTouchSet& touches, const ShellTouchSet& all)
{
    QuarnProcessTouches(touches, all);
}

void QuarnSendTouchesEnded(const ShellTouchSet& touches, const ShellTouchSet& all)
{
    QuarnProcessTouches(touches, all);
}

void QuarnSendTouchesCancelled(const ShellTouchSet& touches, const ShellTouchSet& all)
{
    QuarnProcessTouches(touches, all);
}

void QuarnSendTouchesMoved(const ShellTouchSet& touches, const ShellTouchSet& all)
{
    QuarnProcessTouches(touches, all);
}

void QuarnProcessTouches(const ShellTouchSet& changed, const ShellTouchSet& all)
{
    TouchState& state = Touches();
    for (const ShellTouchRef& touch : changed)
        if (touch != nullptr)
            RecordTouch(state, touch);
    for (int32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // Slots that have ended or wait to end are skipped, so a regular end is not turned into a
        // cancel.
        if (slot.touch == nullptr || IsEnd(slot.record.phase) || IsEnd(slot.pendingPhase))
            continue;
        if (!IsMember(all, slot.touch))
        {
            // The next UpdateTouches publishes this cancel once and then frees the slot.
            slot.record.phase = kShellTouchCancelled;
            ErrorString("Stale touch detected!");
        }
    }
}

void QuarnSetTouchReferenceView(const void* view, float width, float height)
{
    Touches().reference = ViewSize{view, width, height};
}

void QuarnSetViewTouchHandling(const void* view, int32_t mode)
{
    // Removing the view first keeps it in at most one list, and there once, however often its mode
    // changes.
    QuarnRemoveViewTouchHandling(view);
    if (mode == 1)
        Touches().mainViewViews.push_back(view);
    else if (mode == 0)
        Touches().ignoredViews.push_back(view);
}

void QuarnRemoveViewTouchHandling(const void* view)
{
    Remove(Touches().ignoredViews, view);
    Remove(Touches().mainViewViews, view);
}

void InitTouches()
{
    Touches().frame = 1;
    ResetTouches();
    const float zero[3] = {};
    SetLastAcceleration(zero);
}

// Frees every slot and publishes an empty set. The previous button state is kept on purpose of the
// comparison in SimulateMouseFromTouches: the next update finds no active touch and releases the
// buttons still held.
void ResetTouches()
{
    TouchState& state = Touches();
    state.used = 0;
    state.publishedCount = 0;
    PublishTouches(nullptr, 0);
    for (int32_t i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = state.slots[i];
        slot = TouchSlot{};
        // The finger id is the slot's index and is set nowhere else.
        slot.record.fingerId = i;
        slot.record.phase = kShellTouchCancelled;
    }
}

void UpdateTouches()
{
    TouchState& state = Touches();
    const uint32_t frame = state.frame;
    for (int32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // Slots written in this frame already hold their news, and ended ones are about to be
        // published and freed.
        if (slot.touch == nullptr || slot.frame >= frame || IsEnd(slot.record.phase))
            continue;
        if (IsEnd(slot.pendingPhase))
        {
            // A tap that begins and ends in frame 5 is published as Began in frame 5; here, in
            // frame 6, its held end becomes the phase.
            slot.record.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.record.phase = kShellTouchStationary;
        // Without this the last movement would be reported again for a resting finger.
        slot.record.positionDelta[0] = slot.record.positionDelta[1] = 0.0f;
        slot.frame = frame;
    }
    state.publishedCount = 0;
    // Published records are packed without gaps, so a record's place can differ from its finger
    // id.
    for (int32_t i = 0; i < state.used; ++i)
        if (state.slots[i].touch != nullptr)
            state.published[state.publishedCount++] = state.slots[i].record;
    PublishTouches(state.published, size_t(state.publishedCount));

    // Reports from here on belong to the next frame and find their slots not yet written.
    state.frame = frame + 1;
    int32_t used = 0;
    for (int32_t i = 0; i < state.used; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // Freed after publication, so scripts see the end phase exactly once.
        if (slot.touch != nullptr && IsEnd(slot.record.phase))
            slot.touch.reset();
        // With slots 0 and 2 occupied the bound is 3; once slot 2 ends it drops to 1. Slots are
        // not moved down, as that would change finger ids.
        if (slot.touch != nullptr)
            used = i + 1;
    }
    state.used = used;
    SimulateMouseFromTouches(state, 0);
    PollJoysticks();
}

void ShutdownTouches()
{
    ResetTouches();
    const float zero[3] = {};
    SetLastAcceleration(zero);
}
