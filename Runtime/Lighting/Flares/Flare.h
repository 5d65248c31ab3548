// Flare: the asset of a lens flare, a texture holding several images laid out in one of the fixed layouts and
// the elements drawn from them along the line between the flare and the screen centre.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Texture;

/// One image of the flare drawn at a place on the line from the flare (0) to the screen centre (1).
struct FlareElement
{
    static const char* GetTypeString() { return "FlareElement"; }

    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

/// An image's rectangle in texture coordinates, v downwards from the top edge.
struct FlareImageRect
{
    float umin, vmin, umax, vmax;
};

/// The rectangle of image `index` of `layout`, shrunk by the half texel (hx, hy) as the layout asks; indices
/// outside the layout's images give rectangles outside the texture.
FlareImageRect GetFlareImageRect(int32_t layout, uint32_t index, float hx, float hy);

class Flare : public NamedObject
{
    QUARN_DECLARE_CLASS(Flare, NamedObject)

public:
    Flare(MemoryLabel label, ObjectCreationMode mode);
    ~Flare() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// One element of the initial values (the first kept and overwritten), layout 0, fog on.
    void Reset() override;
    /// An element size, position or colour that is not a finite number takes its initial value (logged once).
    void CheckConsistency() override;

    const dynamic_array<FlareElement>& GetElements() const { return m_Elements; }
    dynamic_array<FlareElement>& GetElements() { return m_Elements; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int32_t layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

private:
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    dynamic_array<FlareElement> m_Elements{kMemRenderer};
    bool m_UseFog = true;
    bool m_ReportedNonFinite = false;
};
