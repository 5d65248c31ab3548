// OutlineCornerGrid: a bit per pixel corner of a sprite region, row-major; corners outside the grid read as
// clear and ignore writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OutlineCornerGrid
{
public:
    OutlineCornerGrid() = default;
    /// A grid of `width` x `height` corners, all clear.
    OutlineCornerGrid(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool Get(int x, int y) const;
    void Set(int x, int y);
    void Clear(int x, int y);
    void Toggle(int x, int y);
    /// The set corner of lowest index at or after `from`; false when there is none.
    bool FindFirstSet(size_t from, int& x, int& y) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Width); }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint64_t> m_Bits;
};
