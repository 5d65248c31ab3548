// Whole-name search in a GL extension list: the space-separated text of GL_EXTENSIONS.
#pragma once

/// True when `name` occurs in `list` as a whole entry: preceded by the start of the text or a space and
/// followed by the end of the text or a space. Null or empty texts contain nothing. Linear in the list.
bool ExtensionListContains(const char* list, const char* name);
