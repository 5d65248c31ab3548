/*
 * Builds each control as a small tree of UI elements, parents before children, and adds the
 * behaviour that runs it to the root. The behaviour's stored fields are then written by name
 * through the LevelBuilder, so the strings must match the field names of the behaviour classes.
 * Parts are placed by anchors, pivot and size relative to their parent. A null return means that
 * the control's behaviour or an element it needs was refused; what was made before that is not
 * removed here. Other parts may be refused without ending the build, and their references are then
 * passed as null.
 */
#include "Tools/DataBuilder/Levels/UIControlObjects.h"

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace ui_control_objects
{
/// The stored text anchors the controls' labels use.
constexpr int32_t kMiddleLeft = 3;
// Centres the button's label; the other labels and rows start at the left.
constexpr int32_t kMiddleCenter = 4;
/// The toggle's check mark fades its alpha.
constexpr int32_t kFadeAlpha = 1;
/// The stored directions of the slider (growing right) and the scroll bar (growing up).
constexpr int32_t kIncreasesRight = 0;
constexpr int32_t kIncreasesUp = 2;
/// The scroll view's spring at its ends, and its bar shown when needed with the view resized for it.
constexpr int32_t kSpringBack = 1;
constexpr int32_t kWhenNeededAndResizeView = 2;
/// Widths of the slider's handle, the scroll bar and the gap before it, in canvas units.
constexpr float kHandleWidth = 24.0f;
constexpr float kBarWidth = 20.0f;
constexpr float kBarGap = -4.0f;
/// The inset of texts inside text fields and drop-down lists, and the hint's dimming.
constexpr float kTextInset = 8.0f;
constexpr float kHintAlpha = 0.5f;

/// The element's rect transform as the engine object a reference field takes.
Object* RectOf(Object* element)
{
    // The element may be null here, for instance a slider's fill whose area was refused.
    return LevelBuilder::TransformOf(element);
}

/// A text element `name` of `look` (in `colour`, the look's text colour when none) at `placement` below
/// `parent`, anchored as `alignment` says; the text, null when refused.
MonoBehaviour* AddLabel(LevelBuilder& level, Object* parent, const UIControlLook& look, const char* text, int32_t alignment,
                        const UIPlacement& placement, const char* name = "Label", const ColorRGBA* colour = nullptr)
{
    Object* element = MakeUIElement(level, name, placement, parent);
    return element != nullptr ? AddUIText(level, element, look.font, text,
                                          UITextStyle{look.fontSize, alignment, colour != nullptr ? *colour : look.text})
                              : nullptr;
}
} // namespace ui_control_objects

// Anchors and pivot keep the defaults of UIPlacement. Callers that need another origin, such as
// the toggle's box, change the anchors afterwards, and the centre then counts from there.
UIPlacement CentredUIPlacement(Vector2f centre, Vector2f size)
{
    UIPlacement placement;
    placement.anchoredPosition = centre;
    placement.sizeDelta = size;
    return placement;
}

UIPlacement StretchedUIPlacement(Vector2f inset)
{
    UIPlacement placement;
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 1.0f};
    // With the anchors on the parent's corners the size is a difference from the parent's, so an
    // inset counts twice: 8 at each side gives -16, and a parent 200 wide holds an element 184
    // wide.
    placement.sizeDelta = {-2.0f * inset.x, -2.0f * inset.y};
    return placement;
}

MonoBehaviour* AddUIImage(LevelBuilder& level, Object* gameObject, ColorRGBA colour)
{
    // The image draws through the canvas renderer of its own game object, so the two are added
    // together.
    AddCanvasRenderer(level, gameObject);
    MonoBehaviour* image = level.AddBehaviour(gameObject, "Image", kEngineUIImage, kEngineUINamespace);
    if (image != nullptr)
        level.Set(image, "m_Color", colour);
    return image;
}

MonoBehaviour* MakeUIButton(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, const char* label, Object* target, const char* method)
{
    using namespace ui_control_objects;
    Object* face = MakeUIElement(level, name, placement, parent);
    if (face == nullptr)
        return nullptr;
    // The image sits on the button's own element, so the whole placement is the face; the label is
    // a child and draws over it.
    MonoBehaviour* image = AddUIImage(level, face, look.face);
    MonoBehaviour* button = AddUIButton(level, face, target, method, UINavigation::Automatic);
    if (button != nullptr)
        level.SetReference(button, "m_TargetGraphic", image);
    // The label's result is not looked at: the button is returned even when its text was refused.
    AddLabel(level, face, look, label, kMiddleCenter, StretchedUIPlacement());
    return button;
}

MonoBehaviour* MakeUIToggle(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, const char* label, bool on, MonoBehaviour* group)
{
    using namespace ui_control_objects;
    Object* root = MakeUIElement(level, name, placement, parent);
    if (root == nullptr)
        return nullptr;
    // The box is as wide as the control is high, so the placement must give the height in its
    // size, not through stretched anchors. The figures below take a toggle of 200 by 40, where the
    // side is 40.
    const float side = placement.sizeDelta.y;
    UIPlacement boxPlacement = CentredUIPlacement({0.5f * side, 0.0f}, {side, side});
    // Both anchors on the middle of the left edge make the centre's x count from that edge: centre
    // 20 and width 40 cover 0 to 40.
    boxPlacement.anchorMin = boxPlacement.anchorMax = {0.0f, 0.5f};
    Object* box = MakeUIElement(level, "Box", boxPlacement, root);
    MonoBehaviour* boxImage = box != nullptr ? AddUIImage(level, box, look.face) : nullptr;
    // A fifth of the side is left free all round: 8 of 40, for a mark of 24.
    Object* check = box != nullptr ? MakeUIElement(level, "Check Mark", StretchedUIPlacement({0.2f * side, 0.2f * side}), box) : nullptr;
    MonoBehaviour* mark = check != nullptr ? AddUIImage(level, check, look.mark) : nullptr;
    UIPlacement labelPlacement = StretchedUIPlacement();
    // The label is 60 narrower than the control and moved right by 30, half of that, so it covers
    // 60 to 200: half a box of space after the box, and flush with the right edge.
    labelPlacement.anchoredPosition = {0.75f * side, 0.0f};
    labelPlacement.sizeDelta = {-1.5f * side, 0.0f};
    AddLabel(level, root, look, label, kMiddleLeft, labelPlacement);

    MonoBehaviour* toggle = level.AddBehaviour(root, "Toggle", kEngineUIImage, kEngineUINamespace);
    if (toggle == nullptr)
        return nullptr;
    level.SetReference(toggle, "m_TargetGraphic", boxImage);
    level.SetReference(toggle, "m_Checkmark", mark);
    level.Set(toggle, "m_Effect", kFadeAlpha);
    level.Set(toggle, "m_SwitchedOn", on);
    // Without a group the field keeps its default and the toggle switches on its own.
    if (group != nullptr)
        level.SetReference(toggle, "m_OwnerGroup", group);
    return toggle;
}

MonoBehaviour* MakeUISlider(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                            const UIControlLook& look, float minimum, float maximum, bool wholeNumbers, float value)
{
    using namespace ui_control_objects;
    Object* root = MakeUIElement(level, name, placement, parent);
    if (root == nullptr)
        return nullptr;
    // The track across the middle half of the height; the fill and the handle move in areas inset by half a
    // handle, so that the handle's centre reaches both ends of the track.
    UIPlacement middle = StretchedUIPlacement();
    // On a control 40 high the track covers the heights 10 to 30.
    middle.anchorMin = {0.0f, 0.25f};
    middle.anchorMax = {1.0f, 0.75f};
    if (Object* track = MakeUIElement(level, "Track", middle, root))
        AddUIImage(level, track, look.track);
    UIPlacement fillArea = middle;
    // Takes 12 off each end, half of the handle's 24; the height stays that of the track.
    fillArea.sizeDelta = {-kHandleWidth, 0.0f};
    Object* fillParent = MakeUIElement(level, "Fill Area", fillArea, root);
    Object* fill = fillParent != nullptr ? MakeUIElement(level, "Fill", StretchedUIPlacement(), fillParent) : nullptr;
    if (fill != nullptr)
        AddUIImage(level, fill, look.fill);
    // The same horizontal range as the fill's area but the control's full height, so the fill ends
    // under the handle's centre and the handle stands out above and below the track.
    Object* handleArea = MakeUIElement(level, "Handle Area", StretchedUIPlacement({0.5f * kHandleWidth, 0.0f}), root);
    UIPlacement handlePlacement = StretchedUIPlacement();
    // The width is meant for anchors that meet at one x, where the slider puts them for its value:
    // the size is then the handle's own width, 24.
    handlePlacement.sizeDelta = {kHandleWidth, 0.0f};
    Object* handle = handleArea != nullptr ? MakeUIElement(level, "Handle", handlePlacement, handleArea) : nullptr;
    MonoBehaviour* handleImage = handle != nullptr ? AddUIImage(level, handle, look.mark) : nullptr;

    MonoBehaviour* slider = level.AddBehaviour(root, "Slider", kEngineUIImage, kEngineUINamespace);
    if (slider == nullptr)
        return nullptr;
    level.SetReference(slider, "m_TargetGraphic", handleImage);
    level.SetReference(slider, "m_FillRect", RectOf(fill));
    level.SetReference(slider, "m_HandleRect", RectOf(handle));
    level.Set(slider, "m_Direction", kIncreasesRight);
    // The range and the value are stored as given, without clamping or rounding here, so the
    // caller passes a value that fits them.
    level.Set(slider, "m_MinValue", minimum);
    level.Set(slider, "m_MaxValue", maximum);
    level.Set(slider, "m_WholeNumbers", wholeNumbers);
    level.Set(slider, "m_Value", value);
    return slider;
}

MonoBehaviour* MakeUIScrollView(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                                const UIControlLook& look, const std::vector<std::string>& rows, float rowHeight)
{
    using namespace ui_control_objects;
    Object* root = MakeUIElement(level, name, placement, parent);
    if (root == nullptr)
        return nullptr;
    // The view's backdrop takes the pointer's hits for the drags; the view clips the rows to itself.
    AddUIImage(level, root, look.track);
    Object* view = MakeUIElement(level, "View", StretchedUIPlacement(), root);
    if (view == nullptr)
        return nullptr;
    level.AddBehaviour(view, "RectMask2D", kEngineUIImage, kEngineUINamespace);
    UIPlacement contentPlacement;
    // Anchored and pivoted at the view's top edge, the content grows downwards with its rows: 10
    // rows of 40 make it 400 high. Without rows its height is zero.
    contentPlacement.anchorMin = {0.0f, 1.0f};
    contentPlacement.anchorMax = {1.0f, 1.0f};
    contentPlacement.pivot = {0.5f, 1.0f};
    contentPlacement.sizeDelta = {0.0f, rowHeight * float(rows.size())};
    Object* content = MakeUIElement(level, "Content", contentPlacement, view);
    for (size_t i = 0; content != nullptr && i < rows.size(); ++i)
    {
        // The copy keeps the content's anchors and pivot, so each row hangs from the content's
        // top: with rows of 40, the third one lies 80 below it.
        UIPlacement rowPlacement = contentPlacement;
        rowPlacement.anchoredPosition = {0.0f, -rowHeight * float(i)};
        // Leaves a margin of 12 on either side of the text.
        rowPlacement.sizeDelta = {-24.0f, rowHeight};
        if (Object* row = MakeUIElement(level, ("Row " + std::to_string(i + 1)).c_str(), rowPlacement, content))
            AddUIText(level, row, look.font, rows[i].c_str(), UITextStyle{look.fontSize, kMiddleLeft, look.text});
    }

    // The vertical bar along the right edge.
    UIPlacement barPlacement;
    // Anchors and pivot on the right edge make the bar's width reach inwards, over the view's last
    // 20 units.
    barPlacement.anchorMin = {1.0f, 0.0f};
    barPlacement.anchorMax = {1.0f, 1.0f};
    barPlacement.pivot = {1.0f, 0.5f};
    barPlacement.sizeDelta = {kBarWidth, 0.0f};
    // The bar is a child of the root, not of the view, so the mask does not clip it and narrowing
    // the view does not move it.
    Object* bar = MakeUIElement(level, "Scroll Bar", barPlacement, root);
    if (bar == nullptr)
        return nullptr;
    AddUIImage(level, bar, look.face);
    Object* area = MakeUIElement(level, "Sliding Area", StretchedUIPlacement(), bar);
    Object* handle = area != nullptr ? MakeUIElement(level, "Handle", StretchedUIPlacement(), area) : nullptr;
    MonoBehaviour* handleImage = handle != nullptr ? AddUIImage(level, handle, look.mark) : nullptr;
    MonoBehaviour* scrollbar = level.AddBehaviour(bar, "Scrollbar", kEngineUIImage, kEngineUINamespace);
    // A refused scroll bar behaviour does not end the build; the scroll view then gets a null bar,
    // while a refused bar element above returns null.
    if (scrollbar != nullptr)
    {
        level.SetReference(scrollbar, "m_TargetGraphic", handleImage);
        level.SetReference(scrollbar, "m_HandleRect", RectOf(handle));
        level.Set(scrollbar, "m_Direction", kIncreasesUp);
    }

    MonoBehaviour* scroll = level.AddBehaviour(root, "ScrollRect", kEngineUIImage, kEngineUINamespace);
    if (scroll == nullptr)
        return nullptr;
    level.SetReference(scroll, "m_ContentRect", RectOf(content));
    level.SetReference(scroll, "m_ViewArea", RectOf(view));
    level.Set(scroll, "m_ScrollsHorizontally", false);
    level.Set(scroll, "m_ScrollsVertically", true);
    level.Set(scroll, "m_Movement", kSpringBack);
    level.SetReference(scroll, "m_VerticalBar", scrollbar);
    level.Set(scroll, "m_VerticalBarMode", kWhenNeededAndResizeView);
    level.Set(scroll, "m_VerticalBarGap", kBarGap);
    return scroll;
}

MonoBehaviour* MakeUIInputField(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                                const UIControlLook& look, const char* hint, int32_t entryKind, int32_t maxChars)
{
    using namespace ui_control_objects;
    Object* root = MakeUIElement(level, name, placement, parent);
    if (root == nullptr)
        return nullptr;
    MonoBehaviour* face = AddUIImage(level, root, look.track);
    const UIPlacement inset = StretchedUIPlacement({kTextInset, 0.0f});
    ColorRGBA dimmed = look.text;
    // Scales the alpha of a copy, so the look itself is unchanged: an alpha of 1 becomes 0.5, one
    // of 0.6 becomes 0.3.
    dimmed.a *= kHintAlpha;
    MonoBehaviour* hintText = AddLabel(level, root, look, hint, kMiddleLeft, inset, "Hint", &dimmed);
    // Starts empty and shares the hint's placement, so that typed text begins where the hint
    // stood.
    MonoBehaviour* text = AddLabel(level, root, look, "", kMiddleLeft, inset, "Text");

    MonoBehaviour* field = level.AddBehaviour(root, "InputField", kEngineUIImage, kEngineUINamespace);
    if (field == nullptr)
        return nullptr;
    level.SetReference(field, "m_TargetGraphic", face);
    level.SetReference(field, "m_TextView", text);
    level.SetReference(field, "m_EmptyHint", hintText);
    // The setter runs before the character limit is stored, so the caller's limit stands whatever
    // the setter does to that field.
    level.Call(field, "set_entryKind", entryKind);
    level.Set(field, "m_MaxChars", maxChars);
    return field;
}

MonoBehaviour* MakeUIDropdown(LevelBuilder& level, Object* parent, const char* name, const UIPlacement& placement,
                              const UIControlLook& look, const std::vector<std::string>& captions)
{
    using namespace ui_control_objects;
    Object* root = MakeUIElement(level, name, placement, parent);
    if (root == nullptr)
        return nullptr;
    MonoBehaviour* face = AddUIImage(level, root, look.face);
    MonoBehaviour* label = AddLabel(level, root, look, "", kMiddleLeft, StretchedUIPlacement({kTextInset, 0.0f}));

    // The list template hangs below the control, a row high for each option; opening clones it with a row per
    // option (and shrinks it to fewer).
    const float rowHeight = placement.sizeDelta.y;
    // Anchored to the control's bottom edge with its pivot at the top, the list extends downwards:
    // 4 captions on a control 40 high make it 160 high.
    UIPlacement templatePlacement;
    templatePlacement.anchorMin = {0.0f, 0.0f};
    templatePlacement.anchorMax = {1.0f, 0.0f};
    templatePlacement.pivot = {0.5f, 1.0f};
    templatePlacement.sizeDelta = {0.0f, rowHeight * float(captions.size())};
    Object* listTemplate = MakeUIElement(level, "Template", templatePlacement, root);
    if (listTemplate == nullptr)
        return nullptr;
    AddUIImage(level, listTemplate, look.track);
    // Serves twice: the content is one row high at the template's top, and the row placed in it
    // the same way fills it exactly.
    UIPlacement topRow;
    topRow.anchorMin = {0.0f, 1.0f};
    topRow.anchorMax = {1.0f, 1.0f};
    topRow.pivot = {0.5f, 1.0f};
    topRow.sizeDelta = {0.0f, rowHeight};
    Object* content = MakeUIElement(level, "Content", topRow, listTemplate);
    Object* row = content != nullptr ? MakeUIElement(level, "Row", topRow, content) : nullptr;
    if (row == nullptr)
        return nullptr;
    MonoBehaviour* rowFace = AddUIImage(level, row, look.face);
    // For a row 40 high the box is 24 wide with its centre 20 from the left edge, so it covers 8
    // to 32.
    UIPlacement boxPlacement = CentredUIPlacement({0.5f * rowHeight, 0.0f}, {0.6f * rowHeight, 0.6f * rowHeight});
    boxPlacement.anchorMin = boxPlacement.anchorMax = {0.0f, 0.5f};
    Object* check = MakeUIElement(level, "Check Mark", boxPlacement, row);
    MonoBehaviour* mark = check != nullptr ? AddUIImage(level, check, look.mark) : nullptr;
    UIPlacement rowLabelPlacement = StretchedUIPlacement();
    // Starts the label one row height from the left: in a row of 200 by 40 it is 160 wide and
    // covers 40 to 200.
    rowLabelPlacement.anchoredPosition = {0.5f * rowHeight, 0.0f};
    rowLabelPlacement.sizeDelta = {-rowHeight, 0.0f};
    MonoBehaviour* rowLabel = AddLabel(level, row, look, "", kMiddleLeft, rowLabelPlacement, "Row Label");
    MonoBehaviour* rowToggle = level.AddBehaviour(row, "Toggle", kEngineUIImage, kEngineUINamespace);
    if (rowToggle != nullptr)
    {
        level.SetReference(rowToggle, "m_TargetGraphic", rowFace);
        level.SetReference(rowToggle, "m_Checkmark", mark);
    }
    // Keeps the list from showing under the closed control.
    level.KeepInactive(listTemplate);

    MonoBehaviour* dropdown = level.AddBehaviour(root, "Dropdown", kEngineUIImage, kEngineUINamespace);
    if (dropdown == nullptr)
        return nullptr;
    level.SetReference(dropdown, "m_TargetGraphic", face);
    level.SetReference(dropdown, "m_ListTemplate", RectOf(listTemplate));
    level.SetReference(dropdown, "m_LabelText", label);
    level.SetReference(dropdown, "m_TemplateRowText", rowLabel);
    // The records must exist before the loop below addresses them by index.
    level.AddRecords(dropdown, "m_OptionList.m_OptionEntries", int32_t(captions.size()));
    for (size_t i = 0; i < captions.size(); ++i)
        level.SetText(dropdown, ("m_OptionList.m_OptionEntries[" + std::to_string(i) + "].m_Caption").c_str(), captions[i].c_str());
    // The choice itself is not stored here, so the label is given the first caption to match the
    // default. Without captions it stays empty.
    if (label != nullptr && !captions.empty())
        level.SetText(label, "m_Text", captions.front().c_str());
    return dropdown;
}
