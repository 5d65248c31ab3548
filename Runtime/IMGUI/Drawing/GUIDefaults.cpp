/*
 * Supplies the skin and font the GUI falls back on. Objects are remembered by instance ID, not by
 * pointer, and each request resolves the ID again and checks the class, so an object that has gone
 * leads to a new fetch or the next fallback. A style's font is sought in three steps: its own, the
 * one set for the skin, then the built-in one.
 */
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"

namespace
{
constexpr const char* kDefaultSkinName = "GameSkin/GameSkin.guiskin";
InstanceID gDefaultSkin = kInstanceIDNone;
InstanceID gDefaultFont = kInstanceIDNone;
InstanceID gSkinFont = kInstanceIDNone;
/// The built-in skin's row when its fetch failed: asked for again only once that row is in memory, so that a
/// player without the skin logs its absence once, not at every GUI pass.
InstanceID gMissingSkinRow = kInstanceIDNone;
bool gSkinMissing = false;

/// The object of `id` when it is of class `classID` (loading it when needed); null otherwise.
Object* Resolve(InstanceID id, ClassIDType classID)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = Object::IDToPointer(id);
    // An object of another class counts as absent, so callers can rely on the class of a non-null
    // result.
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID) ? object : nullptr;
}

// Gives kInstanceIDNone both when there is no resource manager and when it lacks the resource.
InstanceID FetchBuiltin(ClassIDType classID, const char* name)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Object* object = resources != nullptr ? resources->GetResource(classID, name) : nullptr;
    return object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
}
} // namespace

// Only index 0 yields the skin; another index returns null, though the fetch may still take place.
Object* GetDefaultGUISkin(int index)
{
    if (Resolve(gDefaultSkin, ClassIDOf("MonoBehaviour")) == nullptr)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        const InstanceID row =
            resources != nullptr ? resources->GetInstanceID(ClassIDOf("MonoBehaviour"), kDefaultSkinName) : 0;
        // Skips the fetch only while nothing has changed since the failure. If the first try had
        // no manager, row was 0; once a manager reports another row, the comparison fails and the
        // skin is asked for again.
        if (gSkinMissing && row == gMissingSkinRow && Object::FindInstanceIDInMap(row) == nullptr)
            return nullptr;
        gDefaultSkin = FetchBuiltin(ClassIDOf("MonoBehaviour"), kDefaultSkinName);
        // Updated after each fetch, so a success also ends the skipping.
        gSkinMissing = gDefaultSkin == kInstanceIDNone;
        gMissingSkinRow = row;
    }
    return index == 0 ? Resolve(gDefaultSkin, ClassIDOf("MonoBehaviour")) : nullptr;
}

Object* LoadDefaultGUIFont()
{
    if (Object* font = Resolve(gDefaultFont, ClassIDOf("Font")))
        return font;
    // Reached on first use and again whenever the remembered font no longer resolves. A failed
    // fetch logs an error and returns null.
    gDefaultFont = FetchBuiltin(ClassIDOf("Font"), "Arial.ttf");
    Object* font = Resolve(gDefaultFont, ClassIDOf("Font"));
    if (font == nullptr)
        ErrorString("Couldn't load default font or font material!");
    return font;
}

Object* ResolveFontReference(InstanceID id)
{
    return Resolve(id, ClassIDOf("Font"));
}

// Stores the ID unchecked; whether it names a font is tested when a style needs one.
void SetSkinDefaultFont(InstanceID font)
{
    gSkinFont = font;
}

InstanceID GetSkinDefaultFont()
{
    return gSkinFont;
}

// An ID that is unset, gone or not a font moves on to the next choice. The result is null only if
// the built-in font fails too.
Object* GetGUIStyleFont(const GUIStyle& style)
{
    if (Object* own = ResolveFontReference(style.m_Font))
        return own;
    if (Object* skin = ResolveFontReference(gSkinFont))
        return skin;
    return LoadDefaultGUIFont();
}
