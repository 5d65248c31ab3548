// The canvas registry's list: overlay canvases in sorting order, camera canvases farther first, nested
// canvases that override sorting listed beside the top-level ones, and the renderers waiting for an update.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;
using namespace Quarn::UI;

namespace
{
using CanvasRegistryTest = UIFixture;
} // namespace

// Each canvas gets its mode and order while its object is inactive, so activation brings it to the
// registry with both already final. The order of activation (five, one, otherOne) is the arrival
// order that ties fall back on.
TEST_F(CanvasRegistryTest, OverlayCanvasesListInSortingOrderAndEqualOrdersKeepArrival)
{
    CanvasRegistry* registry = GetCanvasRegistry();
    ASSERT_NE(registry, nullptr);
    auto overlay = [&](const char* name, int32_t order) {
        GameObject* go = Node(name);
        go->SetActive(false);
        Canvas* canvas = Add<Canvas>(go);
        canvas->SetRenderMode(kOverlayMode);
        canvas->SetSortingOrder(order);
        go->SetActive(true);
        return canvas;
    };
    Canvas* five = overlay("Five", 5);
    Canvas* one = overlay("One", 1);
    Canvas* otherOne = overlay("OtherOne", 1);
    // Five arrived first but has order 5, so it goes last. The two canvases of order 1 tie, and
    // the one activated earlier stays ahead.
    EXPECT_EQ(registry->GetCanvases(), (std::vector<Canvas*>{one, otherOne, five}));
    EXPECT_EQ(registry->IndexOf(five), 2u);

    // The order changes while the canvas is listed, and no call to Sort follows: the setter alone
    // has to move it from index 2 to index 0.
    five->SetSortingOrder(0);
    EXPECT_EQ(registry->GetCanvases(), (std::vector<Canvas*>{five, one, otherOne})) << "a new order re-sorts";

    five->SetEnabled(false);
    EXPECT_EQ(registry->GetCanvases(), (std::vector<Canvas*>{one, otherOne}));
    // Two canvases remain, so the answer is 2, the very number that was a valid index while three
    // were listed. Callers must compare the answer with the list size before indexing with it.
    EXPECT_EQ(registry->IndexOf(five), 2u) << "an absent canvas answers the list size";
}

// First the distance order of two canvases on one camera, then the nested canvas, which enters and
// leaves the list as its override flag changes. An index equal to the list size means it is not
// listed, a smaller one that it is.
TEST_F(CanvasRegistryTest, CameraCanvasesSortFartherFirstAndOverridingNestedCanvasesAreListed)
{
    CanvasRegistry* registry = GetCanvasRegistry();
    GameObject* cameraObject = Node("Camera");
    Camera* camera = Add<Camera>(cameraObject);
    ASSERT_NE(camera, nullptr);
    GameObject* nearObject = Node("Near");
    GameObject* farObject = Node("Far");
    Canvas* nearCanvas = Add<Canvas>(nearObject);
    Canvas* farCanvas = Add<Canvas>(farObject);
    // A camera canvas without a live camera counts as an overlay, so the camera is assigned before
    // the mode is switched.
    for (Canvas* canvas : {nearCanvas, farCanvas})
    {
        canvas->SetCamera(camera);
        canvas->SetRenderMode(kCameraMode);
    }
    nearCanvas->SetPlaneDistance(10.0f);
    farCanvas->SetPlaneDistance(50.0f);
    // The distances changed after the canvases were registered, so the test sorts explicitly
    // before it reads the order. At 50 the far canvas goes ahead of the near one at 10.
    registry->Sort();
    const std::vector<Canvas*>& listed = registry->GetCanvases();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], farCanvas);
    EXPECT_EQ(listed[1], nearCanvas);

    GameObject* nestedObject = Node("Nested", nearObject);
    Canvas* nested = Add<Canvas>(nestedObject);
    EXPECT_EQ(registry->IndexOf(nested), listed.size()) << "a nested canvas draws inside its parent";
    nested->SetOverrideSorting(true);
    // Overriding changes where the canvas is listed, not its nesting: it still has a parent canvas
    // and so is not top-level.
    EXPECT_FALSE(nested->IsTopLevel());
    EXPECT_LT(registry->IndexOf(nested), listed.size());
    nested->SetOverrideSorting(false);
    EXPECT_EQ(registry->IndexOf(nested), listed.size());

    // Outside the registry (disabled, as a scene is made) the flag is stored and the next registration
    // lists the canvas by it.
    nested->SetEnabled(false);
    nested->SetOverrideSorting(true);
    EXPECT_TRUE(nested->GetOverrideSorting());
    nested->SetEnabled(true);
    EXPECT_EQ(nested->GetParentCanvas(), nearCanvas);
    EXPECT_LT(registry->IndexOf(nested), listed.size()) << "listed as it would be when loaded with the flag";
    // The parent link and the child list are separate. An overriding canvas still names nearCanvas
    // as its parent, but the registry lists it and the parent's child list leaves it out.
    EXPECT_TRUE(nearCanvas->GetChildCanvases().empty());
}

// Follows the waiting list through one round: attaching fills it, applying empties it, new colours
// fill it again, and destroying a renderer takes its entry out.
TEST_F(CanvasRegistryTest, ChangedRenderersWaitForTheUpdateAndLeaveWithTheirDestruction)
{
    CanvasRegistry* registry = GetCanvasRegistry();
    GameObject* root = Node("Root");
    GameObject* a = Node("A", root);
    GameObject* b = Node("B", root);
    Canvas* canvas = Add<Canvas>(root);
    CanvasRenderer* ra = Add<CanvasRenderer>(a);
    CanvasRenderer* rb = Add<CanvasRenderer>(b);
    canvas->RebuildInstructionList();
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 2u) << "attaching marks every change";

    // Applying clears both the list and the renderers' own bits, so the colour changes below start
    // from nothing and must list each renderer anew.
    registry->ApplyDirtyRenderers(canvas);
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 0u);
    EXPECT_EQ(ra->GetDirtyBits(), 0);
    ra->SetColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    rb->SetColor(ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 2u);
    // The renderer is destroyed while it waits. Its entry has to go too, or the next
    // ApplyDirtyRenderers would reach a destroyed renderer.
    DestroyObjectWithChecks(b, true);
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 1u);
    registry->ApplyDirtyRenderers(canvas);
    // A was created before B under the root, so instruction 0 belongs to ra. Its red is 1, where
    // rb's green would give 0.
    EXPECT_EQ(canvas->GetInstructionList().GetInstructions()[0].color.r, 1.0f);
}

// Guards the bookkeeping when an entry leaves the middle of the waiting list: a renderer whose
// entry moved must be neither listed twice nor skipped by the update.
TEST_F(CanvasRegistryTest, ARendererIsListedOnceWhateverLeavesTheListBeforeIt)
{
    CanvasRegistry* registry = GetCanvasRegistry();
    GameObject* root = Node("Root");
    Canvas* canvas = Add<Canvas>(root);
    CanvasRenderer* renderers[3] = {Add<CanvasRenderer>(Node("A", root)), Add<CanvasRenderer>(Node("B", root)),
                                    Add<CanvasRenderer>(Node("C", root))};
    canvas->RebuildInstructionList();
    // Attaching has already listed all three, so they are applied first. The loop below then lists
    // them again in the order A, B, C.
    registry->ApplyDirtyRenderers(canvas);
    for (CanvasRenderer* renderer : renderers)
        renderer->SetColor(ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f});
    // The first leaves: the last takes its place and must still know it is listed.
    DestroyObjectWithChecks(renderers[0]->GetGameObjectPtr(), true);
    // Removing A from A, B, C leaves C, B. If C had lost track of its moved entry, this change
    // would add it a second time and the count below would be 3.
    renderers[2]->SetColor(ColorRGBA{0.0f, 0.0f, 1.0f, 1.0f});
    renderers[1]->SetColor(ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 2u);
    registry->ApplyDirtyRenderers(canvas);
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 0u);
    EXPECT_EQ(renderers[1]->GetDirtyBits(), 0);
    EXPECT_EQ(renderers[2]->GetDirtyBits(), 0);
    // Listed again after an update: once each.
    renderers[2]->SetColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    // Two changes before one update still make a single entry, because the list counts renderers
    // and not changes.
    renderers[2]->SetColor(ColorRGBA{1.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(registry->GetDirtyRendererCount(canvas), 1u);
}
