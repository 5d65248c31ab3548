// SortParticles: reorders a system's particle arrays in place before their geometry is written, back to front
// by distance from the camera or by age, moving each particle straight to its final place.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

struct ParticleSystemParticles;

/// Sorts by `sortMode` (1 by distance, farthest first; 2 oldest on top; 3 youngest on top); other modes leave
/// the particles in array order. Keys are compared as their unsigned bit patterns, largest first, so every key
/// below zero goes before every key of zero and above.
void SortParticles(const Matrix4x4f& simulationToCamera, const Matrix4x4f& cameraToWorld,
                   ParticleSystemParticles& particles, uint32_t sortMode);
