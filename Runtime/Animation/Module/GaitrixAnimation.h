// GaitrixAnimation: the animation module object, published as IAnimation from engine initialisation to
// clean-up. It holds no data: the generic bindings other classes register live in a process-wide table.
#pragma once

#include <cstdint>

#include "Runtime/Animation/IAnimation.h"

namespace gaitrix
{
struct AvatarConstant;
}

class GaitrixAnimation final : public IAnimation
{
public:
    bool MapBonesToSkeleton(Object* animator, const uint32_t* boneNameHashes, int32_t count,
                            int32_t* outSkeletonIndices) override;
    void RegisterGenericBinding(int32_t classID, int32_t bindingKind, IAnimationGenericBinding* binding) override;
};

/// The binding registered for a class and binding kind, or null.
IAnimationGenericBinding* FindRegisteredGenericBinding(int32_t classID, int32_t bindingKind);

/// Engine initialisation of the module: installs the skinning job, creates GaitrixAnimation (label Animation,
/// alignment 16) and publishes it, and enters the former field names of the avatar data. A module that is
/// published already is kept.
void InitializeAnimationModule();
/// Clean-up: clears the skinning hook and the registered bindings, destroys and frees the published module and
/// publishes null.
void CleanupAnimationModule();
