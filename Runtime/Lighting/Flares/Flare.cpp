/*
 * Holds a flare's texture, layout and elements, loads and saves them, and works out where an image
 * lies in the texture. GetFlareImageRect stands apart from the asset: it takes a layout number and
 * an image index and returns texture coordinates. CheckConsistency repairs non-finite element
 * values from a default-built FlareElement, and Reset starts from the same defaults, so the member
 * initializers are the single source for both.
 */
#include "Runtime/Lighting/Flares/Flare.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Textures/Texture.h"

namespace
{
constexpr TransferMetaFlags kFlareValueFlags = TransferMetaFlags(0x0800);

/// Replaces a value that is not a finite number; answers whether it did.
bool ReplaceNonFinite(float& value, float fallback)
{
    if (std::isfinite(value))
        return false;
    value = fallback;
    return true;
}
} // namespace

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFlareValueFlags);
    transfer.Transfer(m_Position, "m_Position", kFlareValueFlags);
    transfer.Transfer(m_Size, "m_Size", kFlareValueFlags);
    transfer.Transfer(m_Color, "m_Color", kFlareValueFlags);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

// Picks the image's rectangle as fractions of the texture, then pulls edges in by half a texel to
// keep filtering from reaching neighbouring images. The right and bottom edges are pulled in for
// every image, the left and top ones only where the flags stay set.
FlareImageRect GetFlareImageRect(int32_t layout, uint32_t index, float hx, float hy)
{
    // Rectangles before the half-texel insets, and which edges keep them.
    FlareImageRect r{0, 0, 1, 1};
    bool insetLeft = true, insetTop = true;
    const float k = float(index);
    if (layout == 0 || layout == 1)
    {
        if (index == 0)
        {
            r = {0.0f, 0.0f, 1.0f, 0.5f};
            insetLeft = insetTop = layout != 1;
        }
        else if (layout == 0)
        {
            // Below the large image 0 lie four images in two columns. Index 3 gives i = 2, column
            // 0 and row 1, so the rectangle runs from (0, 0.75) to (0.5, 1) before the insets.
            const uint32_t i = index - 1;
            const float col = float(i % 2), row = std::floor(float(i) / 2.0f);
            r = {0.5f * col, 0.5f + 0.25f * row, 0.5f * col + 0.5f, 0.75f + 0.25f * row};
        }
        else if (index <= 2)
        {
            // Images 1 and 2 are stacked in the left half, below image 0.
            r = {0.0f, index == 1 ? 0.5f : 0.75f, 0.5f, index == 1 ? 0.75f : 1.0f};
            insetLeft = insetTop = false;
        }
        else
        {
            // The smaller images fill the lower right quarter, two to a row. Index 6 gives i = 3,
            // column 1 and row 1, so the rectangle runs from (0.75, 0.625) to (1, 0.75) before the
            // insets.
            const uint32_t i = index - 3;
            const float col = float(i % 2), row = std::floor(float(i) / 2.0f);
            r = {0.5f + 0.25f * col, 0.5f + 0.125f * row, 0.75f + 0.25f * col, 0.625f + 0.125f * row};
        }
    }
    else
    {
        // Layout n >= 2 is a grid of (n - 1) by (n - 1) images; other values lay the whole texture out once.
        const uint32_t n = layout >= 2 ? uint32_t(layout) - 1u : 1u;
        const float cells = float(n);
        // Layout 4 is a grid of 3 by 3, where index 5 falls in column 2, row 1: u from 2/3 to 1
        // and v from 1/3 to 2/3.
        const float col = float(index % n), row = std::floor(k / cells);
        r = {col / cells, row / cells, (col + 1.0f) / cells, (row + 1.0f) / cells};
    }
    if (insetLeft)
        r.umin += hx;
    if (insetTop)
        r.vmin += hy;
    r.umax -= hx;
    r.vmax -= hy;
    return r;
}

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Flare::~Flare() = default;

void Flare::Reset()
{
    NamedObject::Reset();
    if (m_Elements.size() == 0)
        m_Elements.push_back(FlareElement());
    else
    {
        m_Elements[0] = FlareElement();
        // This can only shrink the array or leave it as it is, so no uninitialized element
        // appears.
        m_Elements.resize_uninitialized(1);
    }
    m_UseFog = true;
    m_TextureLayout = 0;
}

void Flare::CheckConsistency()
{
    NamedObject::CheckConsistency();
    bool replaced = false;
    const FlareElement initial;
    for (size_t i = 0; i < m_Elements.size(); ++i)
    {
        FlareElement& e = m_Elements[i];
        // The |= operator does not short-circuit, so each value is still checked and repaired
        // after an earlier one was replaced.
        replaced |= ReplaceNonFinite(e.m_Position, initial.m_Position);
        replaced |= ReplaceNonFinite(e.m_Size, initial.m_Size);
        replaced |= ReplaceNonFinite(e.m_Color.r, initial.m_Color.r);
        replaced |= ReplaceNonFinite(e.m_Color.g, initial.m_Color.g);
        replaced |= ReplaceNonFinite(e.m_Color.b, initial.m_Color.b);
        replaced |= ReplaceNonFinite(e.m_Color.a, initial.m_Color.a);
    }
    // The flag silences only the repeated warning for this object; the values are repaired on
    // every call.
    if (replaced && !m_ReportedNonFinite)
    {
        m_ReportedNonFinite = true;
        WarningStringObject("A flare value that is not a finite number took its initial value", GetInstanceID());
    }
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture;
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
}

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareValueFlags);
    // A remapping transfer deals with object references, and the texture is the only one among
    // these fields.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFlareValueFlags);
        transfer.Transfer(m_Elements, "m_Elements", kFlareValueFlags);
        transfer.Transfer(m_UseFog, "m_UseFog");
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Flare)
QUARN_REGISTER_CLASS(Flare, Flare, nullptr, nullptr, nullptr)
