// TextMesh: the component that shows a text in the scene. It lays its text out through the generated text
// mesh cache and copies the result into a private mesh, scaled to world units, y up and placed by the anchor,
// which it hands to the MeshRenderer on its game object (with the font's material when the renderer has none).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Text/Fonts/Font.h"

class Mesh;

namespace TextRenderingPrivate
{
/// The stored colour of a text mesh: the four bytes r, g, b, a as one word.
struct TextMeshColor
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    uint32_t rgba = 0xFFFFFFFFu;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
    }
};

class TextMesh : public Quarn::Component
{
    QUARN_DECLARE_CLASS(TextMesh, Quarn::Component)

public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);

    static const char* GetTypeString() { return kClassName; }
    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void ReleaseBeforeDestroy() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The private mesh, made on first use.
    Mesh* GetMesh();
    /// "m_Font", else the built-in "Arial.ttf".
    Font* GetFont() const;
    /// Gives the game object's MeshRenderer the mesh, and the font's material when its first slot is empty.
    void SetupMeshRenderer();
    /// Lays the text out and copies it into the private mesh.
    void ApplyToMesh();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFontID(InstanceID font) { m_Font.SetInstanceID(font); }
    InstanceID GetFontID() const { return m_Font.GetInstanceID(); }
    void SetOffsetZ(float offset) { m_OffsetZ = offset; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetRichText(bool rich) { m_RichText = rich; }
    void SetColor(uint32_t rgba) { m_Color.rgba = rgba; }
    uint32_t GetColor() const { return m_Color.rgba; }

    /// Registers the handler that sets up a MeshRenderer added later.
    static void InitializeClass();

private:
    static void OnDidAddComponent(Object* receiver, int32_t messageID, MessageArgument* argument);

    std::string m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<TextRendering::Font> m_Font;
    TextMeshColor m_Color;
    /// The private mesh, found by its ID (an unload may have deleted it already).
    InstanceID m_MeshID = kInstanceIDNone;
};

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

/// Re-applies the mesh of every loaded text mesh.
void ApplyAllTextMeshes();
} // namespace TextRenderingPrivate
