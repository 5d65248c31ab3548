/*
 * Makes UI objects in a level and sets up the components on them, from bare rects and canvases to
 * labels, buttons and outlines. The larger helpers rest on the smaller: the screen and world
 * canvases make an element, then add a canvas from a settings record. Native components are set
 * through their own setters, while the script behaviours are set through the level by the names of
 * their stored fields, so those strings must match the scripts. A helper that cannot add its main
 * component returns null, which callers should expect.
 */
#include "Tools/DataBuilder/Levels/CanvasObjects.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

Quarn::UI::RectTransform* PlaceUIElement(Object* gameObject, const UIPlacement& placement)
{
    if (gameObject == nullptr)
        return nullptr;
    // The cast is checked because a game object may carry a plain Transform, which has no anchors;
    // such an object is left untouched and gives null.
    auto* rect = dynamic_cast<Quarn::UI::RectTransform*>(static_cast<Quarn::GameObject*>(gameObject)->FindTransform());
    if (rect == nullptr)
        return nullptr;
    rect->SetAnchorMin(placement.anchorMin);
    rect->SetAnchorMax(placement.anchorMax);
    rect->SetPivot(placement.pivot);
    rect->SetSizeDelta(placement.sizeDelta);
    rect->SetAnchoredPosition(placement.anchoredPosition);
    return rect;
}

// The object is returned even when it has no rect to place, and is null only when the level made
// none.
Object* MakeUIElement(LevelBuilder& level, const char* name, const UIPlacement& placement, Object* parent,
                      int32_t layer)
{
    Object* gameObject = level.MakeUIObject(name, parent, layer);
    PlaceUIElement(gameObject, placement);
    return gameObject;
}

// Writes every setting whatever the render mode, so a value that a mode has no use for is stored
// all the same.
Quarn::UI::Canvas* AddCanvas(LevelBuilder& level, Object* gameObject, const CanvasSettings& settings)
{
    auto* canvas = static_cast<Quarn::UI::Canvas*>(level.AddComponent(gameObject, Quarn::UI::Canvas::kClassID));
    if (canvas == nullptr)
        return nullptr;
    canvas->SetRenderMode(settings.renderMode);
    canvas->SetCamera(settings.camera);
    canvas->SetPlaneDistance(settings.planeDistance);
    canvas->SetOverrideSorting(settings.overrideSorting);
    canvas->SetSortingOrder(settings.sortingOrder);
    canvas->SetTargetDisplay(settings.targetDisplay);
    return canvas;
}

Quarn::UI::CanvasRenderer* AddCanvasRenderer(LevelBuilder& level, Object* gameObject)
{
    return static_cast<Quarn::UI::CanvasRenderer*>(
        level.AddComponent(gameObject, Quarn::UI::CanvasRenderer::kClassID));
}

Quarn::UI::CanvasGroup* AddCanvasGroup(LevelBuilder& level, Object* gameObject, float alpha, bool ignoreParentGroups)
{
    auto* group =
        static_cast<Quarn::UI::CanvasGroup*>(level.AddComponent(gameObject, Quarn::UI::CanvasGroup::kClassID));
    if (group == nullptr)
        return nullptr;
    group->SetAlpha(alpha);
    group->SetIgnoreParentGroups(ignoreParentGroups);
    return group;
}

// Puts the renderer on the object before the label, so the object should not have one already.
// When the label cannot be added, null is returned and the renderer stays.
MonoBehaviour* AddUIText(LevelBuilder& level, Object* gameObject, Object* font, const char* text,
                         const UITextStyle& style)
{
    // The stored overflow modes: the label's text is never wrapped or cut by its rect.
    constexpr int32_t kOverflow = 1;
    AddCanvasRenderer(level, gameObject);
    MonoBehaviour* label = level.AddBehaviour(gameObject, "Text", kEngineUIImage, kEngineUINamespace);
    if (label == nullptr)
        return nullptr;
    // The dotted names reach into the font record stored inside the label. The font is an object
    // and goes in as a reference, the others as plain values.
    level.SetReference(label, "m_FontData.m_Font", font);
    level.Set(label, "m_FontData.m_FontSize", style.fontSize);
    level.Set(label, "m_FontData.m_Alignment", style.alignment);
    level.Set(label, "m_FontData.m_HorizontalOverflow", kOverflow);
    level.Set(label, "m_FontData.m_VerticalOverflow", kOverflow);
    level.Set(label, "m_Color", style.color);
    level.SetText(label, "m_Text", text);
    return label;
}

// Adds a button that calls the named method on the target when pressed. The target image and
// colours are not set here and keep the script's defaults.
MonoBehaviour* AddUIButton(LevelBuilder& level, Object* gameObject, Object* target, const char* method, UINavigation navigation)
{
    MonoBehaviour* button = level.AddBehaviour(gameObject, "Button", kEngineUIImage, kEngineUINamespace);
    if (button == nullptr)
        return nullptr;
    // The navigation record is a value inside the control: written in place, as the stored field it is.
    if (auto* control = static_cast<QuarnEngine::Button*>(static_cast<void*>(button->GetInstance())))
        control->m_Navigation.m_Mode = QuarnEngine::NavigationMode(navigation);
    level.AddListener(button, "m_OnPressed", target, method);
    return button;
}

// Makes an overlay canvas that scales with the screen from a reference resolution and takes
// pointer input. Only the object and its canvas are required: without either the result is null,
// while a scaler that cannot be added is passed over.
Object* AddScreenCanvas(LevelBuilder& level, const char* name, int32_t sortingOrder)
{
    constexpr int32_t kScaleWithScreenSize = 1;
    constexpr float kMatchWidthOrHeight = 0.5f;
    Object* canvas = MakeUIElement(level, name, UIPlacement{});
    CanvasSettings settings;
    settings.renderMode = Quarn::UI::kOverlayMode;
    settings.sortingOrder = sortingOrder;
    // The null test comes first, so no canvas is added to a missing object.
    if (canvas == nullptr || AddCanvas(level, canvas, settings) == nullptr)
        return nullptr;
    if (MonoBehaviour* scaler = level.AddBehaviour(canvas, "CanvasScaler", kEngineUIImage, kEngineUINamespace))
    {
        level.Set(scaler, "m_UiScaleMode", kScaleWithScreenSize);
        level.Set(scaler, "m_ReferenceResolution", kScreenCanvasReference);
        level.Set(scaler, "m_MatchWidthOrHeight", kMatchWidthOrHeight);
    }
    level.AddBehaviour(canvas, "GraphicRaycaster", kEngineUIImage, kEngineUINamespace);
    return canvas;
}

// Makes a canvas that stands in the world at a position in world units. Only its contents are
// scaled, so sizes below it are given in pixels.
Object* AddWorldCanvas(LevelBuilder& level, const char* name, Vector2f position, float pixelsPerUnit, Camera* camera,
                       int32_t sortingOrder)
{
    UIPlacement placement;
    placement.anchoredPosition = position;
    Object* canvas = MakeUIElement(level, name, placement);
    if (canvas == nullptr)
        return nullptr;
    // At 100 pixels to the unit the scale is 0.01, and an element 300 pixels wide spans 3 units.
    // The value must not be zero, as the scale would be infinite.
    const float scale = 1.0f / pixelsPerUnit;
    // All three axes get the same scale, so the contents keep their proportions.
    if (Quarn::Transform* transform = LevelBuilder::TransformOf(canvas))
        transform->SetLocalScale({scale, scale, scale});
    CanvasSettings settings;
    settings.renderMode = Quarn::UI::kWorldMode;
    settings.camera = camera;
    settings.sortingOrder = sortingOrder;
    AddCanvas(level, canvas, settings);
    return canvas;
}

// Puts the effect on the same object as the graphic it outlines. Colour and distance are set only
// when the behaviour was added; otherwise the result is null.
MonoBehaviour* AddUIOutline(LevelBuilder& level, Object* gameObject, ColorRGBA colour, Vector2f distance)
{
    MonoBehaviour* outline = level.AddBehaviour(gameObject, "Outline", kEngineUIImage, kEngineUINamespace);
    if (outline != nullptr)
    {
        level.Set(outline, "m_EffectColor", colour);
        level.Set(outline, "m_EffectDistance", distance);
    }
    return outline;
}
