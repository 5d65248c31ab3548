// The clip compiler: from a clip's authored float and object-reference curves it builds the compiled clip the
// runtime samples (curves whose value never changes as constants, the others as a key stream), the bindings
// of the compiled curves and their object list, and the stored size of the compiled clip.
#pragma once

class AnimationClip;

struct ClipCompileSettings
{
    bool loop = false;
};

/// Compiles `clip`'s float and object-reference curves into its compiled clip (replacing any), its bindings
/// and object list. False (logged) when memory runs out or a curve has no keys.
bool CompileClip(AnimationClip& clip, const ClipCompileSettings& settings);
