// Rich-text markup: finds the tags of a UTF-16 text ("b", "i", "color", "size", "material" and the
// self-closing "quad" with its attributes) and keeps them only when they nest and balance.
#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Text/Layout/TextFormat.h"

namespace TextRenderingPrivate
{
/// Appends the text's tags in order (a quad followed by its closing copy of length 0); when they do not
/// balance, nothing is appended and the text is plain. Returns whether any tag was kept.
bool ParseTextMarkup(const UTF16Char* text, size_t length, dynamic_array<TextTag>& tags);
} // namespace TextRenderingPrivate
