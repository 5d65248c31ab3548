/*
 * Draws the built-in GUI skin's textures, dresses a managed GUISkin with them and adds textures,
 * script and skin to a serialized file under the local IDs the builtin resource manager gives for
 * their names. Two constant tables drive it: kTextures holds the colours and kStyles the looks of
 * each slot, and they meet by texture name in TextureNamed. AddBuiltinSkin runs the steps in
 * order, textures first, since the styles store their instance IDs. Finished objects go into the
 * caller's `made` list, which takes over their destruction, while objects refused before that are
 * destroyed here.
 */
#include "Tools/DataBuilder/BuiltinSkin.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Looked up as a whole by BuiltinLocalID, so it has to match the builtin resource's name exactly;
// an ID of 0 stops the skin from being made.
constexpr const char* kSkinName = "GameSkin/GameSkin.guiskin";
constexpr const char* kScriptName = "GUISkin";
/// Each background is 8 x 8: a one-pixel edge, then the fill; its slice border keeps two pixels a side.
constexpr int kTextureSize = 8;
// Two pixels take in the one-pixel edge and one pixel of fill, which leaves 8 - 2 - 2 = 4 pixels
// in the middle of each axis.
constexpr int kSliceBorder = 2;

struct SkinTexture
{
    // Used three ways: as the key for the local ID, as the text TextureNamed compares, and,
    // stripped of folder and extension, as the texture's own name. An altered spelling here has to
    // be repeated in kStyles, or the style silently loses that background.
    const char* name;
    // Four bytes in RGBA order, copied as they stand into the RGBA32 pixels.
    uint8_t fill[4];
    uint8_t edge[4];
};
// Greys for plain, lighter for hover, darker for pressed; the on states and focus carry a blue tint.
constexpr SkinTexture kTextures[] = {
    {"GameSkin/box.png", {60, 60, 60, 200}, {30, 30, 30, 255}},
    {"GameSkin/button.png", {90, 90, 90, 255}, {40, 40, 40, 255}},
    {"GameSkin/button hover.png", {120, 120, 120, 255}, {40, 40, 40, 255}},
    {"GameSkin/button active.png", {50, 50, 50, 255}, {20, 20, 20, 255}},
    {"GameSkin/button on.png", {70, 90, 140, 255}, {30, 40, 70, 255}},
    {"GameSkin/button on hover.png", {95, 115, 165, 255}, {30, 40, 70, 255}},
    {"GameSkin/toggle.png", {200, 200, 200, 255}, {60, 60, 60, 255}},
    {"GameSkin/toggle hover.png", {230, 230, 230, 255}, {60, 60, 60, 255}},
    {"GameSkin/toggle active.png", {150, 150, 150, 255}, {40, 40, 40, 255}},
    {"GameSkin/toggle on.png", {60, 120, 220, 255}, {30, 60, 110, 255}},
    {"GameSkin/toggle on hover.png", {90, 150, 240, 255}, {30, 60, 110, 255}},
    {"GameSkin/toggle on active.png", {40, 90, 170, 255}, {20, 45, 85, 255}},
    {"GameSkin/window.png", {45, 45, 45, 240}, {20, 20, 20, 255}},
    {"GameSkin/window on.png", {55, 55, 65, 240}, {20, 20, 30, 255}},
    {"GameSkin/textfield.png", {25, 25, 25, 255}, {80, 80, 80, 255}},
    {"GameSkin/textfield hover.png", {35, 35, 35, 255}, {110, 110, 110, 255}},
    {"GameSkin/textfield on.png", {25, 25, 35, 255}, {90, 120, 200, 255}},
    {"GameSkin/horizontalslider.png", {40, 40, 40, 255}, {20, 20, 20, 255}},
    {"GameSkin/verticalslider.png", {40, 40, 40, 255}, {20, 20, 20, 255}},
    {"GameSkin/slider thumb.png", {170, 170, 170, 255}, {60, 60, 60, 255}},
    {"GameSkin/slidert humb hover.png", {210, 210, 210, 255}, {60, 60, 60, 255}},
    {"GameSkin/slider thumb active.png", {130, 130, 130, 255}, {40, 40, 40, 255}},
    {"GameSkin/horizontal scrollbar.png", {35, 35, 35, 255}, {20, 20, 20, 255}},
    {"GameSkin/vertical scrollbar.png", {35, 35, 35, 255}, {20, 20, 20, 255}},
    {"GameSkin/horizontal scrollbar thumb.png", {110, 110, 110, 255}, {50, 50, 50, 255}},
    {"GameSkin/vertical scrollbar thumb.png", {110, 110, 110, 255}, {50, 50, 50, 255}},
};

/// A style slot's looks: the textures (by their names without the folder and ".png", null for none) of the
/// plain, hover, pressed, focus, on, on-hover, on-pressed and on-focus states, the text colour of every
/// state, the content inset (left, right, top, bottom), the margin, the fixed sizes, the alignment and
/// whether the text wraps and the style stretches.
struct SkinStyle
{
    // The name handed to the skin's LookUpStyle; one that is not found there makes DressSkin fail.
    const char* slot;
    // The position in the list is the state index. States left out at the end are null: "window"
    // lists five entries, so its last three states have no background.
    const char* states[GUIStyle::kStateCount];
    // Red, green, blue and alpha as floats from 0 to 1, unlike the byte colours of the textures.
    float text[4];
    // Becomes the style's padding. Entries may be negative, as the -1 sides of the two sliders
    // show.
    int32_t inset[4];
    int32_t margin[4];
    float fixedWidth;
    float fixedHeight;
    int32_t alignment;
    bool wordWrap;
    bool stretchWidth;
    bool stretchHeight;
};
constexpr int32_t kAlignUpperLeft = 0, kAlignMiddleCenter = 4, kAlignMiddleLeft = 3;
// clang-format off
constexpr SkinStyle kStyles[] = {
    {"box", {"box"}, {0.8f, 0.8f, 0.8f, 1.0f}, {4, 4, 4, 4}, {4, 4, 4, 4}, 0, 0, kAlignUpperLeft, false, true, false},
    {"button", {"button", "button hover", "button active", "button hover", "button on", "button on hover", "button active", "button on hover"},
     {0.9f, 0.9f, 0.9f, 1.0f}, {6, 6, 3, 3}, {4, 4, 4, 4}, 0, 0, kAlignMiddleCenter, false, true, false},
    {"toggle", {"toggle", "toggle hover", "toggle active", "toggle hover", "toggle on", "toggle on hover", "toggle on active", "toggle on hover"},
     {0.9f, 0.9f, 0.9f, 1.0f}, {15, 0, 3, 0}, {4, 4, 4, 4}, 0, 0, kAlignUpperLeft, false, true, false},
    {"label", {}, {0.9f, 0.9f, 0.9f, 1.0f}, {2, 2, 3, 3}, {4, 4, 4, 4}, 0, 0, kAlignUpperLeft, true, true, false},
    {"window", {"window", nullptr, nullptr, nullptr, "window on"}, {0.9f, 0.9f, 0.9f, 1.0f}, {8, 8, 18, 8}, {0, 0, 0, 0}, 0, 0, kAlignUpperLeft, false, true, false},
    {"textfield", {"textfield", "textfield hover", nullptr, "textfield on"}, {0.8f, 0.8f, 0.8f, 1.0f}, {3, 3, 3, 3}, {4, 4, 4, 4}, 0, 0, kAlignUpperLeft, false, true, false},
    {"textarea", {"textfield", "textfield hover", nullptr, "textfield on"}, {0.8f, 0.8f, 0.8f, 1.0f}, {3, 3, 3, 3}, {4, 4, 4, 4}, 0, 0, kAlignUpperLeft, true, true, false},
    {"horizontalslider", {"horizontalslider"}, {0, 0, 0, 1}, {-1, -1, 0, 0}, {4, 4, 4, 4}, 0, 12, kAlignMiddleLeft, false, true, false},
    {"horizontalsliderthumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, {0, 0, 0, 1}, {7, 7, 0, 0}, {0, 0, 0, 0}, 12, 12, kAlignUpperLeft, false, false, false},
    {"verticalslider", {"verticalslider"}, {0, 0, 0, 1}, {0, 0, -1, -1}, {4, 4, 4, 4}, 12, 0, kAlignUpperLeft, false, false, true},
    {"verticalsliderthumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, {0, 0, 0, 1}, {0, 0, 7, 7}, {0, 0, 0, 0}, 12, 12, kAlignUpperLeft, false, false, false},
    {"horizontalscrollbar", {"horizontal scrollbar"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {4, 4, 1, 4}, 0, 15, kAlignUpperLeft, false, true, false},
    {"horizontalscrollbarthumb", {"horizontal scrollbar thumb"}, {0, 0, 0, 1}, {6, 6, 6, 4}, {0, 0, 0, 0}, 0, 13, kAlignUpperLeft, false, true, false},
    {"horizontalscrollbarleftbutton", {"button", "button hover", "button active"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 15, 15, kAlignUpperLeft, false, false, false},
    {"horizontalscrollbarrightbutton", {"button", "button hover", "button active"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 15, 15, kAlignUpperLeft, false, false, false},
    {"verticalscrollbar", {"vertical scrollbar"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 4, 4, 4}, 15, 0, kAlignUpperLeft, false, false, true},
    {"verticalscrollbarthumb", {"vertical scrollbar thumb"}, {0, 0, 0, 1}, {6, 6, 6, 6}, {0, 0, 0, 0}, 13, 0, kAlignUpperLeft, false, false, true},
    {"verticalscrollbarupbutton", {"button", "button hover", "button active"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 15, 15, kAlignUpperLeft, false, false, false},
    {"verticalscrollbardownbutton", {"button", "button hover", "button active"}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 15, 15, kAlignUpperLeft, false, false, false},
    {"scrollview", {}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, kAlignUpperLeft, false, true, false},
};
// clang-format on

/// The 8 x 8 background: its edge pixels in the edge colour, the rest in the fill; point-sampled, clamped.
Texture2D* DrawBackground(const SkinTexture& entry)
{
    // Belongs to this function until it is returned, so a failure below has to delete it here.
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    ImageView image;
    // The pixels must be allocated before a writable view can be had; the loops below write
    // through that view.
    if (!texture->Reinitialize(kTextureSize, kTextureSize, kTexFormatRGBA32, 0, 1, 1, 0) ||
        !texture->GetWritableImageView(image, 0, 0))
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
        {
            // Of the 64 pixels, 28 lie on the edge and the inner 6 x 6 = 36 take the fill.
            const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
            // The row's address comes from the view, so nothing is assumed about how rows are
            // spaced; within a row a pixel takes 4 bytes.
            std::memcpy(image.GetRowPtr(y) + x * 4, edge ? entry.edge : entry.fill, 4);
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    const std::string name(entry.name);
    // Drops the folder and the four characters of ".png". For "GameSkin/box.png" the slash is at 8
    // and the size is 16, so the name is 16 - 8 - 5 = 3 characters from index 9: "box".
    texture->SetName(name.substr(name.find('/') + 1, name.size() - name.find('/') - 5).c_str());
    return texture;
}

// Turns a style table's short name into the instance ID of the drawn texture. `textures` runs
// parallel to kTextures, so an index found in one is valid in the other.
InstanceID TextureNamed(const Texture2D* const (&textures)[std::size(kTextures)], const char* shortName)
{
    if (shortName == nullptr)
        return kInstanceIDNone;
    const std::string full = std::string("GameSkin/") + shortName + ".png";
    // A name that matches no entry, or whose texture was not made, falls through to
    // kInstanceIDNone: the style then goes without that background and no error is raised here.
    for (size_t i = 0; i < std::size(kTextures); ++i)
        if (full == kTextures[i].name && textures[i] != nullptr)
            return textures[i]->GetInstanceID();
    return kInstanceIDNone;
}

/// Left, right, top, bottom.
void Fill(RectOffset& offset, const int32_t (&sides)[4])
{
    offset.m_Left = sides[0];
    offset.m_Right = sides[1];
    offset.m_Top = sides[2];
    offset.m_Bottom = sides[3];
}

/// The slot's native record as the table gives it: a style with a background slices it two pixels a side.
void DressStyle(GUIStyle& style, const SkinStyle& looks, const Texture2D* const (&textures)[std::size(kTextures)])
{
    // All states are written, including those without a texture, so the text colour is the same
    // whichever state is shown.
    for (int state = 0; state < GUIStyle::kStateCount; ++state)
    {
        GUIStyleState& target = style.GetState(state);
        target.m_Background = TextureNamed(textures, looks.states[state]);
        target.m_TextColor = ColorRGBA{looks.text[0], looks.text[1], looks.text[2], looks.text[3]};
    }
    // Decided by the plain state alone. "button" gets a border of 2 on each side, while "label"
    // and "scrollview", which list no textures, get 0.
    const int32_t slice = looks.states[0] != nullptr ? kSliceBorder : 0;
    const int32_t border[4] = {slice, slice, slice, slice};
    Fill(style.m_Border, border);
    Fill(style.m_Padding, looks.inset);
    Fill(style.m_Margin, looks.margin);
    style.m_FixedWidth = looks.fixedWidth;
    style.m_FixedHeight = looks.fixedHeight;
    style.m_Alignment = looks.alignment;
    style.m_WordWrap = looks.wordWrap;
    style.m_StretchWidth = looks.stretchWidth;
    style.m_StretchHeight = looks.stretchHeight;
}

/// The skin's slots, font and text settings on its managed instance; false when a slot is not found.
bool DressSkin(QuarnEngine::GUISkin& skin, Object* font, const Texture2D* const (&textures)[std::size(kTextures)])
{
    // Makes the twenty slots and names them.
    skin.OnEnable();
    for (const SkinStyle& looks : kStyles)
    {
        // The lookup goes through the managed skin, so the slots have to exist already; OnEnable
        // above sees to that.
        QuarnEngine::GUIStyle* style = skin.LookUpStyle(tollan::NewString(looks.slot)).Get();
        // The managed style is a wrapper and m_Ptr leads to its native record. Both are needed, as
        // DressStyle writes to the native side.
        if (style == nullptr || style->m_Ptr == nullptr)
        {
            ErrorString(std::string("Data builder: the built-in skin has no style ") + looks.slot);
            return false;
        }
        DressStyle(*static_cast<GUIStyle*>(style->m_Ptr), looks, textures);
    }
    // The font is optional: with null the skin's m_Font is left as it was. The managed field takes
    // the font's managed twin, not the native object.
    if (font != nullptr)
        skin.m_Font = static_cast<QuarnEngine::Font*>(static_cast<void*>(TwinOf(font)));
    // A skin without a settings object is still accepted; its cursor and selection settings are
    // just not written.
    if (QuarnEngine::GUISettings* settings = skin.m_Settings.Get())
    {
        settings->m_DoubleClickSelectsWord = true;
        settings->m_TripleClickSelectsLine = true;
        settings->m_CursorColor = QuarnEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        settings->m_CursorFlashSpeed = -1.0f;
        settings->m_SelectionColor = QuarnEngine::Color{0.24f, 0.49f, 0.91f, 0.5f};
    }
    return true;
}
} // namespace

// Returns false if any part failed, yet what was added before stays in the file and in `made`. The
// caller therefore has to destroy the objects in `made` whatever the result, and not before the
// file is written.
bool AddBuiltinSkin(SerializedFileWriter& file, const BuiltinResourceManager& builtins, Object* font,
                    std::vector<Object*>& made)
{
    // Starts as all nulls, and an entry stays null when its texture fails, which TextureNamed
    // allows for.
    Texture2D* textures[std::size(kTextures)] = {};
    // Remembers a failed texture while the loop carries on, so one run logs all textures that
    // cannot be made.
    bool written = true;
    for (size_t i = 0; i < std::size(kTextures); ++i)
    {
        const int64_t localID = BuiltinLocalID(builtins, Texture2D::kClassID, kTextures[i].name);
        // A local ID of 0 means the name has no place among the builtin resources, so nothing is
        // drawn for it.
        textures[i] = localID != 0 ? DrawBackground(kTextures[i]) : nullptr;
        if (textures[i] == nullptr)
        {
            ErrorString(std::string("Data builder: cannot make the skin's texture ") + kTextures[i].name);
            written = false;
            continue;
        }
        // From here the caller destroys the texture. The file is given a reference to the same
        // object, which must stay alive until it is written.
        made.push_back(textures[i]);
        file.AddObject(localID, *textures[i]);
    }

    // Without the GUI module a style's record is no stored field, and the skin would keep no looks.
    const ScriptingClassPtr klass =
        GetIIMGUI() != nullptr ? FindScriptingClass("QuarnEngine.dll", "QuarnEngine", kScriptName) : nullptr;
    // Leaving out the skin is a warning, not a failure: the result still depends on the textures
    // alone.
    if (klass == nullptr)
    {
        WarningString("Data builder: no managed GUISkin class or no GUI module; the built-in skin is left out");
        return written;
    }
    const int64_t scriptID = BuiltinLocalID(builtins, MonoScript::kClassID, kScriptName);
    const int64_t skinID = BuiltinLocalID(builtins, MonoBehaviour::kClassID, kSkinName);
    auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The three conditions share one exit, so the script may exist when an ID is missing. It is
    // not yet in `made`, hence the deletion here.
    if (script == nullptr || scriptID == 0 || skinID == 0)
    {
        ErrorString("Data builder: cannot make the built-in skin's script");
        if (script != nullptr)
            Object::DeleteObject(script);
        return false;
    }
    // Handed over before the skin is made, so the later failure exits leave the script to the
    // caller and do not delete it.
    made.push_back(script);
    script->Reset();
    script->Init(std::string_view(), kScriptName, "QuarnEngine", "QuarnEngine.dll", false);
    script->SetName(kScriptName);
    // The class is set before the skin takes this script, because the skin's managed instance is
    // asked for right after that.
    script->SetClass(klass);
    file.AddObject(scriptID, *script);

    auto* skin = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (skin == nullptr)
    {
        ErrorString("Data builder: cannot make the built-in skin");
        return false;
    }
    skin->Reset();
    // Has to come before GetInstance below: the script tells the MonoBehaviour which managed class
    // its instance has, and the cast to GUISkin relies on it.
    skin->SetScript(PPtr<MonoScript>(script));
    skin->SetName("GameSkin");
    auto* managed = static_cast<QuarnEngine::GUISkin*>(static_cast<void*>(skin->GetInstance()));
    // The null test comes first, since DressSkin takes a reference. A missing style slot also ends
    // here, after DressSkin has logged the slot's name.
    if (managed == nullptr || !DressSkin(*managed, font, textures))
    {
        ErrorString("Data builder: the built-in skin has no managed instance to dress");
        // The skin is in neither the file nor `made` at this point, so nobody else would destroy
        // it.
        DestroyObjectWithChecks(skin, true);
        return false;
    }
    // Added after dressing has succeeded, so a half-dressed skin never gets into the file.
    file.AddObject(skinID, *skin);
    // Destroyed by the caller with the other objects made, after the file is written.
    made.push_back(skin);
    // Can be false even though the skin was added, when one of the textures failed earlier.
    return written;
}
