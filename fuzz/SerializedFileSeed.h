// The serialized file of the seed corpora: a preload data object, a small game-object hierarchy, a shader with
// its name map, a material and a variant collection, the 2D physics settings, a physics material and a game
// object with a body and the four colliders, a sprite with a sprite renderer, an external reference and a
// script type, a renderer and a camera, a particle system with its renderer, in any version, byte order and type-tree setting the player reads; and broken forms of it for
// the 2D physics, renderer, sprite, light, render-settings and particle system readers, and the joints and the light stored as of
// older class versions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"

struct SerializedFileSeedKind
{
    int32_t version;
    bool bigEndian;
    bool typeTrees;
};

/// Writes the seed file of `kind` into `out` (the fuzz runtime must be started); the objects made for it are
/// deleted again, so every seed starts from an empty registry. False when the writer fails.
bool BuildSerializedFileSeed(const SerializedFileSeedKind& kind, dynamic_array<uint8_t>& out);

/// Broken forms of the version 15 seed, by name: every value that reads as a moderate float made NaN, plus
/// infinity or minus infinity; the layer matrix stored with 0 or 40 rows; the polygon path with 0x7FFFFFFF
/// points. False when the seed cannot be written or a pattern is not found.
bool BuildPhysics2DBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);

/// Broken forms of the version 15 seed's renderer, by name: its material or subset index count made
/// 0x7FFFFFFF, its game object stored in layer 40. False when the seed cannot be written or a pattern is not
/// found.
bool BuildRendererBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// Broken forms of the version 15 seed's sprites, by name: an index past the vertices, index counts of
/// 0x7FFFFFFF and 5, and rectangles of zero width or height. False when a pattern is not found.
bool BuildSpriteBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// Broken forms of the version 15 seed's GUI texture, by name: its borders made -2^31 and 2^31 - 1, its texture
/// reference pointed at the material. False when a pattern is not found.
bool BuildGUITextureBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// The base seed with the GUI layer's text at hostile values: anchors and alignments out of range, non-finite
/// offsets, spacing and tab size, font sizes of -1, 0 and a billion, a style out of range.
bool BuildGUITextBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// The version 15 seed with its joints stored as of class versions 1 to 4, by name ("joints-v1" ...), each
/// also with every moderate float made NaN, infinity and minus infinity. False when a seed cannot be written.
bool BuildJointVersionSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// Broken forms of the version 15 seed's light and render settings, by name: the light's type made -3 and 7, its
/// culling mask 0, the cube map as its (spot) cookie, the render settings' sun naming the cube map and their sky
/// material naming the texture or the shader; and the seed
/// with the light stored as of class versions 2 and 5. False when a pattern is not found.
bool BuildLightBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// Broken forms of the version 15 seed's particle system, by name: its capacity made 0x7FFFFFFF with a rate of
/// 1e9, its shape type 99, its shape's placement mode 9. False when a pattern is not found.
bool BuildParticleBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// Broken forms of the version 15 seed's flare and lens flare, by name: layout 99, no elements, 0x7FFFFFFF
/// elements, image 1000, a NaN element size, NaN brightness and fade speed. False when a pattern is not found.
bool BuildFlareBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
/// The legacy brazier with NaN energies, force and damping, an infinite size, a huge emission, a huge or a
/// 300 x 300 sheet and NaN cycles.
bool BuildLegacyParticleBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out);
