// The layout groups and fitters through the layout rebuild: a horizontal group's totals and placements with
// and without force-expand and under each column alignment, a vertical group with its cross axis, the children
// that take part, the grid's flexible and fixed counts and start corners (hostile cell sizes bounded), the
// content size fitter's modes and the aspect ratio fitter's, which resizes at once; a setting marks the layout
// only when it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Checks layout groups and fitters by building small rect trees, running a layout and comparing
// the resulting rects with sums worked out by hand. Tests make a parent with `Root` and fill it
// with `Child` or bare rects. Groups are attached through `AddGroup`, which also records them for
// teardown. `Layout` rebuilds one root on the spot, while `Update` runs whatever the setters have
// queued, so tests about queuing use the latter. `PlacedOf` then turns a child's anchored position
// back into insets from the upper left corner, the form the expectations use.
class UILayoutGroups : public UIToolkitFixture
{
protected:
    void TearDown() override
    {
        // What the runtime's finalisers would do: the paddings own native records.
        for (QE::LayoutGroup* group : m_Groups)
            group->get_padding()->Finalize();
        // Comes last because the paddings are reached through the groups, which must still exist
        // while the loop runs.
        UIToolkitFixture::TearDown();
    }
    /// A layout group of class G on `rect`.
    template <class G> G* AddGroup(QE::RectTransform* rect)
    {
        G* group = AddTo<G>(rect);
        // A group attached with plain `AddTo` would miss this list, and its padding would not be
        // finalised by `TearDown`.
        m_Groups.push_back(group);
        return group;
    }
    /// A root rect `w` × `h` with pivot at its lower left.
    QE::RectTransform* Root(float w, float h)
    {
        QE::RectTransform* root = AddRect("Panel");
        root->set_sizeDelta(QE::Vector2{w, h});
        return root;
    }
    /// A child of `parent` whose layout element prefers `w` × `h` (below 0: no value).
    QE::RectTransform* Child(QE::RectTransform* parent, float w, float h, const char* name = "Item")
    {
        // The element gets preferred sizes only, no minimum. That is why the tests expect children
        // to add nothing to a group's minimum size.
        QE::RectTransform* child = AddRect(name, parent);
        QE::LayoutElement* element = AddTo<QE::LayoutElement>(child);
        element->set_preferredWidth(w);
        element->set_preferredHeight(h);
        return child;
    }
    static void Layout(QE::RectTransform* root) { QE::LayoutRebuilder::ForceRebuildLayoutImmediate(root); }
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    /// The child's inset from its parent's left edge and from its top edge, and its size.
    struct Placed
    {
        float x, y, w, h;
    };
    static Placed PlacedOf(QE::RectTransform* child)
    {
        const QE::Vector2 size = child->get_sizeDelta();
        const QE::Vector2 pivot = child->get_pivot();
        const QE::Vector2 at = child->get_anchoredPosition();
        // The anchored position is where the pivot sits, with y pointing up, so each edge is found
        // by stepping from the pivot by its share of the size. A child 30 high with pivot y 0.5 at
        // y -25 has its top at 25 - 15 = 10. This holds only while the child is anchored to the
        // parent's upper left corner; with spread anchors sizeDelta is not the size either.
        return Placed{at.x - size.x * pivot.x, -at.y - size.y * (1.0f - pivot.y), size.x, size.y};
    }

    // Groups from `AddGroup`, kept only so that `TearDown` can reach their paddings.
    std::vector<QE::LayoutGroup*> m_Groups;
};
} // namespace

TEST_F(UILayoutGroups, AHorizontalGroupStacksItsChildrenByPaddingSpacingAlignmentAndExpansion)
{
    const struct
    {
        bool expand;
        QE::TextAnchor alignment;
        // The inner width is 300 - 20 = 280 and the row needs 3 * 50 + 2 * 5 = 160, leaving 120.
        // Without expansion the alignment shifts the row by 0, 60 or 120 from the padding at 10,
        // and children step by 55. With expansion each child takes 40 more, becoming 90 wide with
        // a step of 95, so nothing is left for the alignment to move.
        float x[3], width;
    } cases[] = {
        {false, QE::TextAnchor::UpperLeft, {10, 65, 120}, 50},
        {false, QE::TextAnchor::UpperCenter, {70, 125, 180}, 50},
        {false, QE::TextAnchor::LowerRight, {130, 185, 240}, 50},
        {true, QE::TextAnchor::UpperLeft, {10, 105, 200}, 90},
        {true, QE::TextAnchor::MiddleRight, {10, 105, 200}, 90},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.expand) + " " + std::to_string(int(c.alignment)));
        // Each case gets its own root and children, so no setting carries over from the case
        // before.
        QE::RectTransform* root = Root(300, 100);
        auto* group = AddGroup<QE::HorizontalLayoutGroup>(root);
        QE::RectOffset* padding = group->get_padding().Get();
        padding->set_left(10);
        padding->set_right(10);
        padding->set_top(10);
        padding->set_bottom(10);
        group->set_spacing(5);
        group->set_childForceExpandWidth(c.expand);
        group->set_childForceExpandHeight(false);
        group->set_childAlignment(c.alignment);
        QE::RectTransform* children[3] = {Child(root, 50, 30), Child(root, 50, 30), Child(root, 50, 30)};
        Layout(root);
        // Padding 20 and two gaps of 5; the children have no minimum width.
        EXPECT_EQ(group->get_minWidth(), 30.0f);
        // Three children of 50, two gaps of 5 and padding 20.
        EXPECT_EQ(group->get_preferredWidth(), 180.0f);
        // Force-expand makes each child count as one flexible share although its layout element
        // sets none, so three children give 3.
        EXPECT_EQ(group->get_flexibleWidth(), c.expand ? 3.0f : 0.0f);
        EXPECT_EQ(group->get_preferredHeight(), 50.0f) << "the tallest child and the padding";
        // The alignment values run row by row, three to a row, so the integer division gives 0 for
        // upper, 1 for middle and 2 for lower. It has to happen before the conversion to float.
        // The surplus is 80 - 30 = 50, so the rows start at 10, 35 and 60.
        const float rowY = 10 + (80 - 30) * 0.5f * float(int(c.alignment) / 3);
        for (int i = 0; i < 3; ++i)
        {
            const Placed p = PlacedOf(children[i]);
            EXPECT_EQ(p.x, c.x[i]) << i;
            EXPECT_EQ(p.w, c.width) << i;
            EXPECT_EQ(p.h, 30.0f) << "no expansion across: the preferred height";
            EXPECT_EQ(p.y, rowY) << i;
        }
    }
}

TEST_F(UILayoutGroups, AVerticalGroupStacksDownwardsAndFillsTheCrossAxisWhenItExpands)
{
    QE::RectTransform* root = Root(200, 300);
    auto* group = AddGroup<QE::VerticalLayoutGroup>(root);
    group->get_padding()->set_left(10);
    group->get_padding()->set_right(30);
    group->get_padding()->set_top(20);
    group->set_spacing(4);
    // With expansion off along the stacking axis, the surplus height goes to the alignment instead
    // of the children. The width keeps its default, which the checks below show to be expanding.
    group->set_childForceExpandHeight(false);
    group->set_childAlignment(QE::TextAnchor::MiddleLeft);
    QE::RectTransform* a = Child(root, 40, 50);
    QE::RectTransform* b = Child(root, 400, 60);
    Layout(root);
    EXPECT_EQ(group->get_preferredHeight(), 20 + 50 + 4 + 60.0f);
    // 400 + 10 + 30. The preferred width is not cut to the root's 200; only the placement is.
    EXPECT_EQ(group->get_preferredWidth(), 440.0f) << "the widest child and the padding";
    // Surplus 300 - 134 = 166, half of it above the first child.
    const Placed pa = PlacedOf(a), pb = PlacedOf(b);
    EXPECT_EQ(pa.y, 20 + 83.0f);
    EXPECT_EQ(pb.y, 20 + 83 + 50 + 4.0f);
    EXPECT_EQ(pa.h, 50.0f);
    // 200 - 10 - 30 = 160.
    EXPECT_EQ(pa.w, 160.0f) << "expanded across to the inner width";
    EXPECT_EQ(pa.x, 10.0f);
    EXPECT_EQ(pb.w, 160.0f) << "a child preferring more is held to the inner width too";
    EXPECT_EQ(pb.x, 10.0f);
    group->set_childForceExpandWidth(false);
    Layout(root);
    EXPECT_EQ(PlacedOf(a).w, 40.0f) << "without expansion: its preferred width";
    // The preferred 400 is still limited to the inner 160 once expansion is off.
    EXPECT_EQ(PlacedOf(b).w, 160.0f);
}

TEST_F(UILayoutGroups, IgnoredAndInactiveChildrenAreNeitherPlacedNorCounted)
{
    QE::RectTransform* root = Root(300, 100);
    auto* group = AddGroup<QE::HorizontalLayoutGroup>(root);
    group->set_childForceExpandWidth(false);
    QE::RectTransform* first = Child(root, 50, 10);
    // Builds a child that asks to be ignored and returns its element too, so that a test can
    // disable it. The size 7 is a marker: a group that did control the rect would give it the
    // preferred width 70.
    auto ignoring = [&](const char* name)
    {
        QE::RectTransform* rect = AddRect(name, root);
        QE::LayoutElement* element = AddTo<QE::LayoutElement>(rect);
        element->set_preferredWidth(70);
        element->set_ignoreLayout(true);
        rect->set_sizeDelta(QE::Vector2{7, 7});
        return std::make_pair(rect, element);
    };
    QE::RectTransform* ignored = ignoring("Ignored").first;
    auto [ignoredWhileDisabled, disabled] = ignoring("Disabled ignorer");
    disabled->set_enabled(false);
    QE::RectTransform* inactive = Child(root, 70, 10, "Inactive");
    inactive->get_gameObject()->SetActive(false);
    QE::RectTransform* kept = Child(root, 50, 10, "Kept: one of its ignorers takes part");
    // This is a second layout element on the same object. The one added by `Child` does not ignore
    // the layout, and one such element is enough to keep the rect in.
    AddTo<QE::LayoutElement>(kept)->set_ignoreLayout(true);
    Layout(root);
    // 50 + 50, with no padding or spacing set. Each wrongly counted child would add 70.
    EXPECT_EQ(group->get_preferredWidth(), 100.0f) << "the first and the last child only";
    // Directly after the first child, so the three left-out children between them leave no gap.
    EXPECT_EQ(PlacedOf(kept).x, 50.0f);
    EXPECT_EQ(ignored->get_sizeDelta().x, 7.0f) << "an ignored child keeps its size";
    EXPECT_EQ(ignoredWhileDisabled->get_sizeDelta().x, 7.0f) << "a disabled ignorer still ignores";
    EXPECT_EQ(group->get_rectChildren()->GetCount(), 2);
    EXPECT_EQ(PlacedOf(first).x, 0.0f);
}

TEST_F(UILayoutGroups, AGridFillsItsCellsByItsConstraintStartCornerAndStartAxis)
{
    struct Case
    {
        const char* what;
        QE::GridConstraint constraint;
        int32_t count;
        QE::GridCorner corner;
        QE::GridAxis axis;
        float preferredWidth, preferredHeight;
        // Cells are 100 x 100 without spacing, so the 250 x 300 root holds two columns and three
        // rows. A start corner mirrors the order inside the occupied block, not against the root's
        // edge. From the lower right with two columns, child 0 goes to column 1, row 2, and child
        // 4 to column 1, row 0. With three fixed columns from the upper right, child 3 wraps to
        // column 2, row 1.
        float cells[5][2]; // column and row of each child
    };
    const Case cases[] = {
        {"flexible, rows first",
         QE::GridConstraint::Flexible,
         2,
         QE::GridCorner::UpperLeft,
         QE::GridAxis::Horizontal,
         300,
         300,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"lower right, rows first",
         QE::GridConstraint::Flexible,
         2,
         QE::GridCorner::LowerRight,
         QE::GridAxis::Horizontal,
         300,
         300,
         {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}}},
        {"columns first",
         QE::GridConstraint::Flexible,
         2,
         QE::GridCorner::UpperLeft,
         QE::GridAxis::Vertical,
         300,
         300,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {"three fixed columns",
         QE::GridConstraint::FixedColumnCount,
         3,
         QE::GridCorner::UpperRight,
         QE::GridAxis::Horizontal,
         300,
         200,
         {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {"one fixed row",
         QE::GridConstraint::FixedRowCount,
         1,
         QE::GridCorner::UpperLeft,
         QE::GridAxis::Horizontal,
         500,
         100,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QE::RectTransform* root = Root(250, 300);
        auto* grid = AddGroup<QE::GridLayoutGroup>(root);
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.axis);
        std::vector<QE::RectTransform*> children;
        for (int i = 0; i < 5; ++i)
            children.push_back(AddRect("Cell", root));
        Layout(root);
        // For a flexible grid this is 300, three columns, although the root is only wide enough to
        // place two. The preferred width is therefore not simply the width of the columns in use.
        EXPECT_EQ(grid->get_preferredWidth(), c.preferredWidth);
        EXPECT_EQ(grid->get_preferredHeight(), c.preferredHeight);
        if (c.constraint == QE::GridConstraint::FixedRowCount)
            continue; // five cells in one row of a 250-wide grid: placed past its edge, checked by the width
        for (int i = 0; i < 5; ++i)
        {
            const Placed p = PlacedOf(children[size_t(i)]);
            EXPECT_EQ(p.w, 100.0f);
            EXPECT_EQ(p.h, 100.0f);
            EXPECT_EQ(p.x, 100 * c.cells[i][0]) << i;
            EXPECT_EQ(p.y, 100 * c.cells[i][1]) << i;
        }
    }
}

TEST_F(UILayoutGroups, AGridWithHostileCellsOrCountsLaysOutWithoutAnUnboundedCount)
{
    const struct
    {
        // Cell plus spacing is the step a column count would divide by. These pairs make it 0,
        // negative (-10 + 5 = -5), NaN, NaN again from infinity minus infinity, and so small that
        // 250 / 1e-30 is far beyond an int32_t.
        QE::Vector2 cell, spacing;
        int32_t count;
    } cases[] = {
        {{0, 0}, {0, 0}, 2},
        {{-10, 100}, {5, 0}, 2},
        {{NAN, NAN}, {0, 0}, 2},
        {{INFINITY, 1e-30f}, {-INFINITY, 0}, 2},
        {{1e-30f, 1e-30f}, {0, 0}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cell.x) + " " + std::to_string(c.spacing.x));
        QE::RectTransform* root = Root(250, 300);
        auto* grid = AddGroup<QE::GridLayoutGroup>(root);
        grid->set_cellSize(c.cell);
        grid->set_spacing(c.spacing);
        grid->set_constraintCount(c.count);
        // A count of -1 must not be stored as it is; the getter never reports less than one.
        EXPECT_GE(grid->get_constraintCount(), 1);
        for (int i = 0; i < 5; ++i)
            AddRect("Cell", root);
        Layout(root);
        // The same grid is laid out again under each fixed constraint, since columns and rows are
        // counted differently in each mode. No placement is checked: the test asks that every
        // layout ends and that no exception is recorded.
        grid->set_constraint(QE::GridConstraint::FixedColumnCount);
        Layout(root);
        grid->set_constraint(QE::GridConstraint::FixedRowCount);
        Layout(root);
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UILayoutGroups, ASettingMarksTheLayoutOnlyWhenItChangesUnderTheBoxedEquality)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QE::RectTransform* root = Root(100, 100);
    auto* grid = AddGroup<QE::GridLayoutGroup>(root);
    // Stores a NaN first, so that the first case compares NaN with NaN. The == operator would call
    // those different and mark the layout each time; the boxed equality calls them equal.
    grid->set_cellSize(QE::Vector2{nan, 10});
    auto* registry = QE::CanvasUpdateRegistry::get_instance().Get();
    const struct
    {
        // Each case is compared with what the cases before it left stored, so their order matters.
        // The last one offers -0 over the +0 stored just before it, which counts as no change.
        const char* what;
        QE::Vector2 cell;
        bool marks;
    } cases[] = {
        {"NaN over NaN", {nan, 10}, false},
        {"a number over NaN", {5, 10}, true},
        {"-0 over +0", {5, 10}, false},
        {"+0 stored", {0, 10}, true},
        {"-0 over it", {-0.0f, 10}, false},
    };
    for (const auto& c : cases)
    {
        // Empties the queue, so the count after the setter comes from that setter alone.
        Update();
        ASSERT_EQ(registry->m_LayoutRebuildQueue->get_Count(), 0) << c.what;
        grid->set_cellSize(c.cell);
        EXPECT_EQ(registry->m_LayoutRebuildQueue->get_Count(), c.marks ? 1 : 0) << c.what;
    }
    Update();
    grid->set_startCorner(grid->get_startCorner());
    EXPECT_EQ(registry->m_LayoutRebuildQueue->get_Count(), 0) << "the same enumeration value";
}

TEST_F(UILayoutGroups, AContentSizeFitterGivesItsRectTheMinimumOrPreferredSizeInTheNextLayout)
{
    QE::RectTransform* parent = Root(500, 500);
    QE::RectTransform* rect = Child(parent, 120, 40, "Fitted");
    // The anchors span half of the parent's 500, so the width is 250 plus sizeDelta.x. Vertically
    // they meet, and sizeDelta.y is the height itself.
    rect->set_anchorMin(QE::Vector2{0.25f, 0.5f});
    rect->set_anchorMax(QE::Vector2{0.75f, 0.5f});
    auto* fitter = AddTo<QE::ContentSizeFitter>(rect);
    Update();
    EXPECT_EQ(rect->get_rect().width, 100.0f + 250) << "unconstrained: untouched";
    // The setters only queue a layout. The width stays 350 until `Update` runs it.
    fitter->set_horizontalFit(QE::FitMode::PreferredSize);
    fitter->set_verticalFit(QE::FitMode::MinSize);
    EXPECT_EQ(rect->get_rect().width, 350.0f) << "not before the layout runs";
    Update();
    EXPECT_EQ(rect->get_rect().width, 120.0f);
    // The fitter has to write -130 here, because the 250 between the anchors is added back to give
    // 120.
    EXPECT_EQ(rect->get_sizeDelta().x, 120.0f - 250) << "sized against the anchors' spread";
    EXPECT_EQ(rect->get_rect().height, 0.0f) << "no minimum anywhere: 0";
}

TEST_F(UILayoutGroups, AnAspectRatioFitterResizesAtOnceByItsMode)
{
    const struct
    {
        QE::AspectMode mode;
        float ratio;
        // The parent is 400 x 100, ratio 4, and the rect starts at 80 x 30. Fitting ratio 2 is
        // limited by the height, 100 * 2 = 200 wide; fitting ratio 8 by the width, 400 / 8 = 50
        // high. Enveloping ratio 2 keeps the full width and overflows to 400 / 2 = 200 high.
        float w, h; // the rect's size after
    } cases[] = {
        {QE::AspectMode::None, 2, 80, 30},
        {QE::AspectMode::WidthControlsHeight, 2, 80, 40},
        {QE::AspectMode::HeightControlsWidth, 2, 60, 30},
        {QE::AspectMode::FitInParent, 2, 200, 100},
        {QE::AspectMode::EnvelopeParent, 2, 400, 200},
        {QE::AspectMode::FitInParent, 8, 400, 50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        QE::RectTransform* parent = Root(400, 100);
        QE::RectTransform* rect = AddRect("Picture", parent);
        rect->set_sizeDelta(QE::Vector2{80, 30});
        rect->set_anchorMin(QE::Vector2{0.5f, 0.5f});
        rect->set_anchorMax(QE::Vector2{0.5f, 0.5f});
        auto* fitter = AddTo<QE::AspectRatioFitter>(rect);
        // The ratio is set while the mode is still None, so the rect keeps its 80 x 30 until the
        // mode is chosen.
        fitter->set_aspectRatio(c.ratio);
        fitter->set_aspectMode(c.mode);
        // Read without an `Update` or `Layout` in between: the setter itself has resized the rect.
        EXPECT_EQ(rect->get_rect().width, c.w);
        EXPECT_EQ(rect->get_rect().height, c.h);
    }
    QE::RectTransform* parent = Root(400, 100);
    QE::RectTransform* rect = AddRect("Picture", parent);
    auto* fitter = AddTo<QE::AspectRatioFitter>(rect);
    EXPECT_EQ(int32_t(fitter->get_aspectMode()), 0) << "a new fitter keeps its size";
    EXPECT_EQ(fitter->get_aspectRatio(), 1.0f);
    fitter->set_aspectMode(QE::AspectMode::EnvelopeParent);
    EXPECT_EQ(rect->get_sizeDelta().x, 0.0f);
    // The rect is stretched over the parent in this mode, so sizeDelta is the excess over it: 400
    // - 400 = 0 across and 400 - 100 = 300 up.
    EXPECT_EQ(rect->get_sizeDelta().y, 300.0f) << "ratio 1 envelopes 400 x 100 at 400 x 400";
    fitter->set_aspectRatio(4);
    // Ratio 4 is the parent's own, so nothing sticks out.
    EXPECT_EQ(rect->get_sizeDelta().y, 0.0f) << "a new ratio resizes without waiting for the update";
    // A ratio of 0 would be a divisor in the height calculation. Only the absence of a recorded
    // exception is checked, not the resulting size.
    fitter->set_aspectRatio(0);
    EXPECT_TRUE(Exceptions().empty());
}
