// String operations on paths: "/" is the only separator; every operation returns a new string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"

/// b when a is empty, a when b is empty; else a and b with exactly one "/" between them.
LabelledString JoinPath(std::string_view a, std::string_view b);
/// path when the extension is empty, else path + "." + extension.
LabelledString AppendFileExtension(std::string_view path, std::string_view extension);
/// Text after the last "." of the last component; empty when that component has none.
LabelledString GetFileExtension(std::string_view path);
/// path without its last "." and what follows, when that "." lies in the last component.
LabelledString StripFileExtension(std::string_view path);
/// path without trailing "/", its last component and the "/" run before it; "/" for the root; empty when no "/".
LabelledString ParentPath(std::string_view path);
/// Text after the last "/"; the whole text when there is none.
LabelledString GetFileNameFromPath(std::string_view path);
/// Text after the first "/"; empty when there is none.
LabelledString RemoveFirstPathComponent(std::string_view path);
/// Drops a leading "/" unless the path is "/" alone or begins with "//".
LabelledString StripLeadingSlash(std::string_view path);
/// Replaces every backslash of the terminated text by "/", in place. A null text is left alone.
void ConvertBackslashes(char* text);
/// Text after `prefix` (at the start only when `atStart`, else at its first occurrence), skipping any "/"
/// that follows; the path unchanged when the prefix is not found.
LabelledString SkipPathPrefix(std::string_view path, const char* prefix, size_t prefixLength, bool atStart);
/// The non-empty pieces of the first `length` characters of `text` between `separator` characters.
std::vector<LabelledString> SplitString(const char* text, size_t length, char separator);
