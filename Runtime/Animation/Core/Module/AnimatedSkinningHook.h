// The engine's animated-skinning hook: the job that gives skinned meshes without bone transforms their
// matrices from an animator's evaluated pose. The animation module installs it at initialisation and clears
// it at clean-up; renderers call it when it is set.
#pragma once

/// One skinning request; what it carries belongs to the skinning job.
using AnimatedSkinningJob = void (*)(void* skinningData);

/// The installed job, or null.
AnimatedSkinningJob GetAnimatedSkinningHook();
/// Installs the job; null clears the hook.
void SetAnimatedSkinningHook(AnimatedSkinningJob job);
