// The scripts' notice that a dynamic font's glyph texture was rebuilt: the managed static method the engine
// finds by name ("InvokeTextureRebuilt_Internal" of "Font") is called with the font's managed object.
#pragma once

namespace TextRendering
{
class Font;

/// Calls the managed notice with the font; nothing when the method was not found. False when it was not
/// called or raised (the exception is logged).
bool InvokeFontTextureRebuilt(Font& font);

/// A stand-in for the managed notice (null restores it); for tests that count the notices.
using FontRebuiltNotice = bool (*)(Font& font);
void SetFontRebuiltNotice(FontRebuiltNotice notice);
} // namespace TextRendering
