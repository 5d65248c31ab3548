// The depth grid against the plain scan it stands for: in every covered 120-unit cell the deepest placed entry
// that overlaps the new one (the first placed among equal depths) gives its depth, or the next when the two
// cannot batch, and the new entry takes the deepest answer. Random rectangles of many sizes (thin, wide, some
// spanning cells, some sharing edges) and two materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/UI/Batching/CanvasDepthGrid.h"

namespace
{
using Quarn::UI::CanvasDepthGrid;
using Quarn::UI::CanvasGridEntry;

CanvasGridEntry EntryOf(float x0, float y0, float x1, float y1, int32_t index, InstanceID material)
{
    CanvasGridEntry entry;
    entry.rects[0] = Vector4f{x0, y0, -x1, -y1};
    entry.rects[1] = Vector4f{x1, y1, -x0, -y0};
    entry.itemIndex = index;
    entry.material = material;
    entry.texture = 1;
    return entry;
}

/// Every cell's entries in placement order, scanned whole.
class PlainScan
{
public:
    int32_t Place(const CanvasGridEntry& entry)
    {
        const float s = CanvasDepthGrid::kCellSize;
        const int x0 = int(std::floor(entry.rects[0].x / s)), x1 = int(std::ceil(-entry.rects[0].z / s));
        const int y0 = int(std::floor(entry.rects[0].y / s)), y1 = int(std::ceil(-entry.rects[0].w / s));
        int32_t depth = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
            {
                const CanvasGridEntry* top = nullptr;
                for (const CanvasGridEntry& placed : m_Cells[{x, y}])
                {
                    const bool overlaps = entry.rects[1].x > placed.rects[0].x && entry.rects[1].y > placed.rects[0].y &&
                                          entry.rects[1].z > placed.rects[0].z && entry.rects[1].w > placed.rects[0].w;
                    if (overlaps && (top == nullptr || placed.depth > top->depth))
                        top = &placed;
                }
                if (top != nullptr)
                    depth = std::max(depth, Quarn::UI::AreBatchCompatible(*top, entry) ? top->depth : top->depth + 1);
            }
        CanvasGridEntry stored = entry;
        stored.depth = depth;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                m_Cells[{x, y}].push_back(stored);
        return depth;
    }

private:
    std::map<std::pair<int, int>, std::vector<CanvasGridEntry>> m_Cells;
};
} // namespace

TEST(CanvasDepthGrid, PlacesEveryEntryAtTheDepthOfThePlainScanOfItsCells)
{
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        CanvasDepthGrid grid;
        PlainScan plain;
        for (int32_t i = 0; i < 1500; ++i)
        {
            // Mostly small quads on a coarse lattice (shared edges), some thin or wide, some spanning cells.
            const float x = std::floor(next() * 60.0f) * 8.0f - 120.0f, y = std::floor(next() * 60.0f) * 8.0f - 120.0f;
            const float kind = next();
            const float w = kind < 0.6f ? 8.0f : kind < 0.8f ? 1.0f + next() * 30.0f : 50.0f + next() * 300.0f;
            const float h = kind < 0.6f ? 8.0f : kind < 0.9f ? 1.0f + next() * 30.0f : 50.0f + next() * 200.0f;
            const CanvasGridEntry entry = EntryOf(x, y, x + w, y + h, i, next() < 0.5f ? 1 : 2);
            ASSERT_EQ(grid.Place(entry), plain.Place(entry)) << "entry " << i;
        }
        // Cleared, the grid places anew.
        grid.Clear();
        PlainScan fresh;
        const CanvasGridEntry entry = EntryOf(0, 0, 8, 8, 0, 1);
        EXPECT_EQ(grid.Place(entry), fresh.Place(entry));
        EXPECT_EQ(grid.Place(EntryOf(4, 4, 12, 12, 1, 2)), 1);
    }
}
