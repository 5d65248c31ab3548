// GradientNEW: the compact colour gradient of up to eight colour keys and eight alpha keys sharing one array
// of packed colours, with its key-count repair on load. Its transfer body lives with the transfer layer
// (GradientTransfer.h).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"

/// Colour key i uses the red, green and blue bytes of slot i, alpha key i the alpha byte of the same slot.
/// Key times are 16-bit fractions of 0 ... 1 (65535 = 1.0). The keys of each list are sorted by time.
struct GradientNEW
{
    static constexpr int kMaxKeyCount = 8;
    static constexpr uint16_t kTimeOne = 65535;

    static const char* GetTypeString() { return "GradientNEW"; }
    /// Writes or reads the fields in stored order; every read ends with RepairKeyCounts.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// Two white, opaque colour keys and alpha keys at times 0 and 65535.
    GradientNEW();

    /// Makes loaded data usable: counts above 8 become 8 (the arrays end there); a list with fewer than two
    /// keys becomes two keys of key 0's colour (or alpha) at times 0 and 65535.
    void RepairKeyCounts();

    /// The colour-key and alpha-key counts, limited to the array size.
    int GetColorKeyCount() const { return m_NumColorKeys < kMaxKeyCount ? m_NumColorKeys : kMaxKeyCount; }
    int GetAlphaKeyCount() const { return m_NumAlphaKeys < kMaxKeyCount ? m_NumAlphaKeys : kMaxKeyCount; }

    ColorRGBA32 m_Keys[kMaxKeyCount];
    uint16_t m_ColorTimes[kMaxKeyCount];
    uint16_t m_AlphaTimes[kMaxKeyCount];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};
