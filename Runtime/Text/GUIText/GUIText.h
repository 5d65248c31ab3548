// GUIText: the legacy screen-space text element. Its game object's transform places the text in a camera's
// viewport; it lays the text out through the generated text mesh cache on every draw and hit test, draws the
// cached mesh with its material (the font's, or the default font's) over the camera's image, and answers hit
// tests with the text's rectangle on the screen.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/LegacyGUI/Elements/GUIElement.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/TextMesh/TextMesh.h"

namespace Quarn
{
class Material;
}

namespace TextRenderingPrivate
{
struct CachedTextMesh;

class GUIText : public GUIElement
{
    QUARN_DECLARE_CLASS(GUIText, GUIElement)

public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Anchor and alignment 0, pixel correct, line spacing 1, tab size 4, no pixel offset.
    void Reset() override;

    /// The font ("m_Font", else the default font) and the material ("m_Material", else the font's, else the
    /// default font's); false with both null when the default font or, at its first fetch, its material is
    /// missing (logged).
    bool GetFontAndMaterial(Font*& font, Quarn::Material*& material);

    void DrawElement(const Rectf& cameraRect) override;
    /// The drawn block in screen pixels, y up; all zero for an empty text or without a font.
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFontID(InstanceID font) { m_Font.SetInstanceID(font); }
    void SetMaterialID(InstanceID material) { m_Material.SetInstanceID(material); }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetColor(uint32_t rgba) { m_Color.rgba = rgba; }
    void SetPixelCorrect(bool on) { m_PixelCorrect = on; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetRichText(bool on) { m_RichText = on; }

    /// Forgets the default font and its material (a restarted engine fetches them again).
    static void CleanupClass();

private:
    /// The cache's entry of the text with this element's settings, and the block's offset (ox, oy) in the
    /// rectangle (0, 0, -w, 2h).
    CachedTextMesh* LayOut(Font* font, Vector2f& offset);

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<TextRendering::Font> m_Font;
    PPtr<Quarn::Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    TextMeshColor m_Color;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    // Flags as the stored type tree carries them.
    constexpr TransferMetaFlags kTextFieldFlags = 2048;
    constexpr TransferMetaFlags kOffsetFlags = 0x200000;
    GUIElement::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kTextFieldFlags);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kTextFieldFlags);
    transfer.Transfer(m_Alignment, "m_Alignment", kTextFieldFlags);
    transfer.Align();
    transfer.Transfer(m_PixelOffset, "m_PixelOffset", kOffsetFlags);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}
} // namespace TextRenderingPrivate
