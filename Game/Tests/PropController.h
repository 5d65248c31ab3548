// PropController: a test animator controller for the animated props of the game's scenes (a trap, a tile, a
// staged actor): one layer whose one looping state plays a clip, and the parameters the prop's script sets.
#pragma once

#include <cstdint>
#include <vector>

class AnimationClip;
class AnimatorController;

namespace PropControllerPlan
{
enum class ParameterType : uint8_t
{
    kFloat,
    kBool,
    kTrigger,
};

struct Parameter
{
    const char* name;
    ParameterType type;
};
} // namespace PropControllerPlan

/// Fills `controller` (fresh, without a constant), named `name`, to play `clip` with `parameters`. False (logged)
/// when memory runs out or the clip is missing.
bool BuildPropController(AnimatorController& controller, const char* name, AnimationClip* clip,
                         const std::vector<PropControllerPlan::Parameter>& parameters);
