// Reads of the input field's texts and of a text generator's layout records that never index out of range:
// a null text has no units, and a line or character past the generator's lists is an empty record.
#pragma once

#include <cstdint>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine::input_text
{
inline int32_t LengthOf(tollan::String* text) { return text != nullptr ? tollan::GetStringLength(text) : 0; }

inline const char16_t* UnitsOf(tollan::String* text)
{
    return text != nullptr ? tollan::GetStringChars(static_cast<const tollan::String*>(text)) : u"";
}

inline int32_t LineCount(TextGenerator* generator) { return generator != nullptr ? generator->get_lineCount() : 0; }

inline UILineInfo LineAt(TextGenerator* generator, int32_t line)
{
    tollan::List<UILineInfo>* lines = generator->get_lines().Get();
    return line >= 0 && line < lines->GetCount() ? lines->GetItem(line) : UILineInfo{};
}

inline UICharInfo CharAt(TextGenerator* generator, int32_t index)
{
    tollan::List<UICharInfo>* characters = generator->get_characters().Get();
    return index >= 0 && index < characters->GetCount() ? characters->GetItem(index) : UICharInfo{};
}
} // namespace QuarnEngine::input_text
