// LevelTiles: a level's surfaces drawn as rows of whole tiles (one art tile a unit) instead of one tile
// stretched over the surface, so a tile's border stays one tile's border wide.
#pragma once

#include <cstdint>

class LevelBuilder;
class LevelSprites;
class Object;
class Sprite;

/// Children of `on` (an unscaled object at the row's centre) drawing `tile`, one a unit across `width` units
/// and `height` high; a last part tile is narrowed to what is left. Nothing without sprites.
void AddTileRow(LevelBuilder& level, LevelSprites* sprites, Object* on, Sprite* tile, float width, float height,
                int16_t order = 0);
/// A static box of `width` by 1 whose top is at `top`, from x `left`, drawn as a row of `tile`.
Object* AddTiledSlab(LevelBuilder& level, LevelSprites* sprites, Sprite* tile, const char* name, float left, float width,
                     float top);
