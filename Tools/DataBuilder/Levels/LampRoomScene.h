// LampRoomScene: level 1's lamp room drawn: its back wall, floor, ceiling, red wall and the ceiling's light
// panel as quads over "Standard" materials on a layer of their own, each renderer reading the room's realtime
// lightmap at its chart; a looping clip raises the panel's "_EmissionColor" from black to warm white and back
// over 4 s (the renderer's material binding hands it to realtime GI); and the "Room Camera", a perspective view
// into the room from its open side in a box at the lower left of the screen (the main camera skips the layer).
// The GI scene mapping ties the renderers to the room's system.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"

class GISceneMapping;
class Object;
class LevelBuilder;
class LevelSprites;
struct LampRoomGIData;

/// The layer the room's renderers are on, which only the room camera draws.
inline constexpr int32_t kLampRoomLayer = 9;
/// The room camera's box on the screen (fractions, from the lower left).
inline constexpr Rectf kLampRoomViewport{0.01f, 0.01f, 0.3f, 0.32f};
inline constexpr ColorRGBA kLampRoomBackground{0.05f, 0.05f, 0.08f, 1.0f};
/// The panel's emission at the top of its rise (2 s into the 4 s loop).
inline constexpr float kLampRoomPanelWarmWhite[3] = {1.0f, 0.9f, 0.75f};
inline constexpr float kLampRoomPanelPeriod = 4.0f;
/// The first path ID of the room's assets in the shared assets file.
inline constexpr int64_t kLampRoomFirstAssetPathID = 950;

/// Adds the room around the lamp at (x, y) and its camera to `level`, its meshes, materials, clip and controller
/// kept by `sprites` for the shared assets; the main camera (`mainCamera`'s Camera) stops drawing the room's
/// layer. False (logged) when something could not be made.
bool AddLampRoom(LevelBuilder& level, LevelSprites& sprites, Object* mainCamera, float lampX, float lampY);
/// Fills `mapping` with the room's one atlas, its system (`data`'s hashes) and the renderers of the room in
/// `level`, each at its chart with its instance hash; false (the mapping left empty) when the level has no room.
bool FillLampRoomGIMapping(const LevelBuilder& level, const LampRoomGIData& data, GISceneMapping& mapping);
