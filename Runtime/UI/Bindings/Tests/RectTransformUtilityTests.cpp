// The rect-transform utility: the screen-point test with and without a camera, and the pixel snapping of
// points and rects on screen canvases (world canvases and missing canvases leave them as they are).
#include <gtest/gtest.h>

#include "Runtime/UI/Bindings/RectTransformUtility.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;
namespace RTU = Quarn::UI::RectTransformUtility;

namespace
{
using RectTransformUtilityTest = UIFixture;

/// A top-level overlay canvas on the 1024 x 768 screen at the scale factor.
Canvas* OverlayCanvas(GameObject* go, float scale)
{
    auto* canvas = static_cast<Canvas*>(AddComponent(go, Canvas::kClassID, nullptr, nullptr));
    canvas->SetRenderMode(Quarn::UI::kOverlayMode);
    canvas->SetScaleFactor(scale);
    return canvas;
}
} // namespace

TEST_F(RectTransformUtilityTest, APointOnTheEdgeIsInsideWithoutACameraAndOutsidePointsAreNot)
{
    GameObject* go = Node("Box");
    RectTransform& rect = Rect(go);
    rect.SetSizeDelta(Vector2f{10.0f, 20.0f}); // rect (-5, -10, 10, 20) around the origin
    const struct
    {
        Vector2f point;
        bool inside;
    } cases[] = {
        {{0.0f, 0.0f}, true},    {{5.0f, 3.0f}, true},   {{-5.0f, -10.0f}, true}, {{0.0f, 10.0f}, true},
        {{5.001f, 0.0f}, false}, {{0.0f, -10.5f}, false}, {{-20.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(RTU::RectangleContainsScreenPoint(&rect, c.point, nullptr), c.inside);
    }
    EXPECT_FALSE(RTU::RectangleContainsScreenPoint(nullptr, Vector2f{0.0f, 0.0f}, nullptr));
}

TEST_F(RectTransformUtilityTest, PixelAdjustPointSnapsToTheCanvasPixelsAtItsScaleFactor)
{
    GameObject* go = Node("Canvas");
    Canvas* canvas = OverlayCanvas(go, 2.0f);
    // The canvas's own rect: identity element-to-canvas matrix, no ancestors, rect origin (-256, -192).
    const Vector2f snapped = RTU::PixelAdjustPoint(Vector2f{10.3f, 4.6f}, &Rect(go), canvas);
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 4.5f);

    // No canvas, no element, or a world canvas: the point as it came.
    const Vector2f point{10.3f, 4.6f};
    GameObject* worldGo = Node("World");
    auto* world = Add<Canvas>(worldGo);
    world->SetRenderMode(Quarn::UI::kWorldMode);
    for (const auto& [element, on] : {std::pair<Quarn::Transform*, Canvas*>{&Rect(go), nullptr},
                                      {nullptr, canvas},
                                      {&Rect(worldGo), world}})
    {
        const Vector2f same = RTU::PixelAdjustPoint(point, element, on);
        EXPECT_EQ(same.x, point.x);
        EXPECT_EQ(same.y, point.y);
    }
}

TEST_F(RectTransformUtilityTest, PixelAdjustRectPutsTheEdgesOnPixels)
{
    GameObject* go = Node("Canvas");
    Canvas* canvas = OverlayCanvas(go, 1.0f);
    GameObject* child = Node("Box", go);
    RectTransform& rect = Rect(child);
    rect.SetAnchorMin(Vector2f{0.5f, 0.5f});
    rect.SetAnchorMax(Vector2f{0.5f, 0.5f});
    rect.SetAnchoredPosition(Vector2f{0.0f, 0.0f});
    rect.SetSizeDelta(Vector2f{10.0f, 10.0f});
    rect.SetPivot(Vector2f{-0.03f, -0.03f}); // rect (0.3, 0.3, 10, 10) at the canvas's centre
    ASSERT_NEAR(rect.GetRect().x, 0.3f, 1e-6f);

    const Rectf snapped = RTU::PixelAdjustRect(&rect, canvas);
    EXPECT_NEAR(snapped.x, 0.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, 0.0f, 1e-4f);
    EXPECT_NEAR(snapped.width, 10.0f, 1e-4f);
    EXPECT_NEAR(snapped.height, 10.0f, 1e-4f);

    // A world canvas leaves the rect as it is; no rect transform gives the zero rect.
    canvas->SetRenderMode(Quarn::UI::kWorldMode);
    const Rectf same = RTU::PixelAdjustRect(&rect, canvas);
    EXPECT_EQ(same.x, rect.GetRect().x);
    EXPECT_EQ(same.width, 10.0f);
    const Rectf none = RTU::PixelAdjustRect(nullptr, canvas);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.width, 0.0f);
}
