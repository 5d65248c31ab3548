// AnimatorQueries: what the animation module asks of an animator, whose class lives in a library above the
// module. The animator's library installs the table at its class initialisation; without it every animator
// answers as one without avatar.
#pragma once

class Object;
class NamedObject;

namespace gaitrix
{
struct AvatarConstant;
}

struct AnimatorQueries
{
    /// Whether the animated transforms exist as scene objects.
    bool (*hasTransformHierarchy)(Object* animator);
    /// Binds when needed, then the avatar constant in use, or null.
    const gaitrix::AvatarConstant* (*boundAvatarConstant)(Object* animator);
    /// The animator's avatar, or null.
    NamedObject* (*avatar)(Object* animator);
};

/// Installs the table (null removes it); the caller keeps ownership.
void SetAnimatorQueries(const AnimatorQueries* queries);
const AnimatorQueries* GetAnimatorQueries();
