// The registration records of the animation classes.
#pragma once

/// Adds the records of Motion and AnimationClip, the controllers and the legacy Animation component.
void RegisterAnimationClasses();
