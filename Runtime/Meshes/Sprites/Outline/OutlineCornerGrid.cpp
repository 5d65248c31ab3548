/*
 * Packs one flag per corner into 64-bit words: corner (x, y) has the index x + y * width, whose
 * quotient by 64 picks the word and whose remainder picks the bit. Reads and writes check the
 * coordinates first, so the unused bits at the end of the last word stay zero. FindFirstSet relies
 * on this layout to skip empty words whole.
 */
#include "Runtime/Meshes/Sprites/Outline/OutlineCornerGrid.h"

#include <bit>

// Negative sizes become 0 before the product is formed. The word count rounds up: 10 x 7 corners
// are 70 bits and take 2 words.
OutlineCornerGrid::OutlineCornerGrid(int width, int height)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0),
      m_Bits((size_t(m_Width) * size_t(m_Height) + 63) / 64, 0)
{
}

bool OutlineCornerGrid::Get(int x, int y) const
{
    if (!Inside(x, y))
        return false;
    const size_t i = Index(x, y);
    return (m_Bits[i / 64] >> (i % 64)) & 1u;
}

void OutlineCornerGrid::Set(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t i = Index(x, y);
    m_Bits[i / 64] |= uint64_t(1) << (i % 64);
}

void OutlineCornerGrid::Clear(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t i = Index(x, y);
    m_Bits[i / 64] &= ~(uint64_t(1) << (i % 64));
}

void OutlineCornerGrid::Toggle(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t i = Index(x, y);
    m_Bits[i / 64] ^= uint64_t(1) << (i % 64);
}

bool OutlineCornerGrid::FindFirstSet(size_t from, int& x, int& y) const
{
    const size_t count = size_t(m_Width) * size_t(m_Height);
    for (size_t word = from / 64; word < m_Bits.size(); ++word)
    {
        uint64_t bits = m_Bits[word];
        // Drops the bits below the start in the first word only; from = 70 begins in word 1 and
        // clears its bits 0 to 5.
        if (word == from / 64)
            bits &= ~uint64_t(0) << (from % 64);
        if (bits == 0)
            continue;
        const size_t i = word * 64 + size_t(std::countr_zero(bits));
        if (i >= count)
            return false;
        // An empty grid has no words and never gets here, so the width is not zero. On failure x
        // and y are left untouched.
        x = int(i % size_t(m_Width));
        y = int(i / size_t(m_Width));
        return true;
    }
    return false;
}
