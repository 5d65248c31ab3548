// `this` is resolved with GetNativeOrThrow (a null or destroyed object raises the null-reference exception);
// value types travel by pointer, read and written, never kept.
#include "Runtime/Scripting/Bindings/LegacyGUI/LegacyGUIBindings.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Textures/Texture.h"

namespace LegacyGUICalls
{
// Tells whether a screen point lies on the element, leaving the test itself to
// ContainsScreenPoint. Only x and y of the position are used; z is dropped. The rectangle passed
// along comes from the camera if there is one, otherwise from the screen.
ScriptingBool ElementHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition, ScriptingObjectPtr camera)
{
    GUIElement* element = GetNativeOrThrow<GUIElement>(self);
    const Vector3f& p = *CheckScriptingArgumentNotNull(screenPosition);
    // This empty rectangle is what the element gets when there is neither a live camera nor a
    // screen manager, so the call still answers instead of raising.
    Rectf cameraRect{0.0f, 0.0f, 0.0f, 0.0f};
    // A null or destroyed camera is an accepted argument, hence GetNativeOrNull. On a 1280 by 720
    // screen the fallback rectangle is then (0, 0, 1280, 720).
    if (Camera* native = GetNativeOrNull<Camera>(camera))
        cameraRect = native->GetPixelRect();
    else if (const ScreenManager* screen = GetScreenManagerPtr())
        cameraRect = Rectf{0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight())};
    return element->ContainsScreenPoint(Vector2f{p.x, p.y}, cameraRect) ? 1 : 0;
}

// Takes no camera, unlike the element's test, and hands back the managed twin of what the layer
// reports as hit rather than a yes or no.
ScriptingObjectPtr LayerHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUILayer* layer = GetNativeOrThrow<GUILayer>(self);
    const Vector3f& p = *CheckScriptingArgumentNotNull(screenPosition);
    return TwinOf(layer->HitTest(Vector2f{p.x, p.y}));
}

void INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* value)
{
    *CheckScriptingArgumentNotNull(value) = GetNativeOrThrow<GUITexture>(self)->GetColor();
}

void INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrThrow<GUITexture>(self)->SetColor(*CheckScriptingArgumentNotNull(value));
}

ScriptingObjectPtr get_texture(ScriptingObjectPtr self)
{
    return TwinOf(GetNativeOrThrow<GUITexture>(self)->GetTexture());
}

void set_texture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // The receiver must be alive, but the texture may be null: a null or destroyed one reaches
    // SetTexture as a null pointer and raises nothing here.
    GetNativeOrThrow<GUITexture>(self)->SetTexture(GetNativeOrNull<Texture>(texture));
}

void INTERNAL_get_pixelInset(ScriptingObjectPtr self, Rectf* value)
{
    *CheckScriptingArgumentNotNull(value) = GetNativeOrThrow<GUITexture>(self)->GetPixelInset();
}

void INTERNAL_set_pixelInset(ScriptingObjectPtr self, const Rectf* value)
{
    GetNativeOrThrow<GUITexture>(self)->SetPixelInset(*CheckScriptingArgumentNotNull(value));
}
} // namespace LegacyGUICalls

void RegisterLegacyGUIBindings()
{
    using namespace LegacyGUICalls;
    // Both hit tests have the same managed method name, so the class part of the text is what
    // keeps them apart.
    RegisterBinding("QuarnEngine.GUIElement::INTERNAL_CALL_HitTest", &ElementHitTest);
    RegisterBinding("QuarnEngine.GUILayer::INTERNAL_CALL_HitTest", &LayerHitTest);
    RegisterBinding("QuarnEngine.GUITexture::INTERNAL_get_color", &INTERNAL_get_color);
    RegisterBinding("QuarnEngine.GUITexture::INTERNAL_set_color", &INTERNAL_set_color);
    RegisterBinding("QuarnEngine.GUITexture::get_texture", &get_texture);
    RegisterBinding("QuarnEngine.GUITexture::set_texture", &set_texture);
    RegisterBinding("QuarnEngine.GUITexture::INTERNAL_get_pixelInset", &INTERNAL_get_pixelInset);
    RegisterBinding("QuarnEngine.GUITexture::INTERNAL_set_pixelInset", &INTERNAL_set_pixelInset);
}
