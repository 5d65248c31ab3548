// UIControlObjects: the engine API's UI controls as the data builder writes them into a scene, each a small
// hierarchy of UI elements: a labelled push button, a labelled toggle (in a group when given), a slider with its
// fill and handle, a vertical scroll view over rows of text with its scroll bar, a text field with its hint and
// a drop-down list of captions with its inactive list template. Their graphics are flat
// coloured images and texts in a given font; what a control's event runs is a listener stored with the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"

class LevelBuilder;
class MonoBehaviour;
class Object;

/// A placement of `size` centred at `centre` of the parent's centre.
UIPlacement CentredUIPlacement(Vector2f centre, Vector2f size);
/// A placement filling the parent's rectangle, inset by `inset` on each side.
UIPlacement StretchedUIPlacement(Vector2f inset = {0.0f, 0.0f});

/// A CanvasRenderer and a plain Image of `colour` on the UI game object; the image, null (the level invalid,
/// logged) when refused.
MonoBehaviour* AddUIImage(LevelBuilder& level, Object* gameObject, ColorRGBA colour);

/// The colours and text size the controls are drawn with.
struct UIControlLook
{
    Object* font = nullptr;
    int32_t fontSize = 28;
    ColorRGBA face{0.20f, 0.36f, 0.64f, 1.0f};
    ColorRGBA track{0.10f, 0.12f, 0.18f, 1.0f};
    ColorRGBA fill{0.36f, 0.72f, 0.40f, 1.0f};
    ColorRGBA mark{0.98f, 0.86f, 0.30f, 1.0f};
    ColorRGBA text{1.0f, 1.0f, 1.0f, 1.0f};
};

/// A button `name` at `placement` below `parent`: its face an image (the button's target graphic) under a centred
/// label, its click running `method` of `target`, navigating automatically; the button.
MonoBehaviour* MakeUIButton(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, const char* label, Object* target, const char* method);

/// A toggle `name` at `placement` below `parent`: a square box (its target graphic) at the left holding the check
/// mark, the label right of it; on when `on`, a member of `group` when given, its check mark fading; the toggle.
MonoBehaviour* MakeUIToggle(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, const char* label, bool on, MonoBehaviour* group = nullptr);

/// A horizontal slider `name` at `placement` below `parent` from `minimum` to `maximum` (whole numbers when
/// asked) at `value`: its track, the fill from the left and the handle (its target graphic); the slider.
MonoBehaviour* MakeUISlider(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, float minimum, float maximum, bool wholeNumbers, float value);

/// A scroll view `name` at `placement` below `parent` that moves vertically only, springing back at its ends,
/// over one text row of `rowHeight` per entry of `rows`; its vertical scroll bar shows only when the rows overflow
/// the view and the view then makes room for it. The scroll view.
MonoBehaviour* MakeUIScrollView(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                                const UIControlLook& look, const std::vector<std::string>& rows, float rowHeight);

/// A text field `name` at `placement` below `parent`: its face an image (the target graphic) under the empty
/// hint `hint` (dimmed) and the text, both inset and left-aligned; the field's entry kind `entryKind` set
/// through its setter (with the kind's presets), at most `maxChars` characters (0 for any). The field.
MonoBehaviour* MakeUIInputField(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                                const UIControlLook& look, const char* hint, int32_t entryKind, int32_t maxChars);

/// A drop-down list `name` at `placement` below `parent` over `captions`, the first chosen: its face an image
/// under the caption's label, and below it the inactive list template, a row of the control's height for each
/// caption, whose one row is a toggle (a check mark box at the left, the row's label). The dropdown.
MonoBehaviour* MakeUIDropdown(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                              const UIControlLook& look, const std::vector<std::string>& captions);
