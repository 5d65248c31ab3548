// The transfer body of GradientNEW, shared by every visitor kind: eight packed colours, sixteen key times and
// the two key counts, aligned to 4 bytes, with the key counts repaired after every read.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// One packed colour as stored: a "ColorRGBA" node (version 2) holding the word `rgba`. The word keeps the
/// colour's byte order (byte 0 red) on every platform, so a byte-swapping read reverses it back.
struct GradientPackedColorTransfer
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    ColorRGBA32& color;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba;
        std::memcpy(&rgba, &color, sizeof(rgba));
        transfer.Transfer(rgba, "rgba");
        if constexpr (TransferFunction::kIsReading)
        {
            if constexpr (TransferFunction::kNeedsByteSwap)
                rgba = __builtin_bswap32(rgba);
            else if constexpr (TransferFunction::kIsTolerantReading)
            {
                // The tolerant reader reverses big-endian words itself, as transfer flag kSwapEndianess says.
                if ((transfer.GetFlags() & kSwapEndianess) != 0)
                    rgba = __builtin_bswap32(rgba);
            }
            std::memcpy(&color, &rgba, sizeof(rgba));
        }
    }
};

template <class TransferFunction> void GradientNEW::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeyCount] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeyCount] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeyCount] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeyCount; ++i)
    {
        GradientPackedColorTransfer key{m_Keys[i]};
        transfer.Transfer(key, kKeyNames[i]);
    }
    for (int i = 0; i < kMaxKeyCount; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < kMaxKeyCount; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();

    if constexpr (TransferFunction::kIsReading)
        RepairKeyCounts();
}
