// What the GI update reads of the scene: the lights that feed realtime GI, a light's parameters as the kit
// sees them, the look-ups of renderers, terrains and lights by instance ID (objects in memory only, of the
// exact class), and a material's meta pass.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GI/Inputs/GIInputHashes.h"
#include "Runtime/Objects/Registry/Object.h"

class Light;
class MeshRenderer;
namespace Quarn
{
class Material;
}
namespace Lumenkit
{
class Pass;
}

/// Appends the listed lights that are no assets, enabled and in active game objects, when their mode (2 for an
/// area light, else their lightmapping) lies within `modeMask`, or all of them with `includeAll`; the count
/// appended.
int CollectGILights(std::vector<Light*>& out, int32_t modeMask, bool includeAll);
inline int CollectGILightsByMode(std::vector<Light*>& out, int32_t modeMask)
{
    return CollectGILights(out, modeMask, false);
}

/// The light's type, world matrix, range, spot angle, colour, intensities and shadow type.
GILightParameters GetGILightParameters(const Light& light);
inline Hash128 ComputeLightHash(const Light& light)
{
    return ComputeLightHash(GetGILightParameters(light));
}

/// The object when it is in memory and of exactly that class; null otherwise (nothing is loaded).
MeshRenderer* GetMeshRendererByInstanceID(InstanceID id);
/// No terrain class exists: always null.
Object* GetTerrainByInstanceID(InstanceID id);
Light* GetLightByInstanceID(InstanceID id);

/// The last "META" pass of the active sub-shader of the material's shader (the error shader's without one),
/// with its index; null and -1 when there is none.
Lumenkit::Pass* FindMetaPass(const Quarn::Material* material, int32_t& index);
int32_t FindMetaPassIndex(const Quarn::Material* material);
