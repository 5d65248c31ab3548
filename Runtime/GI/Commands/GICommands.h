// The changes the engine sends the GI kit as commands of its worker's queue (run at once on the worker's own
// thread): a scene light as the kit's light record, a system's environment and its albedo data. A command for
// a system the worker no longer holds does nothing.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/Vector4f.h"

class Light;
namespace Glimmer
{
class FalloffTable;
class MultithreadCpuUpdateManager;
struct ClusterBuffer;
} // namespace Glimmer

/// Light record kinds.
enum GILightKind : int32_t
{
    kGILightSpot = 0,
    kGILightPoint = 1,
    kGILightDirectional = 2,
};

/// A light as the kit takes it: position (w 1) for spot and point lights, direction (w 0) for spot and
/// directional lights, linear colour, range, and the spot cone's outer and inner angles in radians.
struct GILightRecord
{
    int32_t kind = kGILightPoint;
    Vector4f position{0, 0, 0, 1};
    Vector4f direction{0, 0, 0, 0};
    Vector4f color{0, 0, 0, 0};
    float range = 0.0f;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    const Glimmer::FalloffTable* falloff = nullptr;
};

/// The light's world +Z axis with w 0; zero for a point light.
Vector4f GetLightDirectionForGI(const Light& light);
/// Intensity x colour x bounce intensity, the colour channels converted to linear, alpha not.
Vector4f GetLightColorForGI(const Light& light);
/// The record of a spot, point or directional light; false for an area light and a bounce intensity of 0.
bool MakeGILightRecord(const Light& light, const Glimmer::FalloffTable* falloff, GILightRecord& record);
/// Sends the light under `guid` (its content hash); false when nothing was sent (no manager, an area light,
/// a bounce intensity of 0).
bool EnqueueLightUpdate(const Hash128& guid, const Light& light, Glimmer::MultithreadCpuUpdateManager* manager);
/// Connects the system to the environment of that GUID.
void QueueSetSystemEnvironment(Glimmer::MultithreadCpuUpdateManager& manager, const Hash128& system,
                               const Hash128& environment);
/// Hands the system its refreshed albedo and emissive buffers.
void QueueSetSystemAlbedoData(Glimmer::MultithreadCpuUpdateManager& manager, const Hash128& system,
                              const Glimmer::ClusterBuffer* albedo, const Glimmer::ClusterBuffer* emissive);
