/*
 * Implements deep copying for InputEvent, whose commandName is an owned array. Construction from
 * another event, assignment and SetCommandName all obtain their text from DuplicateText, so no two
 * events share a buffer and each destructor can free its own.
 */
#include "Runtime/Player/Input/InputEvent.h"

#include <cstring>

namespace
{
char* DuplicateText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

InputEvent::InputEvent(int32_t display) : displayIndex(display) {}

InputEvent::InputEvent(const InputEvent& other)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    delete[] commandName;
    // Nulled before the copy so that, if the allocation throws, the destructor does not free the
    // old text again.
    commandName = nullptr;
    type = other.type;
    mousePosition[0] = other.mousePosition[0];
    mousePosition[1] = other.mousePosition[1];
    delta[0] = other.delta[0];
    delta[1] = other.delta[1];
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    tapCount = other.tapCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = DuplicateText(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

void InputEvent::SetCommandName(const char* text)
{
    // Copying before freeing lets `text` point into this event's own command text.
    char* copy = DuplicateText(text);
    delete[] commandName;
    commandName = copy;
}
