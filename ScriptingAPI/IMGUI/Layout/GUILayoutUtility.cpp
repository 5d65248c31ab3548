// The layout's records per owner and per window, the start of a pass (a new tree on the layout event, the
// recorded one after it), the requests recorded or replayed, and the sizing and placing of a finished tree
// against the screen, as a window, or as a group laid out on its own.
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/IMGUI/Layout/LayoutOptionValues.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
// With no current event the type reads as Used, so the open and reserve calls take their Used
// branch instead of replaying a recorded entry.
EventType CurrentType()
{
    tollan::Ref<Event> current = Event::get_current();
    return current != nullptr ? current->get_type() : EventType::Used;
}

// The one layout shared by these methods. It is a view on the selected record: its three fields
// are copied references, so the stack is the same object as the record's, while pushing a group
// moves only this topGroup and leaves the record's on the root of the tree.
StoredLayout& Active()
{
    return *GUILayoutUtility::Statics()->s_ActiveLayout.Get();
}

// The innermost open group, which receives new entries or hands out recorded ones. An empty
// topGroup raises a managed exception, so callers may use the reference without a test.
GUILayoutGroup& Top()
{
    GUILayoutGroup* top = Active().topGroup.Get();
    if (top == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return *top;
}

// The stack and topGroup must change together: CloseGroup pops the first and sets the second from
// what is left.
void Push(GUILayoutGroup* group)
{
    StoredLayout& active = Active();
    active.groupStack->Push(group);
    active.topGroup = group;
}

/// The replayed entry for a group open: it must be a group.
GUILayoutGroup* ReplayedGroup(GUILayoutGroup& from)
{
    // Entries are matched by position alone, so a pass after the layout event has to make the same
    // calls in the same order. A plain entry found here means that the order differed, and it
    // raises.
    tollan::Ref<LayoutEntry> entry = from.NextEntry();
    GUILayoutGroup* group = AsType<GUILayoutGroup>(entry.Get());
    if (group == nullptr)
        RaiseSystemException("ArgumentException",
                             tollan::StringToUTF8(Concat("GUILayout: Mismatched LayoutGroup.", int32_t(CurrentType())))
                                 .c_str());
    // One recorded tree serves several events, so the group's cursor goes back to its first child
    // each time the group is opened.
    group->RewindCursor();
    return group;
}

/// The screen in GUI points.
float ScreenPoints(int32_t pixels)
{
    // With 1920 pixels and 2 pixels per point the result is 960.
    return float(pixels) / GUIUtility::Internal_GetPixelsPerPoint();
}
} // namespace

// The root goes on the stack at once, so that closing the first group opened inside it leaves a
// group for CloseGroup to peek at.
void StoredLayout::Construct()
{
    topGroup = New<GUILayoutGroup>();
    groupStack = New<ObjectStack>();
    groupStack->Push(topGroup.Get());
    windowsGroup = New<GUILayoutGroup>();
}

void GUILayoutUtility::StaticConstructor()
{
    StaticFields* statics = Statics();
    statics->s_LayoutsById = tollan::Dictionary<int32_t, StoredLayout*>::New();
    statics->s_WindowLayoutsById = tollan::Dictionary<int32_t, StoredLayout*>::New();
    statics->s_ActiveLayout = New<StoredLayout>().Get();
}

tollan::Ref<StoredLayout> GUILayoutUtility::get_activeLayout()
{
    return Statics()->s_ActiveLayout;
}

// Finds or creates the record for an id and points the active layout at it. Windows and other
// owners have separate maps, so window 5 and owner 5 keep different trees.
tollan::Ref<StoredLayout> GUILayoutUtility::SelectStoredLayout(int32_t id, bool isWindow)
{
    StaticFields* statics = Statics();
    tollan::Dictionary<int32_t, StoredLayout*>* map =
        isWindow ? statics->s_WindowLayoutsById.Get() : statics->s_LayoutsById.Get();
    StoredLayout* record = nullptr;
    // An id that is stored with a null record is treated like a missing one and gets a new record.
    if (!map->TryGetValue(id, &record) || record == nullptr)
    {
        record = New<StoredLayout>().Get();
        map->SetItem(id, record);
    }
    StoredLayout& active = *statics->s_ActiveLayout.Get();
    active.topGroup = record->topGroup;
    active.groupStack = record->groupStack;
    active.windowsGroup = record->windowsGroup;
    return record;
}

namespace
{
/// A group as new for the next tree: the record's last one started again when it is a plain group (a pass's
/// tree is rebuilt on every layout event, and the last tree is not read after it), else a new one.
tollan::Ref<GUILayoutGroup> FreshGroup(GUILayoutGroup* last)
{
    // The test is for the exact class, not for a base class: a last group of a derived type is
    // dropped, because the new tree needs a plain one. For a reused group, Restart has to clear
    // whatever the last tree left in it.
    if (last == nullptr || tollan::GetObjectClass(last) != GUILayoutGroup::ManagedClass())
        return New<GUILayoutGroup>();
    last->Restart();
    return last;
}

/// A new tree for the record and the active layout: the top group alone on the stack, no detached groups.
void StartTree(StoredLayout& record, tollan::Ref<GUILayoutGroup> top)
{
    StoredLayout& active = Active();
    // Read before the record changes, since the test below compares it with the new top.
    GUILayoutGroup* lastWindows = record.windowsGroup.Get();
    record.topGroup = top;
    active.topGroup = top;
    // The stack object is kept and emptied, which also drops groups left open by an earlier pass.
    record.groupStack->Clear();
    record.groupStack->Push(top.Get());
    active.groupStack = record.groupStack;
    // If the last detached group is the very object now used as top, restarting it would leave one
    // group serving as both trees, so a new one is made.
    record.windowsGroup = lastWindows != top.Get() ? FreshGroup(lastWindows) : New<GUILayoutGroup>();
    active.windowsGroup = record.windowsGroup;
}

// Sets the active topGroup back to the record's root for a replay. The stack is taken as it
// stands, without clearing, so opens and closes must have balanced in the pass before.
void TakeRecord(StoredLayout& record)
{
    StoredLayout& active = Active();
    active.topGroup = record.topGroup;
    active.groupStack = record.groupStack;
    active.windowsGroup = record.windowsGroup;
}
} // namespace

void GUILayoutUtility::BeginPass(int32_t id)
{
    tollan::Ref<StoredLayout> record = SelectStoredLayout(id, false);
    // The layout event is the one that discards the old tree; other events keep it, because its
    // placed rectangles are what they read.
    if (CurrentType() == EventType::Layout)
        StartTree(*record.Get(), FreshGroup(record->topGroup.Get()));
    else
        TakeRecord(*record.Get());
}

// The style and options count on the layout event alone; on other events the recorded top group,
// built with the earlier ones, is used again.
void GUILayoutUtility::BeginWindowPass(int32_t id, tollan::Ref<GUIStyle> style, ArrayRef<LayoutOption*> options)
{
    tollan::Ref<StoredLayout> record = SelectStoredLayout(id, true);
    if (CurrentType() != EventType::Layout)
    {
        TakeRecord(*record.Get());
        return;
    }
    tollan::Ref<GUILayoutGroup> top = New<GUILayoutGroup>();
    // The style comes before the options: setting it derives the stretch factors anew and would
    // overwrite those an option had set.
    top->set_entryStyle(style);
    // An id other than -1 sends LayoutScreen to LayoutStandaloneGroup for this tree.
    top->ownerWindowId = id;
    if (options != nullptr)
        top->VirtualTakeOptions(options);
    StartTree(*record.Get(), top);
}

void GUILayoutUtility::EndWindowPass() {}

// Sizes and places the active tree once its entries are recorded, then the detached groups. A tree
// without an owner window starts at 0, 0 and takes the smaller of the screen and its own maximum:
// on a screen 960 points wide, a widthMax of 400 gives 400.
void GUILayoutUtility::LayoutScreen()
{
    GUILayoutGroup& top = Top();
    if (top.ownerWindowId == -1)
    {
        // Widths are finished before heights are computed, because a wrapped text's height is
        // measured from its placed width. Computing both ranges first would measure against a
        // stale width.
        top.VirtualComputeWidthRange();
        top.VirtualPlaceHorizontally(0.0f, std::min(ScreenPoints(Screen::get_width()), top.widthMax));
        top.VirtualComputeHeightRange();
        top.VirtualPlaceVertically(0.0f, std::min(ScreenPoints(Screen::get_height()), top.heightMax));
    }
    else
        LayoutStandaloneGroup(&top);
    LayoutDetachedGroups(Active().windowsGroup);
}

// Unlike LayoutScreen, gives the top group the whole screen even when its maximum is smaller, and
// does not look at the owner window.
void GUILayoutUtility::LayoutFullScreen()
{
    GUILayoutGroup& top = Top();
    top.VirtualComputeWidthRange();
    top.VirtualPlaceHorizontally(0.0f, ScreenPoints(Screen::get_width()));
    top.VirtualComputeHeightRange();
    top.VirtualPlaceVertically(0.0f, ScreenPoints(Screen::get_height()));
    LayoutDetachedGroups(Active().windowsGroup);
}

// Lays out each detached group on its own, so none of them affects the size or position of
// another.
void GUILayoutUtility::LayoutDetachedGroups(tollan::Ref<GUILayoutGroup> group)
{
    if (group == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    tollan::List<LayoutEntry*>& children = *group->children.Get();
    for (int32_t i = 0; i < children.GetCount(); ++i)
        LayoutStandaloneGroup(StrictCast<GUILayoutGroup>(children.GetItem(i)));
    // The replay in OpenFreeGroup reads these children through the cursor, so it must start again
    // at the first.
    group->RewindCursor();
}

void GUILayoutUtility::LayoutStandaloneGroup(tollan::Ref<GUILayoutGroup> group)
{
    if (group == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    GUILayoutGroup& g = *group.Get();
    if (!g.windowTop)
    {
        // The given limits are saved first, since computing the range may replace widthMin and
        // widthMax with values from the children. The computed maximum is then the wanted width,
        // held to the saved limits; height follows the same steps.
        const float givenMinWidth = g.widthMin, givenMaxWidth = g.widthMax;
        g.VirtualComputeWidthRange();
        g.VirtualPlaceHorizontally(g.placedRect.x, ClampToLayoutRange(g.widthMax, givenMinWidth, givenMaxWidth));
        const float givenMinHeight = g.heightMin, givenMaxHeight = g.heightMax;
        g.VirtualComputeHeightRange();
        g.VirtualPlaceVertically(g.placedRect.y, ClampToLayoutRange(g.heightMax, givenMinHeight, givenMaxHeight));
        return;
    }
    g.VirtualComputeWidthRange();
    // For a window the roles are reversed: the wanted size is the window's present one, and the
    // limits are the range just computed from its contents.
    const Rect window = Internal_GetWindowRect(g.ownerWindowId);
    g.VirtualPlaceHorizontally(window.x, ClampToLayoutRange(window.width, g.widthMin, g.widthMax));
    g.VirtualComputeHeightRange();
    g.VirtualPlaceVertically(window.y, ClampToLayoutRange(window.height, g.heightMin, g.heightMax));
    // The window takes the size its contents allowed, so this has to follow both placements.
    Internal_MoveWindow(g.ownerWindowId, g.placedRect);
}

// Makes a group from a managed type object. The class is checked before anything is allocated,
// which is what makes the static_cast at the end valid; GUILayoutGroup itself is accepted as well
// as types derived from it.
tollan::Ref<GUILayoutGroup> GUILayoutUtility::CreateGroup(tollan::Object* type)
{
    if (type == nullptr)
        RaiseSystemException("ArgumentNullException", "type");
    tollan::Class* klass = tollan::GetClassFromTypeObject(type);
    if (klass == nullptr ||
        (klass != GUILayoutGroup::ManagedClass() && !tollan::IsClassSubclassOf(klass, GUILayoutGroup::ManagedClass())))
        RaiseSystemException("ArgumentException", "The layout group type must derive from GUILayoutGroup.");
    tollan::Object* exception = nullptr;
    tollan::Object* made = tollan::NewObject(klass, &exception);
    if (made == nullptr)
        tollan::RaiseException(exception);
    // Allocation and construction are separate steps here, so the group is not ready for use
    // before this call.
    tollan::RunDefaultConstructor(made);
    return static_cast<GUILayoutGroup*>(made);
}

// Opens a group inside the current one, either building it or replaying it. Each call needs one
// CloseGroup, whichever branch was taken, because both push.
tollan::Ref<GUILayoutGroup> GUILayoutUtility::OpenGroup(tollan::Ref<GUIStyle> style, ArrayRef<LayoutOption*> options,
                                                        tollan::Object* type)
{
    const EventType current = CurrentType();
    GUILayoutGroup* group = nullptr;
    if (current == EventType::Layout || current == EventType::Used)
    {
        tollan::Ref<GUILayoutGroup> made = CreateGroup(type);
        made->set_entryStyle(style);
        if (options != nullptr)
            made->VirtualTakeOptions(options);
        // Added to the parent while the parent is still on top; after Push, Top() would be the new
        // group and it would become its own child.
        Top().AddEntry(made.Get());
        group = made.Get();
    }
    else
        group = ReplayedGroup(Top());
    Push(group);
    return group;
}

// With root, A and B on the stack, B is popped and A becomes the top again. The root must stay, so
// there may be no more closes than opens.
void GUILayoutUtility::CloseGroup()
{
    StoredLayout& active = Active();
    active.groupStack->Pop();
    active.topGroup = StrictCast<GUILayoutGroup>(active.groupStack->Peek());
}

tollan::Ref<GUILayoutGroup> GUILayoutUtility::OpenFreeGroup(tollan::Ref<GUIStyle> style, tollan::Object* type)
{
    const EventType current = CurrentType();
    // The group is attached to windowsGroup instead of the open group, so it takes no room there.
    // It still goes on the common stack, so entries land in it until CloseGroup.
    GUILayoutGroup& detached = *Active().windowsGroup.Get();
    GUILayoutGroup* group = nullptr;
    if (current == EventType::Layout || current == EventType::Used)
    {
        tollan::Ref<GUILayoutGroup> made = CreateGroup(type);
        made->set_entryStyle(style);
        detached.AddEntry(made.Get());
        group = made.Get();
    }
    else
        group = ReplayedGroup(detached);
    Push(group);
    return group;
}

// On the layout event this records an entry and returns a placeholder, since no position is known
// yet; later events return the rectangle placed for the entry at the same position in the order.
Rect GUILayoutUtility::ReserveContentRect(tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style,
                                         ArrayRef<LayoutOption*> options)
{
    GUIUtility::EnsureInsideGUIPass();
    const EventType current = CurrentType();
    // Returns before NextEntry, so a used event does not move the replay cursor.
    if (current == EventType::Used)
        return LayoutEntry::Statics()->s_Placeholder;
    if (current != EventType::Layout)
        return Top().NextEntry()->placedRect;
    // Such a style has no height until its width is placed, so measuring is left to the entry
    // itself.
    if (style->get_heightDependsOnWidth())
    {
        Top().AddEntry(New<WrappedTextEntry>(style, content, options).Get());
        return LayoutEntry::Statics()->s_Placeholder;
    }
    // The maximum sizes must be known before the content is measured, so they are picked out here;
    // a repeated option replaces the earlier one. The entry still applies all options afterwards:
    // with AtMostWidth 120 and a measured width of 150, its range becomes 120 to 120.
    Vector2 constraint{0.0f, 0.0f};
    if (options != nullptr)
        for (int32_t i = 0; i < options.Length(); ++i)
        {
            const LayoutOption& option = LayoutOptionAt(options, i);
            if (option.kind == LayoutOptionKind::AtMostWidth)
                constraint.x = FiniteLayoutSize(LayoutOptionFloat(option));
            else if (option.kind == LayoutOptionKind::AtMostHeight)
                constraint.y = FiniteLayoutSize(LayoutOptionFloat(option));
        }
    const Vector2 size = style->CalcSizeWithConstraints(content, constraint);
    Top().AddEntry(New<LayoutEntry>(size.x, size.x, size.y, size.y, style, options).Get());
    return LayoutEntry::Statics()->s_Placeholder;
}

// Equal minimum and maximum make a fixed size, which the options can still change.
Rect GUILayoutUtility::ReserveSizeRect(float width, float height, tollan::Ref<GUIStyle> style,
                                      ArrayRef<LayoutOption*> options)
{
    return ReserveRectRange(width, width, height, height, style, options);
}

// Works in the three ways of ReserveContentRect, with the caller's range in place of a measured
// size.
Rect GUILayoutUtility::ReserveRectRange(float widthMin, float widthMax, float heightMin, float heightMax,
                                       tollan::Ref<GUIStyle> style, ArrayRef<LayoutOption*> options)
{
    const EventType current = CurrentType();
    if (current == EventType::Used)
        return LayoutEntry::Statics()->s_Placeholder;
    if (current != EventType::Layout)
        return Top().NextEntry()->placedRect;
    Top().AddEntry(New<LayoutEntry>(widthMin, widthMax, heightMin, heightMax, style, options).Get());
    return LayoutEntry::Statics()->s_Placeholder;
}

// One shared style marks entries as spaces. LayoutEntry::IsSpaceMarker compares the object itself,
// so an equal copy would not count.
tollan::Ref<GUIStyle> GUILayoutUtility::get_spaceMarkerStyle()
{
    StaticFields* statics = Statics();
    if (statics->s_SpaceMarkerStyle == nullptr)
        statics->s_SpaceMarkerStyle = New<GUIStyle>().Get();
    // Set on every call, not just at creation, so a stretch turned on in the shared object does
    // not reach the next space.
    statics->s_SpaceMarkerStyle->set_stretchWidth(false);
    return statics->s_SpaceMarkerStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t id)
{
    Rect rect{};
    INTERNAL_CALL_Internal_GetWindowRect(id, &rect);
    return rect;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t id, Rect rect)
{
    INTERNAL_CALL_Internal_MoveWindow(id, &rect);
}
} // namespace QuarnEngine
