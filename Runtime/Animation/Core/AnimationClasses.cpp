#include "Runtime/Animation/Core/AnimationClasses.h"

void RegisterClassRecord_AnimationClip();
void RegisterClassRecord_AnimatorController();
void RegisterClassRecord_Animation();

void RegisterAnimationClasses()
{
    RegisterClassRecord_AnimationClip(); // with Motion, its base
    RegisterClassRecord_AnimatorController(); // with RuntimeAnimatorController, its base
    RegisterClassRecord_Animation(); // 111
}
