// Drawing a style on the device and the text queries over the text module's generators.
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Drawing/GUIMaterials.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The two request values the GUI's text passes unchanged: the tab size and the line spacing.
constexpr float kGUITabSize = 16.0f;
constexpr float kGUILineSpacing = 1.0f;

const Rectf kFullSource{0.0f, 0.0f, 1.0f, 1.0f};

FastPropertyName PropertyName(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

Texture* ResolveTexture(InstanceID id)
{
    return id != kInstanceIDNone ? dynamic_cast<Texture*>(Object::IDToPointer(id)) : nullptr;
}

TextRenderingPrivate::Font* StyleFont(const GUIStyle& style)
{
    return dynamic_cast<TextRenderingPrivate::Font*>(GetGUIStyleFont(style));
}

float Round(float value)
{
    return std::floor(value + 0.5f);
}

/// The wrap width of the request: 0 without word wrap; the content width less a left image's fitted width.
float WrapWidth(const GUIStyle& style, const Rectf& content, const GUIContentNative& native)
{
    if (!style.m_WordWrap)
        return 0.0f;
    float width = content.width;
    if (style.m_ImagePosition == kGUIImageLeft)
    {
        const Vector2f image = GUIContentImageSize(native);
        if (image.x > 0.0f && image.y > 0.0f)
        {
            const float factor = std::min(content.height / image.y, content.width / image.x);
            const float clamped = factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;
            width -= Round(image.x * clamped);
        }
    }
    return width;
}

/// Draws the generator's mesh translated by its placement offset in `textRect`, with the text material.
void DrawText(const GUIStyle& style, TextRenderingPrivate::CachedTextMesh& generator, const Rectf& textRect,
              const ColorRGBA& color)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    Mesh* mesh = dynamic_cast<Mesh*>(Object::IDToPointer(generator.meshID));
    TextRenderingPrivate::Font* font = StyleFont(style);
    Quarn::Material* material = GetGUITextMaterial();
    ShaderPassContext* context = GetGlobalPassContext();
    if (text == nullptr || mesh == nullptr || mesh->GetIndices().empty() || font == nullptr || material == nullptr ||
        context == nullptr || !IsGfxDeviceCreated())
        return;
    static const FastPropertyName kMainTex = PropertyName("_MainTex"), kColor = PropertyName("_Color");
    material->SetColor(kColor, color);
    if (Texture* glyphs = ResolveTexture(font->GetTexture()))
        material->SetTexture(kMainTex, glyphs);
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    const Vector2f offset = text->GetTextOffset(generator, textRect);
    Matrix4x4f world;
    world.SetTranslate(Vector3f{offset.x, offset.y, 0.0f});
    device.SetWorldMatrix(world);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, *context, 0))
            DrawMeshThroughDynamicVBO(*mesh, *channels, kPrimitiveTriangles);
}

void DrawQuad(const Rectf& rect, Texture* texture, const ColorRGBA& color, int left, int right, int top, int bottom)
{
    Quarn::Material* material = GetGUIClipMaterial();
    if (texture == nullptr || material == nullptr)
        return;
    DrawGUITexture(rect, texture, kFullSource, left, right, top, bottom, ToGUIVertexColor(color), material);
}
} // namespace

uint32_t GUIStyleBackgroundMask(const GUIStyle& style)
{
    uint32_t mask = 0;
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        if (ResolveTexture(style.GetState(i).m_Background) != nullptr)
            mask |= 1u << i;
    return mask;
}

Vector2f GUIContentImageSize(const GUIContentNative& content)
{
    const Texture* image = ResolveTexture(content.image);
    return image != nullptr ? Vector2f{float(image->GetDataWidth()), float(image->GetDataHeight())} : Vector2f{};
}

ColorRGBA32 GUIStyleMeasureColor(const GUIStyle& style, const GUIDisplayState& state)
{
    ColorRGBA color = MultiplyGUIColors(MultiplyGUIColors(state.color, state.contentTint), style.m_Normal.m_TextColor);
    if (state.enabled == 0)
        color.a *= 0.5f;
    return ToGUIVertexColor(color);
}

TextRenderingPrivate::CachedTextMesh* GUIStyleGetTextGenerator(const GUIStyle& style, const GUIDisplayState& state,
                                                               const Rectf& rect, const GUIContentNative& content,
                                                               ColorRGBA32 color)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr || (style.m_WordWrap && style.m_ImagePosition == kGUIImageOnly))
        return nullptr;
    const Rectf c = GUIStyleContentRect(style, rect);
    const int32_t anchor = style.m_Alignment >= 0 && style.m_Alignment <= 8 ? style.m_Alignment : 0;
    const float width = WrapWidth(style, c, content);
    return text->GetGeneratedTextMesh(reinterpret_cast<const UTF16Char*>(content.text.data()), content.text.size(),
                                      StyleFont(style), anchor, anchor % 3, style.m_RichText, true, color,
                                      style.m_FontSize, std::isfinite(width) && width > 0.0f ? width : 0.0f,
                                      kGUITabSize, kGUILineSpacing, state.pixelsPerPoint, style.m_FontStyle);
}

float GUIStyleGetLineHeight(const GUIStyle& style)
{
    const TextRenderingPrivate::Font* font = StyleFont(style);
    if (font == nullptr)
        return 0.0f;
    constexpr int32_t kLargestFontSize = 500;
    if (style.m_FontSize != 0 && font->GetFontSize() != 0)
        return float(std::min(style.m_FontSize, kLargestFontSize)) * font->GetLineSpacing() / float(font->GetFontSize());
    return font->GetLineSpacing();
}

Vector2f GUIStyleTextSize(const TextRenderingPrivate::CachedTextMesh* generator)
{
    return generator != nullptr ? Vector2f{generator->bounds.width, generator->bounds.height} : Vector2f{};
}

void GUIStyleDrawWithFlags(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                           const GUIContentNative& content, GUIStyleFlags flags)
{
    const uint32_t backgrounds = GUIStyleBackgroundMask(style);
    // The text is measured only once the state (and so its colour) is known: plan without it first.
    GUIStyleContentSizes sizes;
    sizes.imageSize = GUIContentImageSize(content);
    GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, state, rect, sizes, flags, backgrounds);
    if (plan.culled)
        return;
    TextRenderingPrivate::CachedTextMesh* generator = nullptr;
    if (style.m_ImagePosition != kGUIImageOnly && !content.text.empty())
    {
        generator = GUIStyleGetTextGenerator(style, state, plan.snapped, content, ToGUIVertexColor(plan.textColor));
        sizes.hasText = generator != nullptr;
        sizes.textSize = GUIStyleTextSize(generator);
        plan = PlanGUIStyleDraw(style, state, rect, sizes, flags, backgrounds);
    }
    const Rectf visible = state.clip.visibleArea;
    SetGUIClipRect(visible);
    if (plan.drawBackground)
    {
        const RectOffset& border = style.m_Border;
        DrawQuad(plan.background, ResolveTexture(style.GetState(plan.state).m_Background), plan.backgroundColor,
                 border.m_Left, border.m_Right, border.m_Top, border.m_Bottom);
    }
    if (plan.contentHidden)
        return;
    if (plan.contentClipNarrowed)
        SetGUIClipRect(plan.contentClip);
    if (plan.placement.textPlaced && generator != nullptr)
        DrawText(style, *generator, plan.placement.text, plan.textColor);
    if (plan.placement.imagePlaced)
        DrawQuad(plan.placement.image, ResolveTexture(content.image), plan.imageColor, 0, 0, 0, 0);
    if (plan.contentClipNarrowed)
        SetGUIClipRect(visible);
}

void GUIStyleDraw(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContentNative& content,
                  int32_t controlID, bool on)
{
    bool overInClip = false;
    const GUIStyleFlags flags = GUIStyleFlagsForControl(state, rect, controlID, on, &overInClip);
    GUIStyleDrawWithFlags(style, state, rect, content, flags);
    if (content.tooltip.empty())
        return;
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    if (controlID == hot || overInClip)
        state.hoverTooltip.assign(content.tooltip);
    if (flags.keyboardFocus)
        state.focusTooltip.assign(content.tooltip);
}

Vector2f GUIStyleGetCursorPixelPosition(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                       const GUIContentNative& content, int32_t index)
{
    const Rectf c = GUIStyleContentRect(style, rect);
    TextRendering::ITextRendering* text = GetITextRendering();
    TextRenderingPrivate::CachedTextMesh* generator =
        GUIStyleGetTextGenerator(style, state, rect, content, GUIStyleMeasureColor(style, state));
    if (text == nullptr || generator == nullptr)
        return Vector2f{c.x, c.y};
    const Rectf moved{c.x + style.m_ContentOffset.x, c.y + style.m_ContentOffset.y, c.width, c.height};
    return text->GetCursorPosition(*generator, moved, index);
}

void GUIStyleDrawCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                        const GUIContentNative& content, int32_t index, const ColorRGBA& cursorColour)
{
    if (state.enabled == 0)
        return;
    Vector2f p = GUIStyleGetCursorPixelPosition(style, state, rect, content, index);
    p.x -= style.m_ClipOffset.x;
    p.y -= style.m_ClipOffset.y;
    const Rectf quad = GUIStyleCursorQuad(p, GUIStyleGetLineHeight(style), index, int32_t(content.text.size()), rect);
    DrawQuad(quad, GetWhiteTexture(), MultiplyGUIColors(cursorColour, state.color), 0, 0, 0, 0);
}
