/*
 * Lays unit-wide tile objects side by side under a parent, and builds solid slabs whose look is
 * such a row.
 */
#include "Tools/DataBuilder/Levels/LevelTiles.h"

#include <cmath>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

void AddTileRow(LevelBuilder& level, LevelSprites* sprites, Object* on, Sprite* tile, float width, float height,
                int16_t order)
{
    if (sprites == nullptr || on == nullptr || !(width > 0.0f))
        return;
    // The 0.001 absorbs float error: 2.9995 counts as three whole tiles, with no sliver after
    // them. A width of 2.5 gives two whole tiles and a rest of 0.5, centred at -0.75, 0.25 and
    // 1.0.
    const int whole = int(std::floor(width + 0.001f));
    const float rest = width - float(whole);
    const int count = whole + (rest > 0.001f ? 1 : 0);
    for (int i = 0; i < count; ++i)
    {
        const float across = i < whole ? 1.0f : rest;
        const float left = -0.5f * width + float(i);
        Object* part = level.MakeObject("Tile", left + 0.5f * across, 0.0f, on);
        if (across != 1.0f || height != 1.0f)
            level.Scale(part, across, height);
        sprites->AddRenderer(part, tile, order);
    }
}

Object* AddTiledSlab(LevelBuilder& level, LevelSprites* sprites, Sprite* tile, const char* name, float left, float width,
                     float top)
{
    // The slab is 1 high and placed by its centre, so its top lies half a unit above that. It
    // stays unscaled, as scaling it would stretch the tiles too.
    Object* slab = level.MakeObject(name, left + width * 0.5f, top - 0.5f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(slab, BoxCollider2D::kClassID)))
        box->SetSize(Vector2f{width, 1.0f});
    AddTileRow(level, sprites, slab, tile, width, 1.0f);
    return slab;
}
