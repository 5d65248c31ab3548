// InputEvent: one event of the GUI event queue. Copied value by value; it owns its command text.
#pragma once

#include <cstdint>

/// Event type codes. The platform produces 0-4; 5, 6, 9, 10 and 13-15 have no producer here but are read
/// and routed like the others; 7 and 8 are the GUI's own passes; 11 and 16 are never queued.
enum InputEventType : int64_t
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventKeyDown = 4,
    kInputEventKeyUp = 5,
    /// Scroll: `delta` is the scroll amount and is not re-expressed in clip coordinates.
    kInputEventScrollWheel = 6,
    kInputEventRepaint = 7,
    kInputEventLayout = 8,
    /// Positional events routed like a scroll.
    kInputEventDragUpdated = 9,
    kInputEventDragPerform = 10,
    kInputEventIgnore = 11,
    kInputEventUsed = 12,
    /// Command events: `commandName` names the command.
    kInputEventValidateCommand = 13,
    kInputEventExecuteCommand = 14,
    kInputEventDragExited = 15,
    kInputEventNeverQueued = 16,
};

/// Modifier bit 0: shift (reverses tab navigation). Bit 5 is ignored when two events are compared.
constexpr int32_t kInputEventModifierShift = 1 << 0;
constexpr int32_t kInputEventModifierIgnoredInCompare = 1 << 5;

struct InputEvent
{
    /// Event type in a 64-bit integer whose upper half is always 0.
    int64_t type = kInputEventIgnore;
    float mousePosition[2] = {};
    float delta[2] = {};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    /// 1, or the highest tap count of the current touches.
    int32_t tapCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    /// Owned, NUL-terminated command text, or null.
    char* commandName = nullptr;

    /// An empty event for display `display`: type 11, every other field zero, no command text.
    explicit InputEvent(int32_t display = 0);
    /// Copies every field and duplicates the command text.
    InputEvent(const InputEvent& other);
    /// Frees this event's text, then copies every field and duplicates the source's text. Self-assignment
    /// keeps the text.
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    /// Replaces the command text with a copy of `text` (null clears it).
    void SetCommandName(const char* text);
};
