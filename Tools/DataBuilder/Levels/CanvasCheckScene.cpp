/*
 * Fills a level with a camera and canvases of each render mode, holding quads at fixed places so
 * that sorting, fading and scaling can be told apart. The camera comes first because the world and
 * camera canvases refer to it. Each canvas then goes through the same helper, which makes the rect
 * and adds the canvas, and its quads are hung below it. The level is finished last, and its state
 * is the result.
 */
#include "Tools/DataBuilder/Levels/CanvasCheckScene.h"

#include "Game/GameData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace
{
/// A quad's renderer object of `size` pixels at `position` from its parent's centre.
void AddQuad(LevelBuilder& level, const char* name, Object* parent, Vector2f position, Vector2f size)
{
    UIPlacement placement;
    placement.anchoredPosition = position;
    placement.sizeDelta = size;
    AddCanvasRenderer(level, MakeUIElement(level, name, placement, parent));
}

/// A canvas root object (its rect transform driven by the canvas when on the screen).
Object* AddCanvasRoot(LevelBuilder& level, const char* name, const CanvasSettings& settings, Object* parent = nullptr)
{
    UIPlacement placement;
    // A nested canvas is anchored to its parent's corners with no extra size, so it fills the
    // parent. A root keeps the default placement.
    if (parent != nullptr)
    {
        placement.anchorMin = {0.0f, 0.0f};
        placement.anchorMax = {1.0f, 1.0f};
        placement.sizeDelta = {0.0f, 0.0f};
    }
    Object* root = MakeUIElement(level, name, placement, parent);
    AddCanvas(level, root, settings);
    return root;
}
} // namespace

bool BuildCanvasCheckScene(LevelBuilder& level)
{
    namespace Data = Game::Data;
    using namespace CanvasCheckScene;
    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID));
    if (camera != nullptr)
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kOrthographicSize);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{kSky[0], kSky[1], kSky[2], 1.0f});
    }

    // The overlay canvases: the order-1 one is made first, the order-0 one draws below it where they overlap.
    CanvasSettings overlay;
    overlay.renderMode = Quarn::UI::kOverlayMode;
    overlay.sortingOrder = 1;
    Object* front = AddCanvasRoot(level, "Overlay Front", overlay);
    // With centred pivots this quad covers x 30 to 90 and y 10 to 70, and the back one x -10 to 50
    // and y -20 to 40. They share x 30 to 50 and y 10 to 40, where the sorting order shows.
    AddQuad(level, "Front Quad", front, {60.0f, 40.0f}, {60.0f, 60.0f});
    // The settings can be reused because AddCanvas has already copied the values into the front
    // canvas.
    overlay.sortingOrder = 0;
    Object* back = AddCanvasRoot(level, "Overlay Back", overlay);
    AddQuad(level, "Back Quad", back, {20.0f, 10.0f}, {60.0f, 60.0f});
    UIPlacement whole;
    whole.anchorMin = {0.0f, 0.0f};
    whole.anchorMax = {1.0f, 1.0f};
    whole.sizeDelta = {0.0f, 0.0f};
    // Only the faded quad hangs below the group; the back quad is its sibling, so the group's
    // alpha leaves it alone.
    Object* faded = MakeUIElement(level, "Faded Group", whole, back);
    AddCanvasGroup(level, faded, 0.5f);
    AddQuad(level, "Faded Quad", faded, {-90.0f, 40.0f}, {50.0f, 50.0f});
    CanvasSettings nested;
    nested.renderMode = Quarn::UI::kOverlayMode;
    nested.overrideSorting = true;
    // Above both root orders, 1 and 0, although the canvas hangs below the order-0 one.
    nested.sortingOrder = 2;
    Object* inner = AddCanvasRoot(level, "Nested Canvas", nested, back);
    AddQuad(level, "Nested Quad", inner, {90.0f, 70.0f}, {40.0f, 40.0f});

    // A world canvas lying on the ground: 100 of its pixels to the unit.
    CanvasSettings world;
    world.renderMode = Quarn::UI::kWorldMode;
    world.camera = camera;
    Object* ground = AddCanvasRoot(level, "World Canvas", world);
    UIPlacement onGround;
    onGround.anchoredPosition = {0.0f, kGroundY};
    // Replaces the default placement that AddCanvasRoot gave the root. With no parent, the
    // position is in world units and is not shrunk by the scale set next.
    PlaceUIElement(ground, onGround);
    if (Quarn::Transform* transform = LevelBuilder::TransformOf(ground))
        transform->SetLocalScale({kWorldCanvasScale, kWorldCanvasScale, kWorldCanvasScale});
    // At a scale of 0.01 the 100-pixel quad is one unit on each side.
    AddQuad(level, "World Quad", ground, {0.0f, 0.0f}, {100.0f, 100.0f});

    // A camera canvas 10 in front of the main camera.
    CanvasSettings onCamera;
    onCamera.renderMode = Quarn::UI::kCameraMode;
    onCamera.camera = camera;
    onCamera.planeDistance = 10.0f;
    Object* screen = AddCanvasRoot(level, "Camera Canvas", onCamera);
    AddQuad(level, "Camera Quad", screen, {-110.0f, -60.0f}, {40.0f, 40.0f});

    level.Finish();
    // Asked last so that the answer covers the whole build.
    return level.IsValid();
}
