// InputEvent: one event of the GUI event queue. Copied value by value; it owns its command text.
#pragma once

#include <cstdint>

/// Event types the platform produces.
enum InputEventType : int64_t
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventKeyDown = 4,
    kInputEventRepaint = 7,
    kInputEventLayout = 8,
    kInputEventIgnore = 11,
    kInputEventUsed = 12,
    kInputEventNeverQueued = 16,
};

struct InputEvent
{
    /// Event type in a 64-bit integer whose upper half is always 0.
    int64_t type = kInputEventIgnore;
    float mousePosition[2] = {};
    float delta[2] = {};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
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
