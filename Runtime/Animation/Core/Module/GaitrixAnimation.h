// GaitrixAnimation: the animation module object, published as IAnimation from engine initialisation to
// clean-up. It holds no data: the custom bindings other classes register go to the binding cache.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Core/IAnimation.h"

namespace gaitrix
{
struct AvatarConstant;
}

class GaitrixAnimation final : public IAnimation
{
public:
    bool MapBonesToSkeleton(Object* animator, const uint32_t* boneNameHashes, int32_t count,
                            int32_t* outSkeletonIndices) override;
    /// Forwards to the binding cache (nothing without one).
    void RegisterCustomBinding(int32_t classID, int32_t number, IAnimationBinding* binding) override;
};

/// Engine initialisation of the module: installs the skinning job, creates the binding cache and
/// GaitrixAnimation (label Animation, alignment 16) and publishes it, and enters the former field names of the
/// avatar data. A module that is published already is kept.
void InitializeAnimationModule();
/// Clean-up: clears the skinning hook, destroys the binding cache (with the bindings still registered), destroys
/// and frees the published module and publishes null.
void CleanupAnimationModule();
