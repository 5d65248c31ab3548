// Canvas groups: the clamped alpha and its notices, and the alpha a branch of groups gives a renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;

namespace
{
using CanvasGroupTest = UIFixture;
} // namespace

TEST_F(CanvasGroupTest, AlphaIsClampedAndOnlyAChangeTellsTheBranch)
{
    GameObject* root = Node("Root");
    GameObject* child = Node("Child", root);
    ASSERT_NE(Add<Canvas>(root), nullptr);
    CanvasRenderer* renderer = Add<CanvasRenderer>(child);
    CanvasGroup* group = Add<CanvasGroup>(root);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(group, nullptr);

    struct Case
    {
        float set;
        float stored;
        bool notifies;
    };
    const Case cases[] = {{1.5f, 1.0f, true}, {-0.2f, 0.0f, true}, {0.0f, 0.0f, false}, {0.5f, 0.5f, true},
                          {0.5f, 0.5f, false}};
    // On an inactive branch the value is stored but nothing is sent.
    const Case inactive{0.25f, 0.25f, false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        // The renderer below marks its inherited alpha when "OnCanvasGroupChanged" reaches it.
        renderer->ClearDirtyBits();
        group->SetAlpha(c.set);
        EXPECT_EQ(group->GetAlpha(), c.stored);
        EXPECT_EQ(renderer->GetDirtyBits() == (Quarn::UI::kDirtyRebatch | Quarn::UI::kDirtyInheritedAlpha),
                  c.notifies)
            << "dirty bits " << renderer->GetDirtyBits();
    }
    root->SetActive(false);
    renderer->ClearDirtyBits();
    group->SetAlpha(inactive.set);
    EXPECT_EQ(group->GetAlpha(), inactive.stored);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    root->SetActive(true);
}

TEST_F(CanvasGroupTest, NestedGroupsMultiplyUnlessTheChildIgnoresItsParents)
{
    GameObject* root = Node("Root");
    GameObject* outer = Node("Outer", root);
    GameObject* inner = Node("Inner", outer);
    GameObject* leaf = Node("Leaf", inner);
    Canvas* canvas = Add<Canvas>(root);
    CanvasRenderer* renderer = Add<CanvasRenderer>(leaf);
    CanvasGroup* outerGroup = Add<CanvasGroup>(outer);
    CanvasGroup* innerGroup = Add<CanvasGroup>(inner);
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    renderer->SetCanvas(canvas);
    EXPECT_FLOAT_EQ(renderer->ComputeInheritedAlpha(), 0.25f);

    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(renderer->ComputeInheritedAlpha(), 0.5f);

    // A disabled group changes nothing; a group on the canvas's own object is outside the renderer's walk.
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(renderer->ComputeInheritedAlpha(), 0.5f);
    CanvasGroup* rootGroup = Add<CanvasGroup>(root);
    rootGroup->SetAlpha(0.1f);
    EXPECT_FLOAT_EQ(renderer->ComputeInheritedAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(canvas->GetAlpha(), 0.1f);
}
