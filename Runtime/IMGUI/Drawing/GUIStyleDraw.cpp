// Drawing a style on the device.
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"

#include <algorithm>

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
// The whole texture in normalised coordinates. DrawQuad passes it for each quad, so no quad drawn
// here shows just a part of its texture.
const Rectf kFullSource{0.0f, 0.0f, 1.0f, 1.0f};

FastPropertyName PropertyName(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

/// Draws the generator's mesh translated by its placement offset in `textRect`, with the text material.
void DrawText(const GUIStyle& style, TextRenderingPrivate::CachedTextMesh& generator, const Rectf& textRect,
              const ColorRGBA& color)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    // The generator holds its mesh by ID, so the mesh is looked up for each draw. A mesh that is
    // gone gives null and ends the draw below.
    Mesh* mesh = dynamic_cast<Mesh*>(Object::IDToPointer(generator.meshID));
    TextRenderingPrivate::Font* font = GUIStyleTextFont(style);
    Quarn::Material* material = GetGUITextMaterial();
    ShaderPassContext* context = GetGlobalPassContext();
    // All that the draw needs is checked before the material or the device is changed, so an early
    // return leaves both as they were. An empty index list means there are no glyphs to draw.
    if (text == nullptr || mesh == nullptr || mesh->GetIndices().empty() || font == nullptr || material == nullptr ||
        context == nullptr || !IsGfxDeviceCreated())
        return;
    static const FastPropertyName kMainTex = PropertyName("_MainTex"), kColor = PropertyName("_Color");
    // One text material serves all styles, so its colour and glyph texture are set again for each
    // text. What the previous text left there must not be relied on.
    material->SetColor(kColor, color);
    if (Texture* glyphs = ResolveGUITexture(font->GetTexture()))
        material->SetTexture(kMainTex, glyphs);
    GfxDevice& device = GetGfxDevice();
    // Taken before the world matrix is replaced, and alive until the function ends, after the last
    // pass is drawn.
    SavedDeviceMatrices saved(device);
    const Vector2f offset = text->GetTextOffset(generator, textRect);
    // The cached mesh is moved by the world matrix and its vertices stay untouched, so the same
    // mesh can be drawn at another place without being generated again. An offset of (10, 4) puts
    // a vertex at (2, 3) on (12, 7).
    Matrix4x4f world;
    world.SetTranslate(Vector3f{offset.x, offset.y, 0.0f});
    device.SetWorldMatrix(world);
    // A pass for which SetPass gives no channel map is skipped, and the passes after it are still
    // tried.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, *context, 0))
            DrawMeshThroughDynamicVBO(*mesh, *channels, kPrimitiveTriangles);
}

// Backgrounds, images, cursors, selections and underlines all come through here, and so share the
// clip material and are cut by the clip rectangle in force. The four border widths are those of
// the slices; zeros draw the texture as one plain quad. Without a texture or material nothing is
// drawn.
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
    // The bit number is the state's index: if only states 0 and 2 have textures that resolve, the
    // mask is 1 | 4 = 5. An ID that is set but resolves to no texture leaves its bit clear.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        if (ResolveGUITexture(style.GetState(i).m_Background) != nullptr)
            mask |= 1u << i;
    return mask;
}

namespace
{
/// A style's draw worked out: the plan with the content's measured text, and its generator.
struct PlannedDraw
{
    GUIStyleDrawPlan plan;
    // Points into the text module's cache and is not owned here. It stays null when the plan is
    // culled, the style shows images only, the text is empty or there is no text module.
    TextRenderingPrivate::CachedTextMesh* generator = nullptr;
};

// Plans twice when there is text. The first plan gives the shown state's text colour and the
// snapped rectangle, which the text request needs. The second takes the measured text size and so
// can place the text and the image. The two calls must differ in nothing but the sizes, or the
// text would be generated for another state than the one drawn.
PlannedDraw PlanWithText(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                         const GUIContentNative& content, GUIStyleFlags flags, bool hoverAlways)
{
    const uint32_t backgrounds = GUIStyleBackgroundMask(style);
    // The text is measured only once the state (and so its colour) is known: plan without it first.
    GUIStyleContentSizes sizes;
    sizes.imageSize = GUIContentImageSize(content);
    PlannedDraw out;
    out.plan = PlanGUIStyleDraw(style, state, rect, sizes, flags, backgrounds, hoverAlways);
    // Here the first plan is final, as it already knows the image size and there is no text to
    // measure.
    if (out.plan.culled || style.m_ImagePosition == kGUIImageOnly || content.text.empty())
        return out;
    // Reads the snapped rectangle and the colour from the first plan, so it must come before that
    // plan is overwritten below.
    out.generator = GUIStyleGetTextGenerator(style, state, out.plan.snapped, content, ToGUIVertexColor(out.plan.textColor));
    sizes.hasText = out.generator != nullptr;
    sizes.textSize = GUIStyleTextSize(out.generator);
    out.plan = PlanGUIStyleDraw(style, state, rect, sizes, flags, backgrounds, hoverAlways);
    return out;
}

void DrawBackground(const GUIStyle& style, const GUIStyleDrawPlan& plan)
{
    if (!plan.drawBackground)
        return;
    const RectOffset& border = style.m_Border;
    // The texture is that of the state the plan chose, which need not be the state the flags alone
    // suggest. Only backgrounds pass the style's border; the other quads pass zeros.
    DrawQuad(plan.background, ResolveGUITexture(style.GetState(plan.state).m_Background), plan.backgroundColor,
             border.m_Left, border.m_Right, border.m_Top, border.m_Bottom);
}

void DrawContent(const GUIStyle& style, const GUIStyleDrawPlan& plan, TextRenderingPrivate::CachedTextMesh* generator,
                 const GUIContentNative& content, const Rectf& visible)
{
    if (plan.contentHidden)
        return;
    // Narrowed for the content alone and put back to `visible` at the end, so `visible` must be
    // the clip rectangle in force when this is called.
    if (plan.contentClipNarrowed)
        SetGUIClipRect(plan.contentClip);
    if (plan.placement.textPlaced && generator != nullptr)
        DrawText(style, *generator, plan.placement.text, plan.textColor);
    // Drawn after the text, so an image that overlaps the text lies over it.
    if (plan.placement.imagePlaced)
        DrawQuad(plan.placement.image, ResolveGUITexture(content.image), plan.imageColor, 0, 0, 0, 0);
    if (plan.contentClipNarrowed)
        SetGUIClipRect(visible);
}

void DrawWhite(const Rectf& quad, const ColorRGBA& colour)
{
    // A white texture takes on the vertex colour unchanged, which gives a flat quad that the clip
    // material still cuts to the clip rectangle.
    DrawQuad(quad, GetWhiteTexture(), colour, 0, 0, 0, 0);
}
} // namespace

void GUIStyleDrawWithFlags(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                           const GUIContentNative& content, GUIStyleFlags flags)
{
    const PlannedDraw planned = PlanWithText(style, state, rect, content, flags, false);
    // A culled style returns before the clip rectangle is set, so the one set by an earlier draw
    // stays.
    if (planned.plan.culled)
        return;
    const Rectf visible = state.clip.visibleArea;
    SetGUIClipRect(visible);
    DrawBackground(style, planned.plan);
    DrawContent(style, planned.plan, planned.generator, content, visible);
}

void GUIStyleDrawWithTextSelection(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                                   const GUIContentNative& content, const GUIStyleFlags& flags,
                                   const GUITextSelection& selection)
{
    // Snapped before planning, and then used for the plan, the character positions and the content
    // rectangle alike. With the raw `rect` in one of these, cursor and glyphs could part by a
    // fraction of a pixel.
    const Rectf snapped = SnapGUISelectionRect(style, rect);
    const PlannedDraw planned = PlanWithText(style, state, snapped, content, flags, true);
    if (planned.plan.culled)
        return;
    const Rectf visible = state.clip.visibleArea;
    SetGUIClipRect(visible);
    DrawBackground(style, planned.plan);
    // This block sits between background and content, so the text is drawn over the highlight and
    // stays readable.
    if (flags.keyboardFocus && state.enabled != 0)
    {
        const int32_t length = int32_t(content.text.size());
        // A selection may run backwards: firstIndex 7 and lastIndex 3 give low 3 and high 7, while
        // the cursor still belongs at 3.
        const int32_t low = std::min(selection.firstIndex, selection.lastIndex);
        const int32_t high = std::max(selection.firstIndex, selection.lastIndex);
        const auto position = [&](int32_t index) {
            // The position comes back with the clip offset added, as callers outside drawing want
            // it. Quads are drawn without it, so it is taken off again: a laid-out x of 100 with a
            // clip offset of -30 returns as 70 and is drawn at 100. The content offset is kept.
            Vector2f p = GUIStyleGetCursorPixelPosition(style, state, snapped, content, index);
            return Vector2f{p.x - style.m_ClipOffset.x, p.y - style.m_ClipOffset.y};
        };
        const float lineHeight = GUIStyleGetLineHeight(style);
        const Rectf c = GUISelectionContentRect(style, snapped, visible);
        const bool clipped = style.m_TextClipping != 0;
        if (clipped)
            SetGUIClipRect(c);
        const Vector2f p1 = position(low), p2 = position(high);
        // The cursor follows lastIndex and not the higher end, so it is worked out apart from p1
        // and p2.
        const Vector2f last = position(selection.lastIndex);
        const ColorRGBA cursor = MultiplyGUIColors(selection.cursorColour, state.color);
        const Rectf cursorQuad = GUIStyleCursorQuad(last, lineHeight, selection.lastIndex, length, snapped);
        // Composition is tested first, so a pending composition is underlined and never
        // highlighted, whatever its two indices are. A plain selection gets the highlight and no
        // cursor.
        if (selection.composition)
        {
            // The text colour of the state being drawn, times the GUI colour and the content tint.
            // No halving of alpha is needed, since this branch runs only while the GUI is enabled.
            const ColorRGBA underline = MultiplyGUIColors(
                MultiplyGUIColors(style.GetState(planned.plan.state).m_TextColor, state.color), state.contentTint);
            GUIUnderlineWalk walk(p1, p2, lineHeight, c);
            for (Rectf quad; walk.Next(quad);)
                DrawWhite(quad, underline);
            DrawWhite(cursorQuad, cursor);
        }
        else if (low == high)
            DrawWhite(cursorQuad, cursor);
        else
        {
            // The array's size is the limit on what GUIStyleSelectionQuads may write. Only the
            // first `count` entries are set, and the loop draws no others.
            Rectf quads[3];
            const int count = GUIStyleSelectionQuads(p1, p2, lineHeight, c, quads);
            const ColorRGBA highlight = MultiplyGUIColors(selection.selectionColour, state.color);
            for (int i = 0; i < count; ++i)
                DrawWhite(quads[i], highlight);
        }
        // Put back before DrawContent, which expects `visible` to be in force and does its own
        // narrowing from the plan.
        if (clipped)
            SetGUIClipRect(visible);
    }
    DrawContent(style, planned.plan, planned.generator, content, visible);
}

void GUIStyleDraw(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContentNative& content,
                  int32_t controlID, bool on)
{
    bool overInClip = false;
    const GUIStyleFlags flags = GUIStyleFlagsForControl(state, rect, controlID, on, &overInClip);
    // Drawing and tooltips are independent: a style culled inside this call still goes on to the
    // tooltip checks below.
    GUIStyleDrawWithFlags(style, state, rect, content, flags);
    // An empty tooltip leaves both stored tooltips alone, so one taken from an earlier control
    // stands. Where several controls qualify, the last one drawn wins.
    if (content.tooltip.empty())
        return;
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    if (controlID == hot || overInClip)
        state.hoverTooltip.assign(content.tooltip);
    if (flags.keyboardFocus)
        state.focusTooltip.assign(content.tooltip);
}

void GUIStyleDrawCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                        const GUIContentNative& content, int32_t index, const ColorRGBA& cursorColour)
{
    if (state.enabled == 0)
        return;
    // Uses `rect` as given, where the text-field draw first snaps it. A caller that wants the
    // cursor to line up with that text has to pass the matching rectangle.
    Vector2f p = GUIStyleGetCursorPixelPosition(style, state, rect, content, index);
    p.x -= style.m_ClipOffset.x;
    p.y -= style.m_ClipOffset.y;
    const Rectf quad = GUIStyleCursorQuad(p, GUIStyleGetLineHeight(style), index, int32_t(content.text.size()), rect);
    DrawWhite(quad, MultiplyGUIColors(cursorColour, state.color));
}
