// The layout groups: the children that take part, the totals the group reports upwards, the stacking of the
// horizontal and vertical groups and the grid's cells. Stored sizes are untrusted: a cell plus spacing of 0
// or less counts as room for any number of cells, and every float reaching an integer count is finite and
// bounded first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"
#include "ScriptingAPI/UI/Layout/LayoutComponents.h"

namespace QuarnEngine
{
namespace layout_groups_detail
{
// Works in two phases per axis: an input step sums or counts what the children need and stores it
// with SetLayoutInputForAxis, then a set step reads the rect's actual size and places the children
// with SetChildAlongAxis. The horizontal input step comes first, because it alone fills
// m_RectChildren, which the later steps read, and clears the tracker they add to. The stacking
// groups share one pair of axis methods told apart by a flag, while the grid derives row and
// column counts. Setters and events only mark the layout through SetDirty.
tollan::Object* TypeObject(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
float AxisOf(const Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

/// A float count to a 32-bit integer, saturating; NaN counts as 0.
int32_t ToCount(double value)
{
    // NaN is the one value unequal to itself. It has to be caught first, since it would pass both
    // range tests below and reach the cast, which is undefined for NaN and for values out of
    // range.
    if (!(value == value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
int32_t CeilToCount(double value)
{
    return ToCount(std::ceil(value));
}
int32_t FloorToCount(double value)
{
    return ToCount(std::floor(value));
}

/// How many cells of `cell` with `spacing` between fit into `space`: any number when a cell takes no room.
int32_t CellsThatFit(float space, float cell, float spacing)
{
    // Also keeps the division below away from a zero or negative divisor. A NaN sum is not caught
    // by this test, but ends as 0 in ToCount and is raised to 1 cell.
    if (cell + spacing <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    // One spacing is added to the space because the last cell needs none after it: 320 of space
    // with cells of 100 and spacing 10 gives 330.001 / 110, so 3 cells. The 0.001 keeps an exact
    // fit from being rounded down to 2, and at least 1 cell is always reported.
    return std::max(1, FloorToCount((double(space) + double(spacing) + 0.001) / (double(cell) + double(spacing))));
}

/// `n` items in rows of `perRow` (at least 1): the rows needed, allowing for the float error of a whole quotient.
int32_t RowsFor(int32_t n, int32_t perRow)
{
    // With 3 per row, 6 items give 2 - 0.001, rounded up to 2, and 7 give about 2.332, rounded up
    // to 3. No items give 0 rows.
    return CeilToCount(double(float(n) / float(std::max(perRow, 1))) - 0.001);
}

// The upper bound is applied last and wins when the bounds cross: limits 1 and 0, as for a grid
// without children, give 0.
int32_t ClampInt(int32_t value, int32_t lo, int32_t hi)
{
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    return value;
}

float Clamp01(float value)
{
    // NaN fails the comparison and becomes 0, so it cannot spread into the children's sizes
    // through the interpolation factor.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

/// A child's three sizes along an axis, its flexible size at least 1 when the axis expands its children.
struct ChildSizes
{
    float min, preferred, flexible;
};

ChildSizes SizesOf(RectTransform* child, int32_t axis, bool forceExpand)
{
    ChildSizes s{LayoutUtility::GetMinSize(child, axis), LayoutUtility::GetPreferredSize(child, axis),
                 LayoutUtility::GetFlexibleSize(child, axis)};
    if (forceExpand)
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}
/// The stored setting replaced by `incoming` when it differs (a vector component by component, each under the
/// boxed float equality: NaN over NaN is no change).
template <class T> bool ReplaceSetting(T& stored, const T& incoming)
{
    return ReplaceValueOf(stored, incoming);
}
// Being a non-template exact match, this overload is chosen over the template when the setting
// macro is used with a Vector2. One differing component is enough to replace both.
inline bool ReplaceSetting(Vector2& stored, const Vector2& incoming)
{
    if (value_setter_detail::BoxedEquals(stored.x, incoming.x) &&
        value_setter_detail::BoxedEquals(stored.y, incoming.y))
        return false;
    stored = incoming;
    return true;
}
} // namespace layout_groups_detail

namespace lg = layout_groups_detail;

// The list made here is cleared and refilled for each layout and never replaced in this code, so
// the derived Construct methods must call this one before any layout step runs.
void LayoutGroup::Construct()
{
    m_Padding = New<RectOffset>().Get();
    m_ChildAlignment = TextAnchor::UpperLeft;
    m_RectChildren = New<tollan::List<RectTransform*>>().Get();
}

tollan::Ref<RectOffset> LayoutGroup::get_padding()
{
    return m_Padding;
}
void LayoutGroup::set_padding(tollan::Ref<RectOffset> value)
{
    if (ReplaceReferenceOf(m_Padding, value.Get()))
        SetDirty();
}

TextAnchor LayoutGroup::get_childAlignment()
{
    return m_ChildAlignment;
}
void LayoutGroup::set_childAlignment(TextAnchor value)
{
    if (ReplaceValueOf(m_ChildAlignment, value))
        SetDirty();
}

tollan::Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    if (!Exists(m_Rect.Get()))
        m_Rect = As<RectTransform>(GetComponentOfType(lg::TypeObject(RectTransform::ManagedClass())).Get()).Get();
    return m_Rect;
}

tollan::Ref<tollan::List<RectTransform*>> LayoutGroup::get_rectChildren()
{
    return m_RectChildren;
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // Rebuilt from scratch on each horizontal input step; children added or removed later are not
    // seen by the other steps until this runs again.
    m_RectChildren->Clear();
    tollan::Ref<RectTransform> rect = get_rectTransform();
    tollan::List<Component*>* ignorers = PooledLists<Component*>::Acquire();
    const int32_t children = rect->get_childCount();
    for (int32_t i = 0; i < children; ++i)
    {
        RectTransform* child = As<RectTransform>(rect->GetChild(i).Get()).Get();
        // Children that are not RectTransforms or are inactive in the hierarchy take no room and
        // are not placed.
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        child->FillComponents(lg::TypeObject(ILayoutIgnorer::ManagedClass()), ignorers);
        // A child without ignorers takes part. With several, a single one that does not ask to be
        // ignored is enough to keep the child in, and the loop stops there.
        bool takesPart = ignorers->GetCount() == 0;
        for (int32_t k = 0; k < ignorers->GetCount() && !takesPart; ++k)
            takesPart = !ILayoutIgnorer::get_ignoreLayout(ignorers->GetItem(k));
        if (takesPart)
            m_RectChildren->Add(child);
    }
    PooledLists<Component*>::Recycle(ignorers);
    // Dropped here, ahead of both set steps, so that the entries they add for the two axes stay
    // together.
    m_Tracker.Clear();
}

float LayoutGroup::get_minWidth()
{
    return GetTotalMinSize(0);
}
float LayoutGroup::get_preferredWidth()
{
    return GetTotalPreferredSize(0);
}
float LayoutGroup::get_flexibleWidth()
{
    return GetTotalFlexibleSize(0);
}
float LayoutGroup::get_minHeight()
{
    return GetTotalMinSize(1);
}
float LayoutGroup::get_preferredHeight()
{
    return GetTotalPreferredSize(1);
}
float LayoutGroup::get_flexibleHeight()
{
    return GetTotalFlexibleSize(1);
}
int32_t LayoutGroup::get_layoutPriority()
{
    return 0;
}

float LayoutGroup::GetTotalMinSize(int32_t axis)
{
    return lg::AxisOf(m_TotalMinSize, axis);
}
float LayoutGroup::GetTotalPreferredSize(int32_t axis)
{
    return lg::AxisOf(m_TotalPreferredSize, axis);
}
float LayoutGroup::GetTotalFlexibleSize(int32_t axis)
{
    return lg::AxisOf(m_TotalFlexibleSize, axis);
}

// The getters for the sizes read these totals back, so they hold the results of the last input
// step for that axis. Padding is expected to be included in the minimum and preferred totals, not
// in the flexible one.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    lg::AxisOf(m_TotalMinSize, axis) = totalMin;
    lg::AxisOf(m_TotalPreferredSize, axis) = totalPreferred;
    lg::AxisOf(m_TotalFlexibleSize, axis) = totalFlexible;
}

// Finds where the content starts along an axis. The caller passes its size without padding,
// because the padding is added here. With a width of 300, horizontal padding 30 of which 10 is
// left, and content of 170, the surplus is 100; centred content then starts at 10 + 100 * 0.5 =
// 60.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float padding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const float required = requiredSpaceWithoutPadding + padding;
    const Rect r = get_rectTransform()->get_rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - required;
    const int32_t alignment = int32_t(m_ChildAlignment);
    // The alignment value is read as a 3 by 3 table, column by remainder and row by quotient: 5
    // gives column 2, factor 1, and row 1, factor 0.5. Reordering the enum would break this.
    const float factor = float(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top()) + surplus * factor;
}

void LayoutGroup::SetChildAlongAxis(tollan::Ref<RectTransform> rect, int32_t axis, float pos, float size)
{
    if (rect.Get() == nullptr)
        return;
    m_Tracker.Add(this, rect, layout_detail::kTrackedProperties);
    // Positions are measured from the left or top edge of the parent, so a larger vertical
    // position lies further down.
    rect->PlaceAgainstParentEdge(axis == 0 ? ParentEdge::Left : ParentEdge::Top, pos, size);
}

// Looks at the direct parent only; a layout group further up does not stop this one from counting
// as a root.
bool LayoutGroup::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent().Get();
    if (!Exists(parent))
        return true;
    return parent->GetComponentOfType(lg::TypeObject(ILayoutGroup::ManagedClass())).Get() == nullptr;
}

void LayoutGroup::SetDirty()
{
    if (VirtualIsInEffect())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnEnable()
{
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    // Marks without the VirtualIsInEffect check in SetDirty, so that disabling the group still
    // requests a rebuild.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    // A group nested directly in another layout group does not request a rebuild for its own size
    // change, which its parent's layout may itself have caused.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::OnTransformChildrenChanged()
{
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::Construct()
{
    LayoutGroup::Construct();
    m_Spacing = 0.0f;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

// A stored setting of a group: the current value marks nothing, another one marks the layout.
#define QUARN_GROUP_SETTING(Class, Type, name, Field)                                                                  \
    Type Class::get_##name()                                                                                           \
    {                                                                                                                  \
        return Field;                                                                                                  \
    }                                                                                                                  \
    void Class::set_##name(Type value)                                                                                 \
    {                                                                                                                  \
        Type stored = Field;                                                                                           \
        if (lg::ReplaceSetting(stored, value))                                                                         \
        {                                                                                                              \
            Field = stored;                                                                                            \
            SetDirty();                                                                                                \
        }                                                                                                              \
    }
// The macro compares on a local copy and writes the field only on a change, which also selects the
// ReplaceSetting overload by the setting's type.
QUARN_GROUP_SETTING(HorizontalOrVerticalLayoutGroup, float, spacing, m_Spacing)
QUARN_GROUP_SETTING(HorizontalOrVerticalLayoutGroup, bool, childForceExpandWidth, m_ChildForceExpandWidth)
QUARN_GROUP_SETTING(HorizontalOrVerticalLayoutGroup, bool, childForceExpandHeight, m_ChildForceExpandHeight)

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float padding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: for a horizontal group on axis 1 and
    // for a vertical group on axis 0. Across, the largest child decides; along, the children add
    // up.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    tollan::List<RectTransform*>* children = m_RectChildren.Get();
    for (int32_t i = 0; i < children->GetCount(); ++i)
    {
        const lg::ChildSizes s = lg::SizesOf(children->GetItem(i), axis, forceExpand);
        if (alongOtherAxis)
        {
            // Padding is added to each candidate because the running total already starts at the
            // padding; without it, a child would have to outgrow the padding before it counted.
            totalMin = std::max(s.min + padding, totalMin);
            totalPreferred = std::max(s.preferred + padding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        }
        else
        {
            totalMin += s.min + m_Spacing;
            totalPreferred += s.preferred + m_Spacing;
            totalFlexible += s.flexible;
        }
    }
    if (!alongOtherAxis && children->GetCount() > 0)
    {
        // The loop adds a spacing after each child, so one too many is taken off. Minimum sizes 50
        // and 70 with spacing 10 and padding 20 give 20 + 60 + 80 - 10 = 150. Without children
        // nothing was added, hence the count test.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis relies
    // on for a positive divisor.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const Rect r = get_rectTransform()->get_rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float padding = float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    tollan::List<RectTransform*>* children = m_RectChildren.Get();
    if (alongOtherAxis)
    {
        const float innerSize = size - padding;
        for (int32_t i = 0; i < children->GetCount(); ++i)
        {
            RectTransform* child = children->GetItem(i);
            const lg::ChildSizes s = lg::SizesOf(child, axis, forceExpand);
            float required = innerSize;
            if (required < s.min)
                required = s.min;
            // A flexible child may grow up to the group's full size, another only to its preferred
            // size. As this limit is applied after the minimum, it wins when the two conflict.
            // With an inner size of 200, a child of minimum 50 and preferred 120 gets 120, or 200
            // if it is flexible.
            const float upper = s.flexible > 0.0f ? size : s.preferred;
            if (required > upper)
                required = upper;
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }
    float pos = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    const float totalMin = GetTotalMinSize(axis), totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Only when no child can absorb the spare room is the whole stack aligned; otherwise it starts
    // at the leading padding. The padding is subtracted because GetStartOffset adds it again.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - padding);
    float lerp = 0.0f;
    // The share of the way from minimum to preferred that the group can afford: totals 150 and 250
    // in a size of 200 give 0.5, so a child of 50 to 100 gets 75. The test above avoids dividing
    // by zero when the totals are equal.
    if (totalMin != totalPreferred)
        lerp = lg::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float multiplier = 0.0f;
    // Room beyond the preferred total is split by flexible weight: 400 available, 300 preferred
    // and a flexible total of 2 give 50 per unit, so a child of weight 1 gets 50 on top.
    if (size > totalPreferred && totalFlexible > 0.0f)
        multiplier = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < children->GetCount(); ++i)
    {
        RectTransform* child = children->GetItem(i);
        const lg::ChildSizes s = lg::SizesOf(child, axis, forceExpand);
        const float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * multiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::Construct()
{
    HorizontalOrVerticalLayoutGroup::Construct();
}
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base step must come first, as CalcAlongAxis measures the child list it collects.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::Construct()
{
    HorizontalOrVerticalLayoutGroup::Construct();
}
void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // As in the horizontal group, the children are collected before they are measured; the flag
    // true makes axis 1 the stacking axis.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}

void GridLayoutGroup::Construct()
{
    LayoutGroup::Construct();
    m_StartCorner = GridCorner::UpperLeft;
    m_StartAxis = GridAxis::Horizontal;
    m_CellSize = Vector2{100.0f, 100.0f};
    m_Spacing = Vector2{0.0f, 0.0f};
    m_Constraint = GridConstraint::Flexible;
    m_ConstraintCount = 2;
}

// Cell size and spacing are Vector2 settings, so they go through the component-wise ReplaceSetting
// and one assignment marks the layout at most once.
QUARN_GROUP_SETTING(GridLayoutGroup, GridCorner, startCorner, m_StartCorner)
QUARN_GROUP_SETTING(GridLayoutGroup, GridAxis, startAxis, m_StartAxis)
QUARN_GROUP_SETTING(GridLayoutGroup, Vector2, cellSize, m_CellSize)
QUARN_GROUP_SETTING(GridLayoutGroup, Vector2, spacing, m_Spacing)
QUARN_GROUP_SETTING(GridLayoutGroup, GridConstraint, constraint, m_Constraint)
#undef QUARN_GROUP_SETTING

int32_t GridLayoutGroup::get_constraintCount()
{
    return m_ConstraintCount;
}
void GridLayoutGroup::set_constraintCount(int32_t value)
{
    // Raised to 1 before the comparison, so setting 0 or -5 stores 1, and marks nothing if 1 is
    // already stored.
    if (ReplaceValueOf(m_ConstraintCount, std::max(1, value)))
        SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t n = m_RectChildren->GetCount();
    int32_t minColumns = 0, preferredColumns = 0;
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minColumns = preferredColumns = lg::RowsFor(n, m_ConstraintCount);
    else
    {
        minColumns = 1;
        // Without a constraint the grid can shrink to one column and prefers a roughly square
        // shape: 10 children give a root of about 3.16 and so 4 columns.
        preferredColumns = lg::CeilToCount(std::sqrt(double(n)));
    }
    const float padding = float(m_Padding->get_horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // Each column counts a cell and a spacing, and the spacing after the last one is taken off: 3
    // columns of 100 with spacing 10 and padding 20 give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(padding + step * float(minColumns) - m_Spacing.x,
                          padding + step * float(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t n = m_RectChildren->GetCount();
    int32_t minRows = 0;
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minRows = lg::RowsFor(n, m_ConstraintCount);
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        // The row count depends on the rect's current width, so the horizontal layout has to be
        // applied before this step for the height to match it.
        const float width = get_rectTransform()->get_rect().width;
        const int32_t columns = lg::CellsThatFit(width - float(m_Padding->get_horizontal()), m_CellSize.x, m_Spacing.x);
        minRows = lg::CeilToCount(double(float(n) / float(columns)));
    }
    const float s = float(m_Padding->get_vertical()) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(s, s, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    tollan::List<RectTransform*>* children = m_RectChildren.Get();
    const int32_t n = children->GetCount();
    // The horizontal step only fixes anchors and cell size. Positions on both axes wait for the
    // vertical step, because the column of a cell can depend on how many rows fit, and so on the
    // final height.
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = children->GetItem(i);
            m_Tracker.Add(this, child, layout_detail::kTrackedProperties);
            child->set_anchorMin(Vector2{0.0f, 1.0f});
            child->set_anchorMax(Vector2{0.0f, 1.0f});
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const Rect r = get_rectTransform()->get_rect();
    int32_t cellsX = 1, cellsY = 1;
    if (m_Constraint == GridConstraint::FixedColumnCount)
    {
        cellsX = m_ConstraintCount;
        cellsY = lg::RowsFor(n, cellsX);
    }
    else if (m_Constraint == GridConstraint::FixedRowCount)
    {
        cellsY = m_ConstraintCount;
        cellsX = lg::RowsFor(n, cellsY);
    }
    else
    {
        cellsX = lg::CellsThatFit(r.width - float(m_Padding->get_horizontal()), m_CellSize.x, m_Spacing.x);
        cellsY = lg::CellsThatFit(r.height - float(m_Padding->get_vertical()), m_CellSize.y, m_Spacing.y);
    }
    const int32_t corner = int32_t(m_StartCorner);
    // The corner value splits into two flags, remainder for right and quotient for bottom: 3 gives
    // 1 and 1, mirroring both axes.
    const int32_t cornerX = corner % 2, cornerY = corner / 2;
    int32_t perMain = 1, actualX = 1, actualY = 1;
    if (m_StartAxis == GridAxis::Horizontal)
    {
        perMain = cellsX;
        // The actual counts describe the block really occupied, which is what gets aligned: 2
        // children in a row with room for 5 give 2 columns, not 5.
        actualX = lg::ClampInt(cellsX, 1, n);
        // Rows are limited to those needed: 5 children at 3 per row need 2, even if more would
        // fit. The maximum with 1 guards the division against a stored constraint count of 0.
        actualY = lg::ClampInt(cellsY, 1, lg::CeilToCount(double(float(n) / float(std::max(perMain, 1)))));
    }
    else
    {
        perMain = cellsY;
        actualY = lg::ClampInt(cellsY, 1, n);
        actualX = lg::ClampInt(cellsX, 1, lg::CeilToCount(double(float(n) / float(std::max(perMain, 1)))));
    }
    // Guards the remainder and division in the loop below, where a perMain of 0 would be an
    // integer division by zero.
    perMain = std::max(perMain, 1);
    const Vector2 required{float(actualX) * m_CellSize.x + float(actualX - 1) * m_Spacing.x,
                           float(actualY) * m_CellSize.y + float(actualY - 1) * m_Spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t x = 0, y = 0;
        if (m_StartAxis == GridAxis::Horizontal)
        {
            x = i % perMain;
            y = i / perMain;
        }
        else
        {
            x = i / perMain;
            y = i % perMain;
        }
        // Mirroring counts from the far side of the occupied block. With 3 columns, child 3 has x
        // = 0 and y = 1; from a right corner x becomes 3 - 1 - 0 = 2, which puts it at start.x +
        // 220 for cells of 100 and spacing 10.
        if (cornerX == 1)
            x = actualX - 1 - x;
        if (cornerY == 1)
            y = actualY - 1 - y;
        SetChildAlongAxis(children->GetItem(i), 0, start.x + (m_CellSize.x + m_Spacing.x) * float(x), m_CellSize.x);
        SetChildAlongAxis(children->GetItem(i), 1, start.y + (m_CellSize.y + m_Spacing.y) * float(y), m_CellSize.y);
    }
}
} // namespace QuarnEngine
