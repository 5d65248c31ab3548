// The sky's two geometries around the viewer: a unit cube whose six faces the six passes of a six-sided sky
// shader draw, and a tessellated unit sphere for every other sky shader. Both are device vertex buffers made on
// first use and released with the device's resources.
#pragma once

#include <cstdint>
#include <vector>

class Shader;
namespace Quarn
{
class Material;
}

/// The cube's 36 vertices of 24 bytes (position, colour 0xFFFFFFFF, texture coordinate), face f at 6f..6f+5.
inline constexpr int kSkyboxCubeVertexBytes = 24;
inline constexpr int kSkyboxCubeVertexCount = 36;
/// The sphere's vertices are 28 bytes: position, colour, and the position again as a 3-component coordinate.
inline constexpr int kSkyboxSphereVertexBytes = 28;

/// One sphere vertex as the buffer holds it.
struct SkyboxSphereVertex
{
    float position[3];
    uint32_t color;
    float direction[3];
};
static_assert(sizeof(SkyboxSphereVertex) == kSkyboxSphereVertexBytes, "a sphere vertex is 28 bytes");

/// The cube's vertex bytes.
std::vector<uint8_t> BuildSkyboxCubeVertices();
/// The sphere's triangles (three vertices each, no index buffer): an octahedron subdivided three times, then
/// refined twice away from the poles.
std::vector<SkyboxSphereVertex> BuildSkyboxSphereVertices();

/// Draws face `face` (0..5) of the cube with pass `face` of the material's active sub-shader, when that pass
/// applies; nothing without a device or material.
void DrawSkyboxCubeFace(Quarn::Material* material, int face);
/// Draws the sphere once with every pass of `shader`'s active sub-shader that is lit always, per vertex or as
/// the forward base, and applies.
void DrawSkyboxSphere(Quarn::Material* material, const Shader* shader);
/// Deletes both buffers while a device exists; the next draw makes them again. The lighting module runs it
/// when the device's resources are invalidated (before the device goes).
void ReleaseSkyboxMeshes();
