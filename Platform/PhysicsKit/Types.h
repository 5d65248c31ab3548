// The kit's value types: vectors, quaternions and poses, the filter data of shapes, and the flag words of
// shapes, pairs, filters, actors and scenes, with the values callers store and compare.
#pragma once

#include <cstdint>

namespace PhysicsKit
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
};

/// A rigid transform: rotation, then translation.
struct Pose
{
    Quat q;
    Vec3 p;
};

/// The four words a filter function reads for each shape of a candidate pair.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

namespace ShapeFlag
{
constexpr uint32_t Simulation = 1, SceneQuery = 2, Trigger = 4, Visualization = 8;
}

/// What a filter function answers for a pair, besides its pair flags.
namespace FilterFlag
{
constexpr uint32_t Default = 0, Kill = 1, Suppress = 2, Callback = 4;
}

/// What the scene does with a pair the filter function kept.
namespace PairFlag
{
constexpr uint32_t Resolve = 1, NotifyTouchFound = 4, NotifyTouchPersists = 8, NotifyTouchLost = 16,
                   NotifyContactPoints = 512, DetectDiscrete = 1024, DetectContinuous = 2048;
constexpr uint32_t ContactDefault = Resolve | DetectDiscrete;
constexpr uint32_t TriggerDefault = NotifyTouchFound | NotifyTouchLost | DetectDiscrete;
}

namespace BodyFlag
{
constexpr uint32_t Kinematic = 1, EnableContinuous = 4;
}

namespace ActorFlag
{
constexpr uint32_t DisableGravity = 2;
}

namespace SceneFlag
{
constexpr uint32_t EnableActiveTransforms = 2, EnableContinuous = 4, AdaptiveForce = 16;
}

enum class ActorType
{
    Static,
    Dynamic
};
} // namespace PhysicsKit
