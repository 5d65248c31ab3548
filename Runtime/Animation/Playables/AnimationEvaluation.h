// The records an animation tree is evaluated with: what the animator bound (the value layout, its defaults and
// the clips' maps into it), the pass's input, and the output the nodes write, with its reset.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

class AnimationClip;

/// One clip of the bound set: the curves to sample and, per float value of the layout, the clip's curve that
/// drives it (-1 none); object references travel as integer values.
struct AnimationClipSetEntry
{
    const AnimationClip* clip = nullptr;
    uint32_t curveCount = 0;
    const int16_t* floatCurves = nullptr;
    uint32_t floatCount = 0;
    /// Per integer value of the layout, the clip's object-reference curve that drives it (-1 none), and the
    /// InstanceIDs its sampled indices select.
    const int16_t* intCurves = nullptr;
    uint32_t intCount = 0;
    const int32_t* objects = nullptr;
    uint32_t objectCount = 0;
};

/// What the evaluation of one animator's tree is bound to.
struct AnimationEvaluationConstant
{
    const gaitrix::ValueArrayConstant* values = nullptr;
    const gaitrix::ValueArray* defaults = nullptr;
    const AnimationClipSetEntry* clips = nullptr;
    uint32_t clipCount = 0;
    /// Set when the entries' curve counts are the ones to sample.
    bool constantsTrimmed = false;
};

/// The pass's delta time and the linear-velocity blending switch.
struct AnimationEvaluationInput
{
    float deltaTime = 0.0f;
    bool linearVelocityBlending = false;
};

/// The values a node writes and which of them it wrote.
struct AnimationOutput
{
    gaitrix::ValueArray* values = nullptr;
    /// One flag per value: set when written.
    gaitrix::ValueArrayMask* written = nullptr;
};

/// An output laid out for `constant`; both parts null when memory runs out.
AnimationOutput CreateAnimationOutput(const gaitrix::ValueArrayConstant* constant, gaitrix::memory::Allocator& allocator);
void DestroyAnimationOutput(AnimationOutput& output, gaitrix::memory::Allocator& allocator);
/// Marks every value unwritten.
void ResetAnimationOutput(AnimationOutput& output);
/// Every value written with its default.
void DefaultAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output);
