// CanvasObjects: the UI pieces the data builder writes into a scene: game objects with a RectTransform placed
// by anchors, a Canvas with its stored settings, a CanvasRenderer, a CanvasGroup, a text label and a push button. The renderers carry no
// geometry of their own: the scene's behaviours hand them meshes, materials and textures when they run.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"

class Camera;
class LevelBuilder;
class MonoBehaviour;
class Object;
namespace Quarn::UI
{
class Canvas;
class CanvasGroup;
class CanvasRenderer;
class RectTransform;
} // namespace Quarn::UI

/// The image and namespace of the engine API's UI components (images, masks, the event system).
inline constexpr const char kEngineUIImage[] = "QuarnEngine.dll";
inline constexpr const char kEngineUINamespace[] = "QuarnEngine.UI";

/// Where a UI element sits in its parent's rectangle (the rect transform's stored values).
struct UIPlacement
{
    Vector2f anchorMin{0.5f, 0.5f};
    Vector2f anchorMax{0.5f, 0.5f};
    Vector2f anchoredPosition{0.0f, 0.0f};
    Vector2f sizeDelta{100.0f, 100.0f};
    Vector2f pivot{0.5f, 0.5f};
};

/// The stored settings of a canvas. A camera canvas whose camera is null draws as an overlay.
struct CanvasSettings
{
    int32_t renderMode = 0; ///< 0 overlay, 1 camera, 2 world
    Camera* camera = nullptr;
    float planeDistance = 100.0f;
    int32_t sortingOrder = 0;
    /// A nested canvas that sorts on its own among the top-level canvases.
    bool overrideSorting = false;
    int32_t targetDisplay = 0;
};

/// How a UI text label is laid out.
struct UITextStyle
{
    int32_t fontSize = 14;
    /// 0 to 8: upper left to lower right of the label's rect.
    int32_t alignment = 0;
    ColorRGBA color{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A new UI game object of the level below `parent` (a root when null), its rect transform placed by
/// `placement`; null (the level invalid, logged) when it cannot be made.
Object* MakeUIElement(LevelBuilder& level, const char* name, const UIPlacement& placement, Object* parent = nullptr,
                      int32_t layer = 0);
/// Stores `placement` in the game object's rect transform; null when it has none.
Quarn::UI::RectTransform* PlaceUIElement(Object* gameObject, const UIPlacement& placement);
/// A Canvas on the UI game object with `settings` stored; null (the level invalid, logged) when refused.
Quarn::UI::Canvas* AddCanvas(LevelBuilder& level, Object* gameObject, const CanvasSettings& settings);
/// A CanvasRenderer on the UI game object; null (the level invalid, logged) when refused.
Quarn::UI::CanvasRenderer* AddCanvasRenderer(LevelBuilder& level, Object* gameObject);
/// A CanvasGroup of `alpha` (stored within 0..1) on the game object; null (the level invalid, logged) when
/// refused.
Quarn::UI::CanvasGroup* AddCanvasGroup(LevelBuilder& level, Object* gameObject, float alpha,
                                       bool ignoreParentGroups = false);
/// A CanvasRenderer and a Text showing `text` in `font` with `style` on the UI game object, overflowing its rect
/// rather than wrapping; the text, null (the level invalid, logged) when refused.
MonoBehaviour* AddUIText(LevelBuilder& level, Object* gameObject, Object* font, const char* text,
                         const UITextStyle& style);

/// How a selectable control finds its neighbours (the stored navigation mode).
enum class UINavigation : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

/// A root UI object `name` at the world point `position` with a world-space Canvas seen by `camera`, `pixelsPerUnit`
/// of its units to the world's unit, drawn at `sortingOrder`; null (the level invalid, logged) when refused.
Object* AddWorldCanvas(LevelBuilder& level, const char* name, Vector2f position, float pixelsPerUnit, Camera* camera,
                       int32_t sortingOrder);
/// An Outline effect of `colour` at `distance` (in canvas units) on the UI game object's graphic; null when refused.
MonoBehaviour* AddUIOutline(LevelBuilder& level, Object* gameObject, ColorRGBA colour, Vector2f distance);

/// The reference resolution the game's screen canvases scale from (width and height matched half and half).
inline constexpr Vector2f kScreenCanvasReference{1136.0f, 640.0f};

/// A root UI object `name` with an overlay Canvas at `sortingOrder` that scales with the screen from the
/// reference resolution and takes pointer hits on its graphics; null (the level invalid, logged) when refused.
Object* AddScreenCanvas(LevelBuilder& level, const char* name, int32_t sortingOrder);

/// A Button on the game object whose click and submit run `method` of `target` (a listener stored with the
/// scene), navigating as `navigation` says; null (the level invalid, logged) when refused.
MonoBehaviour* AddUIButton(LevelBuilder& level, Object* gameObject, Object* target, const char* method,
                           UINavigation navigation = UINavigation::Automatic);
