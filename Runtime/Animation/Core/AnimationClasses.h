// The registration records of the animation classes, and the animation module's start-up registration.
#pragma once

/// Adds the records of Motion and AnimationClip, the controllers and the legacy Animation component.
void RegisterAnimationClasses();

/// Adds the animation module's callbacks to the engine lifecycle lists: at initialisation it publishes the
/// module object and installs the skinning hook, at clean-up it withdraws both.
void RegisterModule_Animation();
