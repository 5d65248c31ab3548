// The records an animation tree is evaluated with: what the animator bound (the value layout, its defaults and
// the clips' maps into it), the pass's input, and the output the nodes write, with its reset.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class AnimationClip;
namespace gaitrix
{
struct AnimationSetClip;
struct AvatarConstant;
struct NodeValueIndices;
} // namespace gaitrix

/// What the evaluation of one animator's tree is bound to: the value layout in use and the defaults every
/// evaluation starts from, the avatar, where each skeleton node's values sit, and the clips of the bound
/// animation set with their maps into the layout.
struct AnimationEvaluationConstant
{
    const gaitrix::ValueArrayConstant* values = nullptr;
    const gaitrix::ValueArray* defaults = nullptr;
    const gaitrix::AvatarConstant* avatar = nullptr;
    /// One entry per avatar skeleton node, or null.
    const gaitrix::NodeValueIndices* nodeIndices = nullptr;
    const gaitrix::AnimationSetClip* clips = nullptr;
    uint32_t clipCount = 0;
    uint32_t layerCount = 0;
    uint32_t parameterCount = 0;
    /// Set when every constant transform curve was dropped: the clips sample only their used curves.
    bool constantsTrimmed = false;
    /// The float value that carries the gravity weight of the clips, or -1 when none is bound.
    int32_t gravityWeightIndex = -1;
    /// The avatar has a root-motion node.
    bool hasRootMotionNode = false;
    bool hasRootMotion = false;
    bool isHumanoid = false;
    bool extraInput = false;
};

/// The pass's delta time, the linear-velocity blending switch and the controller's output flags of its last
/// state machine evaluation.
struct AnimationEvaluationInput
{
    float deltaTime = 0.0f;
    bool linearVelocityBlending = false;
    bool controllerFlags = false;
};

/// The root motion of one evaluation, in the root's own space. The nodes blend `blend`, the clips' motion
/// results (velocities times each clip's step time, or the velocities themselves with linear-velocity
/// blending, and the gravity weight); once the output is finished, the step's delta time, velocity, angular
/// velocity, translation and rotation are read out of it.
struct AnimationRootMotion
{
    float deltaTime = 0.0f;
    Vector3f deltaPosition;
    Quaternionf deltaRotation;
    Vector3f velocity;
    Vector3f angularVelocity;
    float gravityWeight = 0.0f;
    gaitrix::ClipMotionResult blend;
};

/// The values a node writes and which of them it wrote.
struct AnimationOutput
{
    gaitrix::ValueArray* values = nullptr;
    /// One flag per value: set when written.
    gaitrix::ValueArrayMask* written = nullptr;
    AnimationRootMotion rootMotion;
};

/// An output laid out for `constant`; both parts null when memory runs out.
AnimationOutput CreateAnimationOutput(const gaitrix::ValueArrayConstant* constant, gaitrix::memory::Allocator& allocator);
void DestroyAnimationOutput(AnimationOutput& output, gaitrix::memory::Allocator& allocator);
/// Marks every value unwritten and resets the root motion.
void ResetAnimationOutput(AnimationOutput& output);
/// Resets the root motion alone (no motion, identity transforms).
void ResetAnimationRootMotion(AnimationRootMotion& motion);
/// With root motion or a humanoid in `constant`: the root motion takes the input's delta and, unless the input
/// blends velocities linearly, its blended motion vectors become velocities (both zero at a zero delta); the
/// step's translation and rotation follow from them.
void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationOutput& output);
/// Every value written with its default.
void DefaultAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output);
