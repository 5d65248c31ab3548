// Instruction lists: the hierarchy walk with pop instructions and nested-canvas markers, render orders
// across nested canvases, and what a rebuild and a destroyed renderer leave in the list.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;
using namespace Quarn::UI;

namespace
{
using CanvasInstructionListTest = UIFixture;

/// The instruction index of each renderer's main slot, then -1 for an unlinked one.
std::vector<int32_t> MainIndices(const std::vector<CanvasRenderer*>& renderers)
{
    std::vector<int32_t> indices;
    for (const CanvasRenderer* renderer : renderers)
        indices.push_back(renderer->GetMainSlot().instructionIndex);
    return indices;
}
} // namespace

TEST_F(CanvasInstructionListTest, PopInstructionFollowsEverythingUnderItsRenderer)
{
    GameObject* root = Node("Root");
    GameObject* mask = Node("Mask", root);
    GameObject* a = Node("A", mask);
    GameObject* b = Node("B", mask);
    GameObject* after = Node("After", root);
    Canvas* canvas = Add<Canvas>(root);
    CanvasRenderer* maskRenderer = Add<CanvasRenderer>(mask);
    CanvasRenderer* ra = Add<CanvasRenderer>(a);
    CanvasRenderer* rb = Add<CanvasRenderer>(b);
    CanvasRenderer* rafter = Add<CanvasRenderer>(after);
    maskRenderer->SetHasPopInstruction(true);
    EXPECT_EQ(ra->GetAbsoluteDepth(), -1);

    canvas->RebuildInstructionList();
    const CanvasInstructionList& list = canvas->GetInstructionList();
    ASSERT_EQ(list.GetInstructions().size(), 5u);
    EXPECT_EQ(MainIndices({maskRenderer, ra, rb, rafter}), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(maskRenderer->GetPopSlot().instructionIndex, 3);
    EXPECT_FALSE(list.NeedsRebuild());
    EXPECT_TRUE(list.NeedsRebatch());
    // Render orders run in instruction order, pop slot included.
    EXPECT_EQ(maskRenderer->GetAbsoluteDepth(), 0);
    EXPECT_EQ(ra->GetAbsoluteDepth(), 1);
    EXPECT_EQ(rb->GetAbsoluteDepth(), 2);
    EXPECT_EQ(maskRenderer->GetPopSlot().renderOrder, 3);
    EXPECT_EQ(rafter->GetAbsoluteDepth(), 4);

    // A destroyed renderer leaves a null slot entry until the next rebuild; renderers on inactive objects
    // still get instructions.
    DestroyObjectWithChecks(rb, true);
    EXPECT_EQ(list.GetSlots()[2], nullptr);
    EXPECT_TRUE(list.NeedsRebuild());
    a->SetActive(false);
    canvas->RebuildInstructionList();
    EXPECT_EQ(list.GetInstructions().size(), 4u);
    EXPECT_EQ(MainIndices({maskRenderer, ra, rafter}), (std::vector<int32_t>{0, 1, 3}));
}

TEST_F(CanvasInstructionListTest, NestedCanvasIsOneMarkerAndIsNumberedWhereItStands)
{
    GameObject* root = Node("Root");
    GameObject* first = Node("First", root);
    GameObject* nestedRoot = Node("Nested", root);
    GameObject* inner1 = Node("Inner1", nestedRoot);
    GameObject* inner2 = Node("Inner2", nestedRoot);
    GameObject* last = Node("Last", root);
    GameObject* empty = Node("EmptyNested", root);
    Canvas* canvas = Add<Canvas>(root);
    // The empty child joins the child list first; the rebuild's sort puts it after the met one.
    Canvas* emptyNested = Add<Canvas>(empty);
    Canvas* nested = Add<Canvas>(nestedRoot);
    CanvasRenderer* r1 = Add<CanvasRenderer>(first);
    CanvasRenderer* i1 = Add<CanvasRenderer>(inner1);
    CanvasRenderer* i2 = Add<CanvasRenderer>(inner2);
    CanvasRenderer* r2 = Add<CanvasRenderer>(last);
    ASSERT_EQ(nested->GetParentCanvas(), canvas);
    ASSERT_EQ(emptyNested->GetParentCanvas(), canvas);

    canvas->RebuildInstructionList();
    nested->RebuildInstructionList();
    const CanvasInstructionList& list = canvas->GetInstructionList();
    ASSERT_EQ(list.GetInstructions().size(), 3u) << "first, the nested canvas's marker, last";
    EXPECT_TRUE(list.GetInstructions()[1].nestedMarker);
    EXPECT_EQ(list.GetInstructions()[1].nestedCanvas, nested);
    EXPECT_EQ(list.GetInstructions()[1].count, 0);
    EXPECT_EQ(nested->GetInstructionList().GetInstructions().size(), 2u);
    EXPECT_EQ(nested->GetSiblingOrder(), 0.0f);
    EXPECT_EQ(emptyNested->GetSiblingOrder(), -1.0f) << "a child canvas without renderers is not met";
    ASSERT_EQ(canvas->GetChildCanvases().size(), 2u);
    EXPECT_EQ(canvas->GetChildCanvases()[0], nested) << "an unmet child sorts last";

    EXPECT_EQ(r1->GetAbsoluteDepth(), 0);
    EXPECT_EQ(i1->GetAbsoluteDepth(), 1);
    EXPECT_EQ(i2->GetAbsoluteDepth(), 2);
    EXPECT_EQ(r2->GetAbsoluteDepth(), 3);
}
