// GUITexture: the textured element of the legacy screen-space GUI. Its transform and pixel inset give a
// rectangle in the camera's viewport; it draws its texture there as a nine-part grid whose borders stay
// unscaled while the middle stretches, in its vertex colour, through its own property sheet of the shared
// GUI material's shader.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/LegacyGUI/Elements/GUIElement.h"
#include "Runtime/Objects/Registry/PPtr.h"

class ShaderPropertySheet;
class Texture;

class GUITexture : public GUIElement
{
    QUARN_DECLARE_CLASS(GUITexture, GUIElement)

public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The behaviour's awake, then the property sheet.
    void AwakeAfterLoad(int32_t mode) override;
    /// Borders 0, colour (0.5, 0.5, 0.5, 0.5).
    void Reset() override;

    void DrawElement(const Rectf& cameraRect) override;
    /// From the world position P and scale S and the inset I: (P - S / 2) x camera size + I, y up.
    Rectf ComputeScreenRect(const Rectf& cameraRect) override;

    /// Rebuilds the property sheet from the shared shader's defaults and the texture; with no texture the
    /// old sheet stays.
    void BuildPropertySheet();
    /// Stores the texture's ID and its data size and mip shift, then rebuilds the sheet.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    /// Stores the colour, then rebuilds the sheet.
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    /// Takes effect at the next draw; the sheet is not rebuilt.
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int left, int right, int top, int bottom);
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    const ShaderPropertySheet* GetPropertySheet() const { return m_PropertySheet; }

    /// Forgets the shared GUI material.
    static void CleanupClass();

private:
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBA m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset{0.0f, 0.0f, 0.0f, 0.0f};
    ShaderPropertySheet* m_PropertySheet = nullptr;
    int32_t m_CachedDataWidth = 0;
    int32_t m_CachedDataHeight = 0;
    int32_t m_CachedMipShift = 0;
};
