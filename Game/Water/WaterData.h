// The water's names from the game's data: the player's tag it treats apart, its mesh's name, its material and
// its refusals.
#pragma once

namespace Game::Data
{
/// The tag the player character carries, which the water treats apart.
inline constexpr const char kPlayerTag[] = "Player";
/// What a water mesh made while editing is named after: the object's name, its instance ID, then this.
inline constexpr const char kWaterMeshSuffix[] = " Water Mesh";
/// The water's default material in the resources, and the warning when it is missing.
inline constexpr const char kWaterMaterialPath[] = "Water/Water Material";
inline constexpr const char kWaterMaterialMissing[] = "The water's default material is not in the resources";
/// Refusals of a water grid the builder cannot make.
inline constexpr const char kWaterSpacingRefused[] = "Water: the column spacing is not a positive finite number";
inline constexpr const char kWaterGridTooLarge[] = "Water: the grid exceeds the mesh's 16-bit vertex limit";
inline constexpr const char kWaterWavesRefused[] = "Water: more sine components than 64 are refused; the water has none";
} // namespace Game::Data
