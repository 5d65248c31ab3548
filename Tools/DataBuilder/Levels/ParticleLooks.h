// The levels' particle looks: code-drawn particle textures (a soft dot, a 4 x 2 sheet of spark frames) and the
// materials that draw them over the built-in unlit particle shaders (additive or alpha-blended), kept once
// among a level set's assets.
#pragma once

#include <cstdint>

class LevelSprites;
class Object;

enum class ParticleLook : uint8_t
{
    kNone,
    /// The soft dot, added to what is behind.
    kGlow,
    /// The soft dot, blended over what is behind.
    kSmoke,
    /// The spark sheet's frames, added.
    kSparkSheet,
};

/// Columns and rows of the spark sheet.
inline constexpr int32_t kSparkSheetColumns = 4;
inline constexpr int32_t kSparkSheetRows = 2;
/// Where the particle looks' assets go among the level assets' path IDs.
inline constexpr int64_t kParticleFirstAssetPathID = 1100;

/// The material of `look` (made with its texture the first time, then the same one); null for kNone, and
/// null (logged, the sprites marked invalid) when it cannot be made.
Object* GetParticleLookMaterial(LevelSprites& sprites, ParticleLook look);
