// The lamp room's realtime GI data: the back wall, floor, ceiling and red side wall around level 1's lamp as
// quads charted into one 64-texel atlas, clustered 4 x 4 texels a cluster, with form factors from cosines and
// areas (rays between the quads for visibility), sky visibility per cube face, gather weights, the chart map
// at twice the output size and the hashes of the inputs; written as the system's six GI data files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

struct LampRoomGIData
{
    static constexpr int kAtlasSize = 64;
    static constexpr int kClusterTexels = 4;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
    /// The files by kind tag ("iws", "vis", "caw", "rsc", "rgb", "ecm").
    std::map<std::string, std::vector<uint8_t>> files;
};

/// One surface of the room: a quad from `corner` along two edges (their cross product faces into the room), its
/// texture colour (RGBX), and where its realtime lightmap lies in the system's output (scale x, y; offset z, w).
struct LampRoomSurface
{
    const char* name;
    Vector3f corner, edgeU, edgeV;
    uint32_t albedo;
    Vector4f lightmapST;
};

/// The surfaces around the lamp at (x, y): the back wall, floor, ceiling and red wall, charted two to an atlas
/// row, then the ceiling's light panel just below the middle of the ceiling, over the middle 16 x 16 texels of
/// the ceiling's chart, whose clusters are the panel's.
std::vector<LampRoomSurface> LampRoomSurfaces(float lampX, float lampY);
/// The GI instance hash of the surface of that name: the hash its clusters and its renderer's mapping carry.
Hash128 LampRoomInstanceHash(const char* surfaceName);

/// The room's data, its quads placed around the lamp at (x, y).
LampRoomGIData BuildLampRoomGI(float lampX, float lampY);
/// The six files under `dataFolder` (the scene's GI data folder), by the runtime's names; false (logged) when a
/// file cannot be written.
bool WriteLampRoomGI(const LampRoomGIData& data, const std::string& dataFolder);
