// A layout group: its children's ranges added up along its stacking axis and taken at their widest across it,
// its style's inset or its collapsed margin around them, and the placement that shares the room it is given
// out over the children by their ranges and stretch factors (positions and sizes along the stacking axis
// rounded to whole points, halves to even).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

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
// Lays out a group in two passes: ranges are gathered from the children upward, then room is
// handed from the group downward. The same code serves both axes, with an axis number choosing the
// width or height fields through a view of references. Ranges must be computed before placement,
// since placement reads the inner ranges and stretch totals stored by the first pass. On later
// events nothing is computed, and a cursor hands the placed children back in the order they were
// added.
constexpr int32_t kWidth = 0;
constexpr int32_t kFirstChild = 0;

/// One axis of an entry: its range, stretch factor and placed position and size.
struct AxisOf
{
    float& least;
    float& most;
    int32_t& stretch;
    float& position;
    float& size;
};

// The members refer to the entry's own fields, so writing through the result changes the entry.
// The entry must outlive it.
AxisOf Axis(LayoutEntry& entry, int32_t axis)
{
    if (axis == kWidth)
        return {entry.widthMin, entry.widthMax, entry.widthStretch, entry.placedRect.x, entry.placedRect.width};
    return {entry.heightMin, entry.heightMax, entry.heightStretch, entry.placedRect.y, entry.placedRect.height};
}

/// The leading and trailing edges of an offset on an axis.
struct Edges
{
    int32_t lead;
    int32_t trail;
};

Edges EdgesOf(RectOffset& offset, int32_t axis)
{
    if (axis == kWidth)
        return {offset.get_left(), offset.get_right()};
    return {offset.get_top(), offset.get_bottom()};
}

// The margin comes from a virtual call, so a nested group answers with its collapsed margin rather
// than with its style's.
Edges MarginOf(LayoutEntry& entry, int32_t axis)
{
    tollan::Ref<RectOffset> margin = entry.VirtualGetOuterMargin();
    if (margin == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return EdgesOf(*margin.Get(), axis);
}

/// Stretch factors added up, held at the int range (scripts may give any factor).
int32_t AddStretch(int32_t a, int32_t b)
{
    return int32_t(std::clamp<int64_t>(int64_t(a) + int64_t(b), INT32_MIN, INT32_MAX));
}

LayoutEntry& Child(tollan::List<LayoutEntry*>& children, int32_t index)
{
    LayoutEntry* child = children.GetItem(index);
    if (child == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return *child;
}

} // namespace

// The figures of 100 are starting values that ComputeRange replaces once the group has children.
// The base constructor runs last, after the margin object exists.
void GUILayoutGroup::Construct()
{
    children = tollan::List<LayoutEntry*>::New();
    stacksVertically = true;
    resetPosition = false;
    gap = 0.0f;
    windowTop = false;
    ownerWindowId = -1;
    replayIndex = 0;
    widthStretchTotal = heightStretchTotal = 100;
    heightOptionGiven = widthOptionGiven = false;
    innerMinWidth = innerMaxWidth = innerMinHeight = innerMaxHeight = 100.0f;
    collapsedMargin = New<RectOffset>();
    LayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_noneStyle());
}

// Puts a used group back to its starting state while keeping its child list and margin objects. A
// field added to Construct needs resetting here as well, or its old value carries over into the
// next use.
void GUILayoutGroup::Restart()
{
    children->Clear();
    stacksVertically = true;
    resetPosition = false;
    gap = 0.0f;
    windowTop = false;
    ownerWindowId = -1;
    replayIndex = 0;
    widthStretchTotal = heightStretchTotal = 100;
    heightOptionGiven = widthOptionGiven = false;
    innerMinWidth = innerMaxWidth = innerMinHeight = innerMaxHeight = 100.0f;
    collapsedMargin->set_left(0);
    collapsedMargin->set_right(0);
    collapsedMargin->set_top(0);
    collapsedMargin->set_bottom(0);
    // What a new entry holds before its constructor runs.
    widthStretch = heightStretch = 0;
    LayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_noneStyle());
}

void GUILayoutGroup::RewindCursor()
{
    replayIndex = 0;
}

void GUILayoutGroup::AddEntry(tollan::Ref<LayoutEntry> entry)
{
    children->Add(entry.Get());
}

// Hands out the children one by one on events after layout. Asking for more entries than were
// recorded raises an error, which is what happens when a script makes more requests on a later
// event than it did on layout.
tollan::Ref<LayoutEntry> GUILayoutGroup::NextEntry()
{
    const int32_t count = children->GetCount();
    if (replayIndex >= count)
    {
        tollan::Ref<Event> current = Event::get_current();
        const int32_t raw = current != nullptr ? int32_t(current->get_rawType()) : -1;
        RaiseSystemException("ArgumentException",
                             tollan::StringToUTF8(Concat("Getting control ", replayIndex,
                                                         "'s position in a group with only ", count,
                                                         " controls when doing ", raw))
                                 .c_str());
    }
    // The cursor moves on with each call, so the order of requests alone decides which entry a
    // control gets.
    return children->GetItem(replayIndex++);
}

tollan::String* GUILayoutGroup::Describe()
{
    tollan::String* text = Concat(LayoutEntry::Describe(), " inner height ", innerMinHeight, " {\n");
    // The indent is shared by all entries, so nested descriptions shift right by 4. It has to be
    // taken off again below, or every later description would be indented too.
    LayoutEntry::Statics()->describeIndent += 4;
    const int32_t count = children->GetCount();
    for (int32_t i = 0; i < count; ++i)
        text = Concat(text, Child(*children.Get(), i).VirtualDescribe(), "\n");
    LayoutEntry::Statics()->describeIndent -= 4;
    return Concat(text, "}");
}

// The group's margin is its own copy, which ComputeRange may overwrite with its children's
// outermost margins. A parent then spaces the group by what is at its edges.
tollan::Ref<RectOffset> GUILayoutGroup::GetOuterMargin()
{
    return collapsedMargin;
}

// The margin is copied value by value because ComputeRange later writes to the group's copy, and
// those writes must not reach the style.
void GUILayoutGroup::TakeStyle(tollan::Ref<GUIStyle> style)
{
    LayoutEntry::TakeStyle(style);
    RectOffset& margin = *style->get_outerMargin().Get();
    collapsedMargin->set_left(margin.get_left());
    collapsedMargin->set_right(margin.get_right());
    collapsedMargin->set_top(margin.get_top());
    collapsedMargin->set_bottom(margin.get_bottom());
}

// The base class takes the options first, and this pass picks out what a group needs besides:
// whether a size was given on each axis, and the gap between children.
void GUILayoutGroup::TakeOptions(ArrayRef<LayoutOption*> options)
{
    LayoutEntry::TakeOptions(options);
    if (options == nullptr)
        return;
    const int32_t count = options.Length();
    for (int32_t i = 0; i < count; ++i)
    {
        LayoutOption& option = LayoutOptionAt(options, i);
        switch (option.kind)
        {
        case LayoutOptionKind::ExactWidth:
        case LayoutOptionKind::AtLeastWidth:
        case LayoutOptionKind::AtMostWidth:
            // Exact, least and most options count alike here. Grow options fall to the default
            // case and leave the flags alone.
            widthOptionGiven = true;
            break;
        case LayoutOptionKind::ExactHeight:
        case LayoutOptionKind::AtLeastHeight:
        case LayoutOptionKind::AtMostHeight:
            heightOptionGiven = true;
            break;
        case LayoutOptionKind::GapBetween:
            gap = float(LayoutOptionInt(option));
            break;
        default:
            break;
        }
    }
}

void GUILayoutGroup::ComputeWidthRange()
{
    ComputeRange(kWidth);
}

void GUILayoutGroup::ComputeHeightRange()
{
    ComputeRange(1);
}

// Works out the group's least and most size and its stretch on one axis, asking the children for
// theirs first. The children's combined range is kept without the outer margins, for PlaceAlong to
// share room by.
void GUILayoutGroup::ComputeRange(int32_t axis)
{
    const bool width = axis == kWidth;
    AxisOf own = Axis(*this, axis);
    tollan::Ref<GUIStyle> style = get_entryStyle();
    tollan::Ref<RectOffset> inset = style->get_contentInset();
    tollan::List<LayoutEntry*>& list = *children.Get();
    const int32_t count = list.GetCount();
    // With no children the size is just the style's two insets, so insets of 4 and 6 give a fixed
    // 10. The inner range and the stretch total are left untouched.
    if (count == 0)
    {
        const Edges sides = EdgesOf(*inset.Get(), axis);
        own.least = own.most = float(sides.lead) + float(sides.trail);
        return;
    }
    float& innerMin = width ? innerMinWidth : innerMinHeight;
    float& innerMax = width ? innerMaxWidth : innerMaxHeight;
    int32_t& stretchTotal = width ? widthStretchTotal : heightStretchTotal;
    innerMin = innerMax = 0.0f;
    stretchTotal = 0;
    // True when children follow one another on this axis: heights in a column, widths in a row.
    // The other two pairings lie across the stack and take the largest child instead of the sum.
    const bool stacking = stacksVertically != width;
    int32_t lead = 0, trail = 0;
    if (stacking)
    {
        int32_t previousTrail = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            LayoutEntry& child = Child(list, i);
            // The child's range has to be computed before it is read below; for a nested group
            // this call goes down the tree.
            width ? child.VirtualComputeWidthRange() : child.VirtualComputeHeightRange();
            const Edges margin = MarginOf(child, axis);
            AxisOf range = Axis(child, axis);
            stretchTotal = AddStretch(stretchTotal, range.stretch);
            if (i == 0)
                lead = margin.lead;
            // A space marker adds its bare length, with no margin and no gap, and leaves the
            // previous margin in force for the next real child.
            if (child.IsSpaceMarker())
            {
                innerMin += range.least;
                innerMax += range.most;
                continue;
            }
            // Neighbouring margins overlap instead of adding up: a trailing 5 against a leading 7
            // leaves 7. The first real child adds nothing, because its leading margin belongs to
            // the group's outer edge.
            const float between = first ? 0.0f : float(std::max(margin.lead, previousTrail));
            first = false;
            innerMin += range.least + gap + between;
            innerMax += range.most + gap + between;
            previousTrail = margin.trail;
        }
        // Each real child added one gap, which is one too many. Children of 20 and 30 with a gap
        // of 4 and 7 between them give 24 + 41 = 65, less 4, which is 61.
        innerMin -= gap;
        innerMax -= gap;
        trail = previousTrail;
    }
    else
    {
        // The largest integer marks that no real child has been seen. If all children are space
        // markers, it is turned into a margin of 0 below.
        int32_t leastLead = INT32_MAX, leastTrail = INT32_MAX;
        for (int32_t i = 0; i < count; ++i)
        {
            LayoutEntry& child = Child(list, i);
            width ? child.VirtualComputeWidthRange() : child.VirtualComputeHeightRange();
            const Edges margin = MarginOf(child, axis);
            AxisOf range = Axis(child, axis);
            stretchTotal = AddStretch(stretchTotal, range.stretch);
            if (child.IsSpaceMarker())
                continue;
            leastLead = std::min(leastLead, margin.lead);
            leastTrail = std::min(leastTrail, margin.trail);
            // Widths count the child's margins (taken off again below); heights do not.
            const float around = width ? (float(margin.lead) + float(margin.trail)) : 0.0f;
            innerMin = std::max(innerMin, range.least + around);
            innerMax = std::max(innerMax, range.most + around);
        }
        lead = leastLead == INT32_MAX ? 0 : leastLead;
        trail = leastTrail == INT32_MAX ? 0 : leastTrail;
        if (width)
        {
            // The smallest margins are taken off again, since they go to the group's edge.
            // Children of 50 with margins of 5 and 40 with margins of 12 need 60 and 64; less 5 on
            // both sides, that leaves 54.
            innerMin -= (float(lead) + float(trail));
            innerMax -= (float(lead) + float(trail));
        }
    }

    float before = 0.0f, after = 0.0f;
    // The width reads the flag height options set, and the height the width's (kept as they are).
    const bool crossOptionGiven = width ? heightOptionGiven : widthOptionGiven;
    // A group with a visible style keeps its margins inside, as padding. One without passes them
    // outward through its collapsed margin, and its own size leaves them out.
    if (style.Get() != GUIStyle::get_noneStyle().Get() || crossOptionGiven)
    {
        const Edges own = EdgesOf(*inset.Get(), axis);
        // Inset and child margin overlap, so an inset of 8 and a margin of 5 cost 8 and not 13.
        before = float(std::max(lead, own.lead));
        after = float(std::max(trail, own.trail));
    }
    else if (width)
    {
        collapsedMargin->set_left(lead);
        collapsedMargin->set_right(trail);
    }
    else
    {
        collapsedMargin->set_top(lead);
        collapsedMargin->set_bottom(trail);
    }
    // A least size already set by an option stands unless the contents need more.
    own.least = std::max(own.least, innerMin + before + after);
    // Zero means that no most size was given. The group then takes its most size from its children
    // and can stretch by their total, plus 1 if the style stretches. A given most size ends
    // stretching.
    if (own.most == 0.0f)
    {
        const bool styleStretches = width ? style->get_stretchWidth() : style->get_stretchHeight();
        own.stretch = AddStretch(own.stretch, AddStretch(stretchTotal, styleStretches ? 1 : 0));
        own.most = innerMax + before + after;
    }
    else
        own.stretch = 0;
    // Contents larger than a given most size win, so the range is never upside down when room is
    // shared out.
    own.most = std::max(own.most, own.least);
    const float fixed = width ? style->get_fixedWidth() : style->get_fixedHeight();
    // A fixed size in the style comes last, so it overrides the options and the contents alike;
    // zero means the style fixes nothing.
    if (fixed != 0.0f)
    {
        own.least = own.most = fixed;
        own.stretch = 0;
    }
}

void GUILayoutGroup::PlaceHorizontally(float x, float width)
{
    PlaceAlong(kWidth, x, width);
}

void GUILayoutGroup::PlaceVertically(float y, float height)
{
    PlaceAlong(1, y, height);
}

void GUILayoutGroup::PlaceAlong(int32_t axis, float position, float size)
{
    const bool width = axis == kWidth;
    // The base placement runs while the position is still the one given, so zeroing it below moves
    // the children and not the group itself.
    width ? LayoutEntry::PlaceHorizontally(position, size) : LayoutEntry::PlaceVertically(position, size);
    if (resetPosition)
        position = 0.0f;
    tollan::Ref<GUIStyle> style = get_entryStyle();
    const bool unstyled = style.Get() == GUIStyle::get_noneStyle().Get();
    tollan::List<LayoutEntry*>& list = *children.Get();
    const int32_t count = list.GetCount();
    const auto place = [width](LayoutEntry& child, float at, float length) {
        width ? child.VirtualPlaceHorizontally(at, length) : child.VirtualPlaceVertically(at, length);
    };

    if (stacksVertically != width)
    {
        if (!unstyled)
        {
            Edges room = EdgesOf(*style->get_contentInset().Get(), axis);
            if (count != 0)
            {
                // The leading and trailing room follow the same larger-of-two rule as the range
                // computation, so the children fit in the space that was counted for them.
                room.lead = std::max(room.lead, MarginOf(Child(list, kFirstChild), axis).lead);
                room.trail = std::max(room.trail, MarginOf(Child(list, count - 1), axis).trail);
            }
            size -= (float(room.lead) + float(room.trail));
            position += float(room.lead);
        }
        const float innerMin = width ? innerMinWidth : innerMinHeight;
        const float innerMax = width ? innerMaxWidth : innerMaxHeight;
        const int32_t stretchTotal = width ? widthStretchTotal : heightStretchTotal;
        const float available = size - gap * float(count - 1);
        // How far the children move from their least to their most size. With a range of 100 to
        // 200 and 150 available, it is 0.5, and a child of 20 to 60 gets 40. Equal ends are
        // handled apart to avoid dividing by zero.
        const float t = innerMin == innerMax ? 0.0f
                                             : std::clamp((available - innerMin) / (innerMax - innerMin), 0.0f, 1.0f);
        // Room beyond the most sizes is split by stretch factor. With 230 available, a most size
        // of 200 and a total of 3, each unit is 10, so a child with factor 2 gains 20. A total
        // below 1 leaves the room unused.
        const float extra =
            available > innerMax && stretchTotal >= 1 ? (available - innerMax) / float(stretchTotal) : 0.0f;
        float at = position;
        int32_t previousTrail = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            LayoutEntry& child = Child(list, i);
            AxisOf range = Axis(child, axis);
            const float length = range.least + (range.most - range.least) * t + extra * float(range.stretch);
            if (!child.IsSpaceMarker())
            {
                const Edges margin = MarginOf(child, axis);
                // The first real child adds no leading margin here, because a styled group has
                // already moved its start past it and an unstyled one has handed it to its parent.
                at += float(std::max(first ? 0 : margin.lead, previousTrail));
                first = false;
                previousTrail = margin.trail;
            }
            // The default rounding mode takes halves to the even neighbour.
            place(child, std::nearbyint(at), std::nearbyint(length));
            // The running position keeps the unrounded length, so rounding errors do not pile up.
            // Three lengths of 10.4 without a gap start at 0, 10.4 and 20.8, and are placed at 0,
            // 10 and 21.
            at += length + gap;
        }
        return;
    }

    if (unstyled)
    {
        const Edges collapsed = EdgesOf(*collapsedMargin.Get(), axis);
        // The group was placed without its collapsed margins, so they are added back before each
        // child takes off its own. At 20 with size 100 and margins of 5, the room starts at 15 and
        // is 110 long; a child with margins of 8 and 6 lands at 23 with length 96.
        const float start = position - float(collapsed.lead);
        const float room = size + (float(collapsed.lead) + float(collapsed.trail));
        for (int32_t i = 0; i < count; ++i)
        {
            LayoutEntry& child = Child(list, i);
            const Edges margin = MarginOf(child, axis);
            AxisOf range = Axis(child, axis);
            const float length = room - (float(margin.lead) + float(margin.trail));
            // A child that stretches fills the whole length, even past its most size. Any other is
            // held within its own range and stays at the leading side.
            place(child, start + float(margin.lead), range.stretch != 0 ? length : ClampToLayoutRange(length, range.least, range.most));
        }
        return;
    }
    const Edges inset = EdgesOf(*style->get_contentInset().Get(), axis);
    for (int32_t i = 0; i < count; ++i)
    {
        LayoutEntry& child = Child(list, i);
        const Edges margin = MarginOf(child, axis);
        AxisOf range = Axis(child, axis);
        // The child keeps clear of whichever is larger, its margin or the style's inset, on each
        // side. With a size of 100, insets of 8 and margins of 5 and 10, it starts 8 in and is 100
        // - 10 - 8 = 82 long.
        const float lead = float(std::max(margin.lead, inset.lead));
        const float length = size - float(std::max(margin.trail, inset.trail)) - lead;
        place(child, position + lead, range.stretch != 0 ? length : ClampToLayoutRange(length, range.least, range.most));
    }
}
} // namespace QuarnEngine
