// The automatic layout's controls, gaps, rows, columns, fixed areas, scroll areas and options over the layout
// engine's requests and the GUI's controls.
#include <cstdint>

#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/IMGUI/Layout/LayoutOptionValues.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Boxing.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Objects.h"

namespace QuarnEngine
{
namespace
{
// Turns script calls into layout requests and then into controls drawn in the rectangles those
// requests give. The text overloads wrap their string in a temporary content and pick a style from
// the active skin by slot, then join the full overloads. Sizes, options and group settings are
// written on the layout event, and later events reuse the rectangles worked out from them. Opens
// and closes must therefore pair up, and a script must make the same requests in the same order on
// each event.
enum SkinSlot : int32_t
{
    kLabelSlot,
    kButtonSlot,
    kToggleSlot,
    kWindowSlot,
    kHorizontalBarSlot,
    kVerticalBarSlot,
    kScrollViewSlot,
};

/// A stretch space's factor: next to entries stretching by 1, it takes nearly all the spare room.
constexpr int32_t kStretchSpaceFactor = 10000;

bool IsLayoutEvent()
{
    tollan::Ref<Event> current = Event::get_current();
    return current != nullptr && current->get_type() == EventType::Layout;
}

// A missing event counts as used, so callers treat both cases as nothing left to do.
bool IsUsedEvent()
{
    tollan::Ref<Event> current = Event::get_current();
    return current == nullptr || current->get_type() == EventType::Used;
}

// The value is boxed by the caller, and its type must suit the kind: the size options here box a
// float and the grow options an int32_t.
tollan::Ref<LayoutOption> MakeOption(LayoutOptionKind kind, tollan::Object* value)
{
    return New<LayoutOption>(kind, value);
}

/// A one-option array (made on the layout event only: later events do not read options).
ArrayRef<LayoutOption*> OneOption(tollan::Ref<LayoutOption> option)
{
    constexpr int32_t kOne = 1;
    auto options = ArrayRef<LayoutOption*>::New(kOne);
    options[0] = option;
    return options;
}

// The group that the next request goes into. Having none open raises an error rather than
// returning null, so callers can use the reference directly.
GUILayoutGroup& InnermostGroup()
{
    GUILayoutGroup* top = GUILayoutUtility::get_activeLayout()->topGroup.Get();
    if (top == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return *top;
}

// Rows and columns share this opening and differ in the stacking flag and in when a background box
// is drawn.
void OpenLine(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style, ArrayRef<LayoutOption*> options,
              bool vertical)
{
    tollan::Ref<GUILayoutGroup> group =
        GUILayoutUtility::OpenGroup(style, options, TypeOf<GUILayoutGroup>());
    // The direction is set on every event, not just on layout, so the group's stacking is known to
    // AutoSpace during later events too.
    group->stacksVertically = vertical;
    const bool unstyled = style.Get() == GUIStyle::get_noneStyle().Get();
    // A column draws its box whenever it has a style, whatever its content. A row also draws one
    // when it has content but no style. Both tests compare object identity, so an empty content
    // that is not the shared one still counts as content.
    const bool boxed = vertical ? !unstyled : !(unstyled && content.Get() == GUIContent::Statics()->none.Get());
    if (boxed)
        GUI::ShowBox(group->placedRect, content, style);
}
} // namespace

tollan::Ref<GUIStyle> GUIAutoLayout::SkinStyle(int32_t slot)
{
    tollan::Ref<GUISkin> skin = GUI::get_activeSkin();
    // Without an active skin the shared empty style stands in, so callers never have to test for
    // null on that account.
    if (skin == nullptr)
        return GUIStyle::get_noneStyle();
    switch (slot)
    {
    case kLabelSlot:
        return skin->get_labelStyle();
    case kButtonSlot:
        return skin->get_buttonStyle();
    case kToggleSlot:
        return skin->get_toggleStyle();
    case kWindowSlot:
        return skin->get_windowStyle();
    case kHorizontalBarSlot:
        return skin->get_horizontalScrollbarStyle();
    case kVerticalBarSlot:
        return skin->get_verticalScrollbarStyle();
    // The scroll view slot has no case of its own and lands here, as would any slot number not
    // listed above.
    default:
        return skin->get_scrollViewStyle();
    }
}

void GUIAutoLayout::AutoLabelText(tollan::String* text, ArrayRef<LayoutOption*> options)
{
    AutoLabel(GUIContent::TempText(text), SkinStyle(kLabelSlot), options);
}

void GUIAutoLayout::AutoLabelTextStyled(tollan::String* text, tollan::Ref<GUIStyle> style,
                                        ArrayRef<LayoutOption*> options)
{
    AutoLabel(GUIContent::TempText(text), style, options);
}

void GUIAutoLayout::AutoLabel(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                              ArrayRef<LayoutOption*> options)
{
    // The rectangle is reserved with the same content and style that are drawn, so the measured
    // size matches what is shown.
    GUI::ShowLabel(GUILayoutUtility::ReserveContentRect(content, style, options), content, style);
}

void GUIAutoLayout::AutoBox(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                            ArrayRef<LayoutOption*> options)
{
    GUI::ShowBox(GUILayoutUtility::ReserveContentRect(content, style, options), content, style);
}

bool GUIAutoLayout::AutoButtonText(tollan::String* text, ArrayRef<LayoutOption*> options)
{
    return AutoButton(GUIContent::TempText(text), SkinStyle(kButtonSlot), options);
}

bool GUIAutoLayout::AutoButton(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                               ArrayRef<LayoutOption*> options)
{
    return GUI::PushButtonStyled(GUILayoutUtility::ReserveContentRect(content, style, options), content, style);
}

bool GUIAutoLayout::AutoToggleText(bool value, tollan::String* text, ArrayRef<LayoutOption*> options)
{
    return AutoToggle(value, GUIContent::TempText(text), SkinStyle(kToggleSlot), options);
}

bool GUIAutoLayout::AutoToggleTextStyled(bool value, tollan::String* text, tollan::Ref<GUIStyle> style,
                                         ArrayRef<LayoutOption*> options)
{
    return AutoToggle(value, GUIContent::TempText(text), style, options);
}

bool GUIAutoLayout::AutoToggle(bool value, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                               ArrayRef<LayoutOption*> options)
{
    // The new state is returned and not stored; the caller passes it back in as the value on the
    // next call.
    return GUI::ToggleSwitch(GUILayoutUtility::ReserveContentRect(content, style, options), value, content, style);
}

// The gap runs along the innermost group's stacking axis: in a column, 12 pixels reserve a 0 by 12
// area, and in a row 12 by 0. The cross size stays zero so that the gap does not widen the group.
void GUIAutoLayout::AutoSpace(float pixels)
{
    GUIUtility::EnsureInsideGUIPass();
    const bool vertical = InnermostGroup().stacksVertically;
    if (IsLayoutEvent())
        pixels = FiniteLayoutSize(pixels);
    tollan::Ref<GUIStyle> marker = GUILayoutUtility::get_spaceMarkerStyle();
    ArrayRef<LayoutOption*> options;
    // An exact size option pins the gap on the layout event, so the group cannot shrink or stretch
    // it when it shares out its room.
    if (IsLayoutEvent())
        options = OneOption(vertical ? ExactHeightOption(pixels) : ExactWidthOption(pixels));
    if (vertical)
        GUILayoutUtility::ReserveSizeRect(0.0f, pixels, marker, options);
    else
        GUILayoutUtility::ReserveSizeRect(pixels, 0.0f, marker, options);
}

// Reserves an entry of no size of its own that grows along the innermost group's stacking axis,
// pushing its neighbours apart.
void GUIAutoLayout::AutoStretchSpace()
{
    GUIUtility::EnsureInsideGUIPass();
    ArrayRef<LayoutOption*> options;
    if (IsLayoutEvent())
    {
        tollan::Ref<LayoutOption> option =
            InnermostGroup().stacksVertically ? GrowHeightOption(true) : GrowWidthOption(true);
        // The option is made with a factor of 1 and then overwritten. Beside three entries that
        // stretch by 1 the space gets 10000 of 10003 shares, so they hardly grow.
        option->value = Box(kStretchSpaceFactor);
        options = OneOption(option);
    }
    GUILayoutUtility::ReserveSizeRect(0.0f, 0.0f, GUILayoutUtility::get_spaceMarkerStyle(), options);
}

void GUIAutoLayout::OpenPlainRow(ArrayRef<LayoutOption*> options)
{
    OpenRow(GUIContent::Statics()->none, GUIStyle::get_noneStyle(), options);
}

void GUIAutoLayout::OpenRow(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                            ArrayRef<LayoutOption*> options)
{
    OpenLine(content, style, options, false);
}

void GUIAutoLayout::CloseRow()
{
    // Rows and columns close the same way, since the group itself knows its direction. Each close
    // must match an open, or later entries land in the wrong group.
    GUILayoutUtility::CloseGroup();
}

void GUIAutoLayout::OpenPlainColumn(ArrayRef<LayoutOption*> options)
{
    OpenColumn(GUIContent::Statics()->none, GUIStyle::get_noneStyle(), options);
}

void GUIAutoLayout::OpenColumn(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                               ArrayRef<LayoutOption*> options)
{
    OpenLine(content, style, options, true);
}

void GUIAutoLayout::CloseColumn()
{
    GUILayoutUtility::CloseGroup();
}

void GUIAutoLayout::OpenPlainFixedArea(Rect area)
{
    OpenFixedArea(area, GUIContent::Statics()->none, GUIStyle::get_noneStyle());
}

// The group is opened free of the enclosing row or column and placed at a rectangle the caller
// chose, with a clip group opened over it. CloseFixedArea has to undo both.
void GUIAutoLayout::OpenFixedArea(Rect area, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    tollan::Ref<GUILayoutGroup> group = GUILayoutUtility::OpenFreeGroup(style, TypeOf<GUILayoutGroup>());
    if (IsLayoutEvent())
    {
        area = FiniteLayoutRect(area);
        // Children are placed from zero instead of from the area's corner, which suits the clip
        // group opened below, where coordinates start at that corner.
        group->resetPosition = true;
        // Equal least and most values fix the size. A most value other than zero also makes the
        // group drop its stretch when its range is computed.
        group->widthMin = group->widthMax = area.width;
        group->heightMin = group->heightMax = area.height;
        // From the area's corner to the group's present far edges; the group's own layout sizes it.
        const Rect placed = group->placedRect;
        // The far edges stay put while the corner moves. If the group ran from 0 to 50 across and
        // the area starts at 10, the width becomes 50 + 0 - 10 = 40.
        group->placedRect = Rect{area.x, area.y, placed.x + placed.width - area.x, placed.y + placed.height - area.y};
    }
    GUI::OpenClipGroup(group->placedRect, content, style);
}

void GUIAutoLayout::CloseFixedArea()
{
    GUIUtility::EnsureInsideGUIPass();
    // A used or missing event returns before either the layout stack or the clip group is touched,
    // so the two stay in step with each other.
    if (IsUsedEvent())
        return;
    tollan::Ref<StoredLayout> active = GUILayoutUtility::get_activeLayout();
    active->groupStack->Pop();
    // The pop comes first, so the peek finds the enclosing group. Both must change together,
    // because requests go to topGroup and not to the top of the stack.
    active->topGroup = StrictCast<GUILayoutGroup>(active->groupStack->Peek());
    GUI::CloseClipGroup();
}

Vector2 GUIAutoLayout::OpenSkinnedAutoScrollArea(Vector2 scrollPosition, ArrayRef<LayoutOption*> options)
{
    return OpenAutoScrollArea(scrollPosition, false, false, SkinStyle(kHorizontalBarSlot), SkinStyle(kVerticalBarSlot),
                              SkinStyle(kScrollViewSlot), options);
}

Vector2 GUIAutoLayout::OpenAutoScrollArea(Vector2 scrollPosition, bool alwaysHorizontal, bool alwaysVertical,
                                          tollan::Ref<GUIStyle> horizontalBar, tollan::Ref<GUIStyle> verticalBar,
                                          tollan::Ref<GUIStyle> background, ArrayRef<LayoutOption*> options)
{
    GUIUtility::EnsureInsideGUIPass();
    // The options are held back from OpenGroup and handed over below, once the scroll group's own
    // defaults are set.
    tollan::Ref<ScrollLayoutGroup> group = StrictCast<ScrollLayoutGroup>(
        GUILayoutUtility::OpenGroup(background, nullptr, TypeOf<ScrollLayoutGroup>()).Get());
    if (IsLayoutEvent())
    {
        group->resetPosition = true;
        group->stacksVertically = true;
        // The area stretches both ways by default. The options are taken last, so whatever they
        // set replaces these defaults.
        group->widthStretch = 1;
        group->heightStretch = 1;
        group->horizontalBarStyle = horizontalBar;
        group->verticalBarStyle = verticalBar;
        group->showsHorizontalBar = alwaysHorizontal;
        group->showsVerticalBar = alwaysVertical;
        group->VirtualTakeOptions(options);
    }
    // The outer rectangle is the group's place in its parent, and the inner one is the size of its
    // contents, starting from zero. The returned scroll position is the one the caller should pass
    // in next time.
    return GUI::OpenScrollArea(group->placedRect, scrollPosition, Rect{0.0f, 0.0f, group->viewWidth, group->viewHeight},
                               alwaysHorizontal, alwaysVertical, horizontalBar, verticalBar, background);
}

void GUIAutoLayout::CloseAutoScrollAreaWithWheel()
{
    CloseAutoScrollArea(true);
}

void GUIAutoLayout::CloseAutoScrollArea(bool handleWheel)
{
    // Two things were opened, a layout group and a scroll area, and both have to be closed here.
    GUILayoutUtility::CloseGroup();
    GUI::CloseScrollArea(handleWheel);
}

// Keeps what the window was declared with until its body runs, since the body is called with
// nothing but the window ID.
void LayoutWindowBody::Construct(tollan::Ref<WindowFunction> function, Rect screenRect,
                                 ArrayRef<LayoutOption*> options, tollan::Ref<GUIStyle> style)
{
    bodyFunction = function;
    this->screenRect = screenRect;
    bodyOptions = options;
    bodyStyle = style;
}

// Called in place of the script's function from inside the window's layout pass. It sets up the
// pass's innermost group first and then calls the real body, so the body's requests go into a
// group that is ready.
void LayoutWindowBody::RunBody(int32_t windowId)
{
    GUILayoutGroup& top = InnermostGroup();
    if (IsLayoutEvent())
    {
        top.resetPosition = true;
        // The declared rectangle goes in before the options are taken, and the options are
        // optional: null leaves the group's ranges as they were.
        top.placedRect = screenRect;
        if (bodyOptions != nullptr)
            top.VirtualTakeOptions(bodyOptions);
        top.windowTop = true;
        top.ownerWindowId = windowId;
        top.set_entryStyle(bodyStyle);
    }
    else
        top.RewindCursor();
    if (bodyFunction == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    bodyFunction->Call(windowId);
}

Rect GUIAutoLayout::AutoWindowText(int32_t id, Rect screenRect, tollan::Ref<WindowFunction> func, tollan::String* text,
                                   ArrayRef<LayoutOption*> options)
{
    return AutoWindow(id, screenRect, func, GUIContent::TempText(text), SkinStyle(kWindowSlot), options);
}

Rect GUIAutoLayout::AutoWindow(int32_t id, Rect screenRect, tollan::Ref<WindowFunction> func,
                               tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                               ArrayRef<LayoutOption*> options)
{
    GUIUtility::EnsureInsideGUIPass();
    // The body object captures the script's function, and the window receives a delegate bound to
    // RunBody instead. BindMethod finds the method by its name, so renaming RunBody means changing
    // this string too.
    tollan::Ref<LayoutWindowBody> body = New<LayoutWindowBody>(func, screenRect, options, style);
    return GUI::ShowWindow(id, screenRect, BindMethod<WindowFunction>(body.Get(), "RunBody"), content, style);
}

tollan::Ref<LayoutOption> GUIAutoLayout::ExactWidthOption(float width)
{
    return MakeOption(LayoutOptionKind::ExactWidth, Box(width));
}

tollan::Ref<LayoutOption> GUIAutoLayout::ExactHeightOption(float height)
{
    return MakeOption(LayoutOptionKind::ExactHeight, Box(height));
}

tollan::Ref<LayoutOption> GUIAutoLayout::AtLeastWidthOption(float width)
{
    return MakeOption(LayoutOptionKind::AtLeastWidth, Box(width));
}

tollan::Ref<LayoutOption> GUIAutoLayout::GrowWidthOption(bool grow)
{
    // The flag becomes a stretch factor of 1 or 0. It is boxed as an int32_t, the type
    // AutoStretchSpace also uses when it puts a larger factor in its place.
    return MakeOption(LayoutOptionKind::GrowWidth, Box(int32_t(grow ? 1 : 0)));
}

tollan::Ref<LayoutOption> GUIAutoLayout::GrowHeightOption(bool grow)
{
    return MakeOption(LayoutOptionKind::GrowHeight, Box(int32_t(grow ? 1 : 0)));
}
} // namespace QuarnEngine
