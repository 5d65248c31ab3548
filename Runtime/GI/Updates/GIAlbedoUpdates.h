// A GI system's surface colours from its renderers: the meta pass draws them into the system's albedo and
// emission texels, from which the kit's per-cluster albedo and emissive buffers are made again.
#pragma once

#include "Runtime/Core/Math/Hash128.h"

class RealtimeGIManager;

/// Renders the albedo (and, with `emission`, the realtime emission, or realtime and baked with
/// `bakedEmission`; without it the emission texels are zeroed) of the system of kit GUID `inputHash` and
/// remakes its albedo and emissive buffers. False without a manager, without the system's data, buffers or
/// albedo material data, or when a render or a buffer fails.
bool UpdateSystemAlbedoFromRenderers(RealtimeGIManager* manager, const Hash128& inputHash, bool emission,
                                     bool bakedEmission);
