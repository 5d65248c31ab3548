#include "Runtime/Animation/AnimationClasses.h"

void RegisterClassRecord_AnimationClip();

void RegisterAnimationClasses()
{
    RegisterClassRecord_AnimationClip(); // with Motion, its base
}
