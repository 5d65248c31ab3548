// The registration records of the animation classes.
#pragma once

/// Adds the records of Motion and AnimationClip.
void RegisterAnimationClasses();
