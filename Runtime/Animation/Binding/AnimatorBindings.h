// Animator bindings: the curves of an animator's clips bound to the transforms, components and game objects
// below the animator's transform (found by the name hash of their path), the values the scene holds before
// any evaluation, and the write of evaluated values back into the scene. A destroyed target leaves its
// entries unbound; the rest stay valid.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Bindings/ClipBindings.h"
#include "Runtime/Animation/IAnimation.h"

class Object;
namespace Quarn
{
class Transform;
}
using Quarn::Transform;
struct Vector3f;
namespace gaitrix
{
struct ValueArray;
}

/// A binding of the evaluated values and where its value sits: the first of its floats (transform and float
/// curves) or its integer (object-reference curves, an InstanceID).
struct AnimatorCurveValue
{
    GenericBinding binding;
    uint32_t valueIndex = 0;
};

/// Kinds of a transform binding (as the clips' transform bindings store them).
enum AnimatorTransformKind : int32_t
{
    kAnimatorUnbound = 0,
    kAnimatorBoundPosition = 1,
    kAnimatorBoundRotation = 2,
    kAnimatorBoundScale = 3,
};

/// One curve bound to the object it writes: a transform binding (kind and target), or a float or
/// object-reference curve bound through the binding cache (`property`, whose target is `target`).
struct AnimatorBoundProperty
{
    int32_t kind = kAnimatorUnbound;
    uint32_t valueIndex = 0;
    Object* target = nullptr;
    BoundProperty property;
};

/// The name hash of a transform path below an animated root, extended by one child's name.
uint32_t AppendTransformPathHash(uint32_t parentState, const char* name, bool first);

class AnimatorBindings
{
public:
    AnimatorBindings() = default;
    ~AnimatorBindings() { Release(); }
    AnimatorBindings(const AnimatorBindings&) = delete;
    AnimatorBindings& operator=(const AnimatorBindings&) = delete;

    /// Binds the three lists below `root`. Paths that match nothing and properties nothing animates stay
    /// unbound, silently. Releases what was bound before.
    void Bind(Transform& root, const std::vector<AnimatorCurveValue>& transforms,
              const std::vector<AnimatorCurveValue>& floats, const std::vector<AnimatorCurveValue>& references);
    /// Removes the destroy listeners and forgets every binding.
    void Release();

    /// The scene's current values of every bound property into `values` (transforms' local pose, floats and
    /// references by their bindings).
    void ReadDefaults(gaitrix::ValueArray& values) const;
    /// Local position, rotation (normalised) and scale of every bound transform but the root.
    void WriteTransforms(const gaitrix::ValueArray& values) const;
    /// The root's own curves: position and rotation only when root motion is not applied, scale always.
    void WriteRootTransform(const gaitrix::ValueArray& values, bool rootMotionApplied) const;
    /// The root's own position value; false without a root position curve.
    bool GetRootPositionValue(const gaitrix::ValueArray& values, Vector3f& position) const;
    /// True for a root scale curve, or a root position or rotation curve when root motion is not applied.
    bool HasRootTransformCurves(bool rootMotionApplied) const;
    /// The floats, then the references, of every bound property; each changed target is told once per run.
    void WriteFloats(const gaitrix::ValueArray& values) const;
    void WriteReferences(const gaitrix::ValueArray& values) const;

    const std::vector<AnimatorBoundProperty>& GetTransformBindings() const { return m_Transforms; }
    const std::vector<AnimatorBoundProperty>& GetFloatBindings() const { return m_Floats; }
    const std::vector<AnimatorBoundProperty>& GetReferenceBindings() const { return m_References; }
    Transform* GetRoot() const { return m_Root; }

private:
    static void OnTargetEvent(void* userData, Object* object, int32_t eventCode);
    void Listen(Object* target);
    void Unbind(Object* target);

    Transform* m_Root = nullptr;
    std::vector<AnimatorBoundProperty> m_Transforms;
    std::vector<AnimatorBoundProperty> m_Floats;
    std::vector<AnimatorBoundProperty> m_References;
    /// The root's curves among the transform bindings, -1 none.
    int32_t m_RootPosition = -1, m_RootRotation = -1, m_RootScale = -1;
    std::vector<Object*> m_Listened;
};
