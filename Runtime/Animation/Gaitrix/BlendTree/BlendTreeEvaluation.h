// Blend tree evaluation: a tree's node weights for the current parameter values, and the weighted leaf clips
// with the tree's blended duration, computed in the preallocated workspace and output.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"

namespace gaitrix
{
/// The clips a controller's leaves name by `m_ClipID`; entries may be null.
struct BlendTreeClipList
{
    const ClipMuscleConstant* const* clips = nullptr;
    uint32_t count = 0;
};

/// Fills `output` (entries ending at clipID -1) and the workspace's node weights. A tree larger than the
/// workspace yields no clips and duration 1.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const BlendTreeClipList& clips);

/// One weight per child of `node` in `weights` for the input (x, y).
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x,
                             float y);
float WeightForIndex1d(const float* thresholds, uint32_t count, uint32_t i, float x);
void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x);
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y);
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, float* deltas, float x, float y);
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, float* deltas, float x, float y);
} // namespace gaitrix
