// BuiltinSkin: the GUI skin the default resources hold, "GameSkin/GameSkin.guiskin": a GUISkin script object
// whose twenty style slots carry code-drawn nine-slice backgrounds (the "GameSkin/..." textures), the
// built-in font, content insets and fixed sizes, and the skin's text settings.
#pragma once

#include <vector>

class BuiltinResourceManager;
class Object;
class SerializedFileWriter;

/// Adds the skin's textures, the "GUISkin" script and the skin itself to `file` at their built-in local IDs,
/// the skin's font being `font`; every object made is appended to `made`. Without the managed GUISkin class
/// (no managed runtime) or the GUI module, only the textures are written and the skin is left out with a
/// warning.
/// False (logged) when an object cannot be made or a row is missing.
bool AddBuiltinSkin(SerializedFileWriter& file, const BuiltinResourceManager& builtins, Object* font,
                    std::vector<Object*>& made);
