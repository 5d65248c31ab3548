// The stored object references of the particle modules: the class names their stored type names carry, for
// classes this library does not link (meshes, renderers, transforms, other systems). A module only keeps the
// reference; code that has the class resolves it through PPtr of that class and the held InstanceID.
#pragma once

#include "Runtime/Objects/Registry/PPtr.h"

namespace ParticleReferenceClasses
{
/// The class a stored reference names, by name only (the reference is never dereferenced as it).
template <const char* Name> struct Named
{
    static constexpr const char* kClassName = Name;
};

inline constexpr char kMesh[] = "Mesh";
inline constexpr char kMeshRenderer[] = "MeshRenderer";
inline constexpr char kSkinnedMeshRenderer[] = "SkinnedMeshRenderer";
inline constexpr char kTransform[] = "Transform";
inline constexpr char kParticleSystem[] = "ParticleSystem";
} // namespace ParticleReferenceClasses

using MeshReference = PPtr<ParticleReferenceClasses::Named<ParticleReferenceClasses::kMesh>>;
using MeshRendererReference = PPtr<ParticleReferenceClasses::Named<ParticleReferenceClasses::kMeshRenderer>>;
using SkinnedMeshRendererReference =
    PPtr<ParticleReferenceClasses::Named<ParticleReferenceClasses::kSkinnedMeshRenderer>>;
using TransformReference = PPtr<ParticleReferenceClasses::Named<ParticleReferenceClasses::kTransform>>;
using ParticleSystemReference = PPtr<ParticleReferenceClasses::Named<ParticleReferenceClasses::kParticleSystem>>;
