// The immediate-mode GUI's fall-backs: the built-in skin and font, found among the built-in resources on first
// use and kept by instance ID, and the font a style's text is drawn with when it names none.
#pragma once

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;
struct GUIStyle;

/// The built-in skin (a script object) of skin index `index`; only index 0 is ever filled, from
/// "GameSkin/GameSkin.guiskin". Null when the resource is missing or for another index.
Object* GetDefaultGUISkin(int index);
/// The built-in font "Arial.ttf"; null, with "Couldn't load default font or font material!" logged at each
/// attempt, when it is missing.
Object* LoadDefaultGUIFont();
/// The font of instance ID `id`, loaded when needed; null for 0 or an ID naming no font.
Object* ResolveFontReference(InstanceID id);
/// The font styles without one of their own fall back to before the built-in font (0: none).
void SetSkinDefaultFont(InstanceID font);
InstanceID GetSkinDefaultFont();
/// The style's own font when it resolves, else the skin's default font, else the built-in font.
Object* GetGUIStyleFont(const GUIStyle& style);
