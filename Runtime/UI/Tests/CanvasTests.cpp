// Canvases: the driven rect of a top-level screen canvas, the scale factor and reference pixels per unit
// setters, the effective render mode, nesting and sorting, and the stored layout's checks on load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;

namespace
{
using CanvasTest = UIFixture;


/// Byte offsets of the stored canvas after the behaviour's 16 bytes.
constexpr size_t kRenderModeAt = 16;
constexpr size_t kPlaneDistanceAt = 32;
// The order takes two bytes, 44 and 45, so the target display follows at 46. These offsets must
// match what the canvas writes: a field stored ahead of them would shift them all.
constexpr size_t kSortingOrderAt = 44;
constexpr size_t kTargetDisplayAt = 46;
} // namespace

// Checks every rect value that an overlay canvas drives on the 1024 x 768 screen. The rotation is
// spoilt on purpose, to show that driving resets it.
TEST_F(CanvasTest, TopLevelOverlayCanvasCoversTheScreenAtItsScaleFactor)
{
    GameObject* go = Node("Overlay");
    Canvas* canvas = Add<Canvas>(go);
    ASSERT_NE(canvas, nullptr);
    canvas->SetRenderMode(Quarn::UI::kOverlayMode);
    // A quarter turn about y, written without notification, so the canvas does not hear of it. The
    // scale factor change below is what drives the rect again.
    Rect(go).SetRotationWithoutNotification(Quaternionf{0.0f, 0.7071068f, 0.0f, 0.7071068f});
    canvas->SetScaleFactor(2.0f);

    const RectTransform& rect = Rect(go);
    // The size is the screen divided by the scale factor: 1024 / 2 = 512 and 768 / 2 = 384. The
    // local scale of 2 brings it back to the full screen.
    EXPECT_EQ(rect.GetSizeDelta().x, 512.0f);
    EXPECT_EQ(rect.GetSizeDelta().y, 384.0f);
    EXPECT_EQ(rect.GetLocalScale().x, 2.0f);
    EXPECT_EQ(rect.GetLocalScale().y, 2.0f);
    EXPECT_EQ(rect.GetLocalScale().z, 2.0f);
    // The position is the centre of the screen in pixels and is not divided by the scale factor.
    // It equals the size here only because the factor is 2.
    EXPECT_EQ(rect.GetAnchoredPosition().x, 512.0f);
    EXPECT_EQ(rect.GetAnchoredPosition().y, 384.0f);
    const Quaternionf q = rect.GetRotation();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

// Gives the same value to both setters and compares what each keeps.
TEST_F(CanvasTest, ScaleFactorAndPixelsPerUnitKeepTheirMinimumAndRefuseNaN)
{
    GameObject* go = Node("Overlay");
    Canvas* canvas = Add<Canvas>(go);
    canvas->SetRenderMode(Quarn::UI::kOverlayMode);

    struct Case
    {
        float set;
        float scaleFactor;
        float pixelsPerUnit;
        bool logs;
    };
    // The rows share one canvas, so their order counts: the NaN row expects the 4 left by the row
    // above it, and the last row leaves 50 for the check after the loop. Zero and negative values
    // are raised to 0.0001 without a message.
    const Case cases[] = {
        {0.0f, 0.0001f, 0.0001f, false},
        {-3.0f, 0.0001f, 0.0001f, false},
        {4.0f, 4.0f, 4.0f, false},
        {kNaN, 4.0f, 4.0f, true},
        {50.0f, 50.0f, 50.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        Logged().clear();
        canvas->SetScaleFactor(c.set);
        canvas->SetReferencePixelsPerUnit(c.set);
        EXPECT_EQ(canvas->GetScaleFactor(), c.scaleFactor);
        EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), c.pixelsPerUnit);
        EXPECT_EQ(Logs("reference pixels per unit cannot be NaN"), c.logs);
    }

    // The current value does nothing: the rect is not driven again.
    Rect(go).SetSizeDelta(Vector2f{7.0f, 9.0f});
    // Had the rect been driven again, its size would be 1024 / 50 = 20.48 by 768 / 50 = 15.36 and
    // not the 7 by 9 written above.
    canvas->SetScaleFactor(50.0f);
    EXPECT_EQ(Rect(go).GetSizeDelta().x, 7.0f);
    EXPECT_EQ(Rect(go).GetSizeDelta().y, 9.0f);
}

// The stored mode and the effective mode can differ. The canvas keeps camera mode as set, but
// answers and is laid out as an overlay for as long as it has no live camera.
TEST_F(CanvasTest, CameraCanvasWithoutALiveCameraIsDrivenAsAnOverlay)
{
    GameObject* go = Node("CameraCanvas");
    Canvas* canvas = Add<Canvas>(go);
    canvas->SetRenderMode(Quarn::UI::kCameraMode);
    EXPECT_EQ(canvas->GetStoredRenderMode(), Quarn::UI::kCameraMode);
    EXPECT_EQ(canvas->GetRenderMode(), Quarn::UI::kOverlayMode);
    canvas->UpdateRootRectTransform(true);
    // At scale factor 1 the width is the full 1024, and the y position is half the height, 768 / 2
    // = 384.
    EXPECT_EQ(Rect(go).GetSizeDelta().x, 1024.0f);
    EXPECT_EQ(Rect(go).GetAnchoredPosition().y, 384.0f);

    // A world canvas is never driven.
    GameObject* world = Node("World");
    // No mode is set here: a new canvas starts in world mode, and the rect keeps the size written
    // by hand.
    Canvas* worldCanvas = Add<Canvas>(world);
    Rect(world).SetSizeDelta(Vector2f{3.0f, 4.0f});
    worldCanvas->UpdateRootRectTransform(true);
    EXPECT_EQ(Rect(world).GetSizeDelta().x, 3.0f);
    EXPECT_EQ(worldCanvas->GetRenderMode(), Quarn::UI::kWorldMode);
}

// Walks one nested canvas through inheriting its order, overriding it and losing its parent.
// Middle has no canvas at first, so the search for a parent must pass over plain objects.
TEST_F(CanvasTest, NestedCanvasesFindTheirParentAndSortByTheirSortingRoot)
{
    GameObject* root = Node("Root");
    GameObject* middle = Node("Middle", root);
    GameObject* leaf = Node("Leaf", middle);
    Canvas* top = Add<Canvas>(root);
    Canvas* nested = Add<Canvas>(leaf);
    ASSERT_EQ(nested->GetParentCanvas(), top);
    ASSERT_EQ(top->GetChildCanvases().size(), 1u);
    EXPECT_FALSE(nested->IsTopLevel());

    top->SetRenderMode(Quarn::UI::kOverlayMode);
    top->SetSortingOrder(7);
    nested->SetSortingOrder(3);
    EXPECT_EQ(nested->GetSortingOrder(), 7) << "a nested canvas answers with its sorting root's order";
    EXPECT_EQ(nested->GetRenderMode(), Quarn::UI::kOverlayMode) << "the mode is the top-level canvas's";

    nested->SetOverrideSorting(true);
    EXPECT_TRUE(top->GetChildCanvases().empty()) << "an overriding canvas leaves its parent's draw order";
    EXPECT_FALSE(nested->IsTopLevel());
    nested->SetSortingOrder(70000);
    // Once overriding, the canvas answers with its own order. Cut to 16 bits, 70000 becomes 70000
    // - 65536 = 4464.
    EXPECT_EQ(nested->GetSortingOrder(), int16_t(70000)) << "the order is kept in 16 bits";
    nested->SetOverrideSorting(false);
    EXPECT_EQ(top->GetChildCanvases().size(), 1u);

    // Override sorting on a top-level canvas does nothing.
    top->SetOverrideSorting(true);
    // The flag is not even stored on a top-level canvas, so the getter still answers false.
    EXPECT_FALSE(top->GetOverrideSorting());

    // A disabled canvas in between is passed over; disabling the parent moves the child to the top.
    Canvas* between = Add<Canvas>(middle);
    EXPECT_EQ(between->GetParentCanvas(), top);
    GameObject* extra = Node("Extra", leaf);
    static_cast<void>(extra);
    between->SetEnabled(false);
    // The search is run directly, so the result does not rest on disabling having started one.
    // From Leaf it passes the disabled canvas on Middle and stops at Root.
    nested->FindParentCanvas();
    EXPECT_EQ(nested->GetParentCanvas(), top);
    top->SetEnabled(false);
    nested->FindParentCanvas();
    // No enabled canvas is left above Leaf, which is what makes the nested one top-level.
    EXPECT_TRUE(nested->IsTopLevel());
}

TEST_F(CanvasTest, ACanvasDestroyedWithItsHierarchyTellsNothingBelowAndOneRemovedAloneTellsItsRenderers)
{
    // More objects than one deletion batch holds: the children go in batches before the canvas's own. Without
    // the deletion thread each batch is freed at once, so a walk over them afterwards reads freed memory.
    const bool threaded = IsBatchDeleteThreadRunning();
    // The earlier state is kept in threaded and restored at the end, so that later tests find the
    // deletion thread as it was.
    StopBatchDeleteThread();
    // Created directly and not through Node, which would add it to the roots that TearDown
    // destroys. This root is destroyed here.
    GameObject* root = CreateGameObjectWithComponents("Big Canvas", "RectTransform", nullptr);
    Add<Canvas>(root);
    // Each round adds a Cell and a Row inside it, so 400 objects hang below the canvas, half of
    // them with a renderer.
    for (int i = 0; i < 200; ++i)
        Add<CanvasRenderer>(Node("Row", Node("Cell", root)));
    DestroyObjectWithChecks(root, true);

    GameObject* kept = Node("Kept");
    Canvas* canvas = Add<Canvas>(kept);
    CanvasRenderer* renderer = Add<CanvasRenderer>(Node("Image", kept));
    ASSERT_EQ(renderer->GetCanvas(), canvas);
    // Only the component goes; its object and the Image child stay. The renderer must drop its
    // pointer, or it would be left pointing at a destroyed canvas.
    DestroyObjectWithChecks(canvas, true);
    EXPECT_EQ(renderer->GetCanvas(), nullptr) << "a canvas removed from a kept object releases its renderers";
    if (threaded)
        StartBatchDeleteThread();
}

// Two groups of 0.5 sit on the path from Leaf to Root, one beside the top canvas and one between
// the two canvases.
TEST_F(CanvasTest, NestedCanvasAlphaIncludesItsParentUnlessAGroupBetweenIgnoresParents)
{
    GameObject* root = Node("Root");
    GameObject* branch = Node("Branch", root);
    GameObject* leaf = Node("Leaf", branch);
    Canvas* top = Add<Canvas>(root);
    Canvas* nested = Add<Canvas>(leaf);
    Add<CanvasGroup>(root)->SetAlpha(0.5f);
    CanvasGroup* middle = Add<CanvasGroup>(branch);
    middle->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(top->GetAlpha(), 0.5f);
    // The group between and the one on the root multiply: 0.5 * 0.5 = 0.25. The top canvas above
    // sees only its own group.
    EXPECT_FLOAT_EQ(nested->GetAlpha(), 0.25f);
    middle->SetIgnoreParentGroups(true);
    // Ignoring its parents, the middle group cuts off everything above it, and its own 0.5 is all
    // that remains.
    EXPECT_FLOAT_EQ(nested->GetAlpha(), 0.5f);
}

// Writes a canvas, replaces four stored fields and loads the bytes into a new canvas, so that
// values the setters might refuse still reach the load.
TEST_F(CanvasTest, LoadedRenderModeAndPlaneDistanceAreChecked)
{
    GameObject* go = Node("Stored");
    Canvas* source = Add<Canvas>(go);
    source->SetRenderMode(Quarn::UI::kCameraMode);
    // No case expects display 1, so a target display that the patch failed to replace would show
    // up.
    source->SetTargetDisplay(1);

    // The first four fields are patched into the stored bytes, the last three are what the load
    // should give. Order and display must come back just as stored.
    struct Case
    {
        int32_t renderMode;
        float planeDistance;
        int16_t sortingOrder;
        int8_t targetDisplay;
        int32_t loadedMode;
        float loadedDistance;
        bool logs;
    };
    // Modes 0 to 2 are accepted; 3 and -1 load as 2 with a message. A negative plane distance is
    // kept, while a non-finite one becomes 100 and logs. The first two rows also carry the 16-bit
    // extremes of the sorting order and the lowest 8-bit display.
    const Case cases[] = {
        {0, 10.0f, 32767, 7, 0, 10.0f, false},
        {2, -5.0f, -32768, -128, 2, -5.0f, false},
        {3, 10.0f, 0, 0, 2, 10.0f, true},
        {-1, 10.0f, 0, 0, 2, 10.0f, true},
        {1, kNaN, 0, 0, 1, 100.0f, true},
        {1, kInf, 0, 0, 1, 100.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderMode);
        SCOPED_TRACE(c.planeDistance);
        GameObject* target = Node("Target");
        Canvas* read = Add<Canvas>(target);
        Logged().clear();
        ASSERT_TRUE(ReadPatched(*source, *read, [&](uint8_t* bytes, size_t size) {
            // The last field patched is one byte at offset 46, so at least 47 bytes must be there
            // before anything is written.
            ASSERT_GE(size, kTargetDisplayAt + 1);
            StoreAt(bytes, kRenderModeAt, c.renderMode);
            StoreAt(bytes, kPlaneDistanceAt, c.planeDistance);
            StoreAt(bytes, kSortingOrderAt, c.sortingOrder);
            StoreAt(bytes, kTargetDisplayAt, c.targetDisplay);
        }));
        EXPECT_EQ(read->GetStoredRenderMode(), c.loadedMode);
        EXPECT_EQ(read->GetPlaneDistance(), c.loadedDistance);
        EXPECT_EQ(read->GetSortingOrder(), c.sortingOrder);
        EXPECT_EQ(read->GetTargetDisplay(), c.targetDisplay);
        // Any message at all counts here, which is why the log is emptied just before the read.
        EXPECT_EQ(!Logged().empty(), c.logs);
    }
}
