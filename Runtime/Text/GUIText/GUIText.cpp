// GUIText: the defaults, the font and material with the default font behind them, the draw in pixel or
// viewport space and the screen rectangle of the drawn block.
#include "Runtime/Text/GUIText/GUIText.h"

#include <cmath>

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/LegacyGUI/Elements/GUIElementTransfer.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"

namespace TextRenderingPrivate
{
namespace
{
// Draws a text element over a camera's image and reports its rectangle on the screen, both from
// the same laid-out block. Drawing and hit testing each resolve a font and material first, then
// get mesh and bounds from the generated text cache through LayOut. From there two coordinate
// paths run side by side: pixel-correct text is anchored at whole pixels, other text is scaled in
// viewport units. The default font and its material are file-wide pointers shared by the elements,
// filled on first need and cleared by CleanupClass.
constexpr int32_t kCentreAlignment = 1;
constexpr int32_t kRightAlignment = 2;
constexpr int kTriangles = 0;
/// The viewport-space text's scale per font pixel.
constexpr float kViewportTextScale = 0.05f;

// Main thread only, as every GUI layer draw.
Font* gGUITextFont = nullptr;
Quarn::Material* gGUITextMaterial = nullptr;

// Null when the font's material ID leads to no object or to one that is not a Material, so callers
// have to test the result.
Quarn::Material* MaterialOf(const Font& font)
{
    return dynamic_cast<Quarn::Material*>(Object::IDToPointer(font.GetMaterialID()));
}

/// The built-in default font and its material, fetched on first need; false (logged) when missing.
bool DefaultFontAndMaterial()
{
    // The font pointer alone tells whether the fetch has been done. A missing font is looked up
    // and logged again on each call; a font found without a material stays cached, and later calls
    // return false without a new lookup or message until CleanupClass.
    if (gGUITextFont == nullptr)
    {
        BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr();
        Object* resource = builtins != nullptr ? builtins->GetResource(TextRendering::Font::kClassID, "Arial.ttf") : nullptr;
        // The cast of a null pointer is null, so a missing manager, a missing resource and one of
        // another type all end in the check below.
        gGUITextFont = dynamic_cast<Font*>(resource);
        if (gGUITextFont == nullptr)
        {
            LogString("Couldn't load default font!");
            return false;
        }
        gGUITextMaterial = MaterialOf(*gGUITextFont);
        if (gGUITextMaterial == nullptr)
            LogString("Couldn't load default font material!");
    }
    return gGUITextMaterial != nullptr;
}

// An element without a game object or transform sits at the origin, which is the corner (0, 0) of
// the viewport.
Vector3f WorldPosition(const GUIElement& element)
{
    const Quarn::GameObject* go = element.GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f{0.0f, 0.0f, 0.0f};
}

Vector3f LossyScale(const GUIElement& element)
{
    const Quarn::GameObject* go = element.GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    return transform != nullptr ? transform->GetLossyScale() : Vector3f{1.0f, 1.0f, 1.0f};
}

/// The scale of a text laid out in viewport units: the lossy scale times the font's pixel scale, y flipped.
Vector3f ViewportScale(const GUIElement& element, const Font& font)
{
    const Vector3f l = LossyScale(element);
    const float q = font.GetPixelScale();
    // With a lossy scale and pixel scale of 1 this is (0.05, -0.05, 1), so a block 10 units wide
    // covers half the viewport's width. DrawElement and ComputeScreenRect both rely on the sign of
    // y.
    return Vector3f{l.x * q * kViewportTextScale, l.y * q * -kViewportTextScale, 1.0f};
}
} // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

void GUIText::Reset()
{
    // Text, font, material, font size and style, colour and the rich text switch are not touched
    // here and keep their values.
    GUIElement::Reset();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelCorrect = true;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f{0.0f, 0.0f};
}

void GUIText::CleanupClass()
{
    // Both pointers go together: a cleared font is what makes DefaultFontAndMaterial fetch again.
    // The objects themselves are not destroyed here.
    gGUITextFont = nullptr;
    gGUITextMaterial = nullptr;
}

bool GUIText::GetFontAndMaterial(Font*& font, Quarn::Material*& material)
{
    font = static_cast<Font*>(m_Font);
    material = m_Material;
    if (font != nullptr && material == nullptr)
        material = MaterialOf(*font);
    if (font == nullptr || material == nullptr)
    {
        // A missing default fails the call even when the element has a font or a material of its
        // own, and both outputs are nulled so that no half pair gets out.
        if (!DefaultFontAndMaterial())
        {
            font = nullptr;
            material = nullptr;
            return false;
        }
        // Only the missing half is filled in: a font whose material is missing is kept and paired
        // with the default font's material, and a material set without a font gets the default
        // font.
        if (font == nullptr)
            font = gGUITextFont;
        if (material == nullptr)
            material = gGUITextMaterial;
    }
    return true;
}

CachedTextMesh* GUIText::LayOut(Font* font, Vector2f& offset)
{
    // One UTF-16 unit per UTF-8 byte is always enough room: a two-byte character gives one unit, a
    // four-byte one gives two. If the allocation fails, length stays 0 and an empty text is laid
    // out.
    dynamic_array<UTF16Char> text(kMemTempAlloc);
    size_t length = 0;
    if (!m_Text.empty() && text.resize_uninitialized(m_Text.size()))
        ConvertUtf8ToUtf16(m_Text.data(), m_Text.size(), text.data(), &length);
    // Red is the lowest byte: 0x80FF0000 unpacks to red 0, green 0, blue 255, alpha 128.
    const ColorRGBA32 color{uint8_t(m_Color.rgba), uint8_t(m_Color.rgba >> 8), uint8_t(m_Color.rgba >> 16),
                            uint8_t(m_Color.rgba >> 24)};
    CachedTextMesh* entry = GetGeneratedTextMesh(text.data(), length, font, m_Anchor, m_Alignment, m_RichText,
                                                 m_PixelCorrect, color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing,
                                                 1.0f, m_FontStyle);
    // The offset is written only when there is an entry, so callers test the entry before they use
    // it.
    if (entry != nullptr)
        offset = GetTextOffset(*entry, Rectf{0.0f, 0.0f, -entry->bounds.width, 2.0f * entry->bounds.height});
    return entry;
}

void GUIText::DrawElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Quarn::Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material) || !IsGfxDeviceCreated())
        return;
    Vector2f offset;
    CachedTextMesh* entry = LayOut(font, offset);
    // The entry holds the mesh by ID, so the lookup can come back empty; the element is then not
    // drawn.
    Mesh* mesh = entry != nullptr ? dynamic_cast<Mesh*>(Object::IDToPointer(entry->meshID)) : nullptr;
    if (mesh == nullptr || mesh->GetIndices().empty())
        return;

    GfxDevice& device = GetGfxDevice();
    // Has to stand before the first matrix change below, and lives until the function returns,
    // also on the early return without a pass context.
    SavedDeviceMatrices saved(device);
    const float w = entry->bounds.width;
    // Rounding keeps pixel-correct text on whole pixels: a width of 101 shifts by 51, not 50.5.
    // ComputeScreenRect works with the offset as LayOut gives it, without this shift.
    if (m_Alignment == kCentreAlignment)
        offset.x += m_PixelCorrect ? std::floor(w * 0.5f + 0.5f) : w * 0.5f;
    else if (m_Alignment == kRightAlignment)
        offset.x += w;
    const Vector3f p = WorldPosition(*this);
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf{0.0f, 0.0f, cameraRect.width, cameraRect.height}, device, true);
        // With p.x 0.5, a camera 801 wide and no pixel offset, the anchor is floor(400.5 + 0.5) =
        // 401.
        const Vector3f at{std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f),
                          std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f), 0.0f};
        // The anchor point, y flipped, then the block's offset: translation(at) x scale(1, -1, 1) x
        // translation(ox, -oy, 0) in one.
        world.SetTRS(Vector3f{at.x + offset.x, at.y + offset.y, 0.0f}, Quaternionf(), Vector3f{1.0f, -1.0f, 1.0f});
    }
    else
    {
        Matrix4x4f projection, identity;
        // The projection spans 0 to 1 on both axes, so the transform's position is used directly
        // as a fraction of the viewport.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        const Vector3f s = ViewportScale(*this, *font);
        // As s.y is negative for a positive scale, subtracting moves a positive offset up, as in
        // the pixel branch: p.y 0.5, offset 10 and s.y -0.05 give 1.0.
        world.SetTRS(Vector3f{p.x + offset.x * s.x, p.y - offset.y * s.y, 0.0f}, Quaternionf(), s);
    }
    device.SetWorldMatrix(world);
    ShaderPassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return;
    // The channel map belongs to the pass just set, so it is asked for anew each time; a pass that
    // yields none is skipped and the next one still runs.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, *context, 0))
            DrawMeshThroughDynamicVBO(*mesh, *channels, kTriangles);
}

Rectf GUIText::ComputeScreenRect(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Quarn::Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return Rectf{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f offset;
    const CachedTextMesh* entry = LayOut(font, offset);
    if (entry == nullptr)
        return Rectf{0.0f, 0.0f, 0.0f, 0.0f};
    const float w = entry->bounds.width, h = entry->bounds.height;
    ScreenManager* screen = GetScreenManagerPtr();
    // The rectangle is in pixels of the whole screen; the camera's size only stands in when there
    // is no screen manager.
    const float screenWidth = screen != nullptr ? float(screen->GetWidth()) : cameraRect.width;
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : cameraRect.height;
    const Vector3f p = WorldPosition(*this);
    if (m_PixelCorrect)
    {
        // The same rounding as in DrawElement. With y up the rectangle starts at its lower edge: a
        // screen 600 high, p.y 1, no offsets and a block 20 high give top 600 and y 580.
        const float left = std::floor(screenWidth * p.x + m_PixelOffset.x + 0.5f);
        const float top = std::floor(screenHeight * p.y + m_PixelOffset.y + 0.5f);
        return Rectf{offset.x + left, offset.y + top - h, w, h};
    }
    const Vector3f s = ViewportScale(*this, *font);
    const float x = (offset.x * s.x + p.x) * screenWidth;
    const float top = (p.y - offset.y * s.y) * screenHeight;
    // The minus sign cancels the negative s.y: a block 2 units high with s.y -0.05 on a screen 600
    // high is 60 pixels high.
    const float height = -h * s.y * screenHeight;
    return Rectf{x, top - height, w * s.x * screenWidth, height};
}

QUARN_DEFINE_OBJECT_TRANSFERS(GUIText)
} // namespace TextRenderingPrivate

QUARN_REGISTER_CLASS(TextRenderingPrivate::GUIText, GUIText, nullptr, nullptr, &TextRenderingPrivate::GUIText::CleanupClass)
