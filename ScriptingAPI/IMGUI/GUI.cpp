// The GUI's active skin (read and written only inside OnGUI, none or a destroyed skin giving the default) and
// the fitted image draw.
#include <algorithm>
#include <cstdint>

#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
// Holds the active skin in static state and draws textures fitted to a rectangle. The skin
// accessors and DrawImage first require a running GUI pass, while ApplySkin makes no such check
// itself. The public draw variants all end in DrawImage, which acts only on repaint events, lets
// FitImage choose the screen and texture rectangles, and hands one argument record to Graphics.
tollan::Ref<GUISkin> GUI::get_activeSkin()
{
    GUIUtility::EnsureInsideGUIPass();
    return Statics()->s_Skin;
}

void GUI::set_activeSkin(tollan::Ref<GUISkin> value)
{
    GUIUtility::EnsureInsideGUIPass();
    ApplySkin(value);
}

void GUI::ApplySkin(tollan::Ref<GUISkin> skin)
{
    if (!QuarnEngine::Object::op_Implicit(skin))
        skin = GUIUtility::GetDefaultSkin();
    Statics()->s_Skin = skin.Get();
    // The default skin can be null too, so it is tested again before activation.
    if (skin != nullptr)
        skin->Activate();
}
void GUI::DrawImageStretched(Rect position, tollan::Ref<Texture> image)
{
    DrawImage(position, image, ImageFit::Stretch, true, 0.0f);
}

void GUI::DrawImageFitted(Rect position, tollan::Ref<Texture> image, ImageFit fit)
{
    DrawImage(position, image, fit, true, 0.0f);
}

void GUI::DrawImageBlended(Rect position, tollan::Ref<Texture> image, ImageFit fit, bool alphaBlend)
{
    DrawImage(position, image, fit, alphaBlend, 0.0f);
}

bool GUI::FitImage(Rect position, ImageFit fit, float imageAspect, Rect* screen, Rect* source)
{
    // Width over height of the target; comparing it with the image's aspect tells which direction
    // has room to spare.
    const float r = position.width / position.height;
    *screen = position;
    *source = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    switch (fit)
    {
    case ImageFit::Stretch:
        return true;
    case ImageFit::FillCrop:
        if (r > imageAspect)
        {
            // A 200 by 100 target (r 2) and a square image give k 0.5: the full width and the
            // middle half of the height are sampled, from 0.25 to 0.75.
            const float k = imageAspect / r;
            *source = Rect{0.0f, (1.0f - k) * 0.5f, 1.0f, k};
        }
        else
        {
            const float k = r / imageAspect;
            *source = Rect{0.5f - k * 0.5f, 0.0f, k, 1.0f};
        }
        return true;
    case ImageFit::Letterbox:
        if (r > imageAspect)
        {
            // For the same sizes at x 0, k 0.5 narrows the drawn area to 100 and moves it to x 50,
            // leaving 50 free on each side.
            const float k = imageAspect / r;
            *screen = Rect{position.x + (1.0f - k) * position.width * 0.5f, position.y, k * position.width,
                           position.height};
        }
        else
        {
            const float k = r / imageAspect;
            *screen = Rect{position.x, position.y + (1.0f - k) * position.height * 0.5f, position.width,
                           k * position.height};
        }
        return true;
    default:
        // An unknown fit makes DrawImage draw nothing, although both rectangles have already been
        // filled in.
        return false;
    }
}

namespace
{
// Truncation turns 0.5 into 127 (from 127.5), and only a full 1.0 reaches 255.
uint8_t Channel(float value)
{
    // Clamped to 0..1, scaled and truncated; a NaN channel reads 0.
    return uint8_t(std::clamp(value >= 0.0f ? value : 0.0f, 0.0f, 1.0f) * 255.0f);
}
} // namespace

void GUI::DrawImage(Rect position, tollan::Ref<Texture> image, ImageFit fit, bool alphaBlend, float imageAspect)
{
    GUIUtility::EnsureInsideGUIPass();
    tollan::Ref<Event> current = Event::get_current();
    // This comes before the texture check, so a null texture is warned about on repaint only and
    // not for layout or input events.
    if (current == nullptr || current->get_type() != EventType::Repaint)
        return;
    if (!QuarnEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning("GUI.DrawImage: the texture is null"_ms);
        return;
    }
    // Zero asks for the image's own aspect, as the three public variants do. The casts keep the
    // division from truncating.
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    InternalDrawTextureArguments arguments{};
    if (!FitImage(position, fit, imageAspect, &arguments.screenRect, &arguments.sourceRect))
        return;
    arguments.mat = alphaBlend ? get_blendMaterial().Get() : get_blitMaterial().Get();
    arguments.texture = image.Get();
    const Color tint = get_color();
    arguments.color = Color32{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
    Graphics::DrawTexture(&arguments);
}
} // namespace QuarnEngine
