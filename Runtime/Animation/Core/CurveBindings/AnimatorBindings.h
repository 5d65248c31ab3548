// Animator bindings: the curves of a clip binding set bound to the transforms, components and game objects
// below an animator's transform (found by the name hash of their path), or, without a transform hierarchy,
// matched through the avatar's skeleton; the value layout the animator evaluates into, with the values the
// scene holds before any evaluation; and the write of evaluated values back into the scene. A destroyed target
// leaves its entries unbound; the rest stay valid.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"
#include "Runtime/Animation/Core/IAnimation.h"

class Object;
class AvatarTransformBindings;
struct ClipBindingSet;
namespace Quarn
{
class Transform;
}
using Quarn::Transform;
struct Vector3f;
namespace gaitrix
{
struct AvatarConstant;
struct ControllerConstant;
} // namespace gaitrix

/// Kinds of a transform binding (as the clips' transform bindings store them); Euler and quaternion
/// rotations share the rotation values.
enum AnimatorTransformKind : int32_t
{
    kAnimatorUnbound = 0,
    kAnimatorBoundPosition = 1,
    kAnimatorBoundRotation = 2,
    kAnimatorBoundScale = 3,
    kAnimatorBoundEulerRotation = 4,
};

/// One curve bound to the object it writes: a transform binding (kind, target and its slot among the values
/// of its kind), or a float or object-reference curve bound through the binding cache (`property`, whose
/// target is `target`; its slot is its index among the floats or integers).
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
    /// Transform flags: some binding is bound; a bound one is a scale binding.
    static constexpr int32_t kTransformsBound = 3;
    static constexpr int32_t kScaleBound = 11;

    AnimatorBindings() = default;
    ~AnimatorBindings() { Release(); }
    AnimatorBindings(const AnimatorBindings&) = delete;
    AnimatorBindings& operator=(const AnimatorBindings&) = delete;

    /// Binds the set below `root` (with a transform hierarchy). Paths that match nothing, properties nothing
    /// animates and the human bones of a humanoid avatar stay unbound, silently. With `trimConstants`, the
    /// constant transform curves after the last one that differs from the scene are dropped. False (nothing
    /// kept) when memory runs out. Releases what was bound before.
    bool Create(const ClipBindingSet& set, Transform& root, const gaitrix::AvatarConstant* avatar,
                const gaitrix::ControllerConstant* controller, bool trimConstants, gaitrix::memory::Allocator& allocator);
    /// The form without a transform hierarchy: no transform bindings (transform values reach the exposed
    /// transforms through the skeleton pose), floats and references matched through the avatar's skeleton,
    /// constants compared with the avatar's skeleton pose, and the exposed transforms' scale flags.
    bool CreateOptimized(const ClipBindingSet& set, Transform& root, const gaitrix::AvatarConstant* avatar,
                         const gaitrix::ControllerConstant* controller, const AvatarTransformBindings& exposed,
                         bool trimConstants, gaitrix::memory::Allocator& allocator);
    /// Removes the destroy listeners and forgets every binding and value.
    void Release();
    bool IsCreated() const { return m_Values != nullptr; }

    /// The layout the animator evaluates into: the set's values less the dropped constant transform curves.
    const gaitrix::ValueArrayConstant* GetValueConstant() const { return m_Values; }
    /// The values every evaluation starts from.
    const gaitrix::ValueArray* GetDefaults() const { return m_Defaults; }
    /// Per avatar skeleton node, where its position, rotation and scale sit among the values; null without.
    const gaitrix::NodeValueIndices* GetNodeIndices() const { return m_NodeIndices.empty() ? nullptr : m_NodeIndices.data(); }
    /// Set when trimming was on and every constant transform curve was dropped.
    bool GetConstantsTrimmed() const { return m_ConstantsTrimmed; }
    /// Per controller layer: whether its skeleton mask admits the avatar's root-motion bone.
    const std::vector<uint8_t>& GetLayerRootMotionMask() const { return m_LayerRootMotion; }
    /// Without a hierarchy, per exposed transform: whether scale is animated on its node or an ancestor.
    const std::vector<uint8_t>& GetScaleFlags() const { return m_ScaleFlags; }
    int32_t GetTransformFlags() const { return m_TransformFlags; }
    bool HasRectTransform() const { return m_HasRectTransform; }
    /// The slots of the root's own curves among the values of their kind, -1 none.
    int32_t GetRootPositionIndex() const { return RootSlot(m_RootPosition); }
    int32_t GetRootRotationIndex() const { return RootSlot(m_RootRotation); }
    int32_t GetRootScaleIndex() const { return RootSlot(m_RootScale); }

    /// Local position, rotation (normalised) and scale of every bound transform but the root. With a rect
    /// transform among the bindings the writes go through the change-checking setters: a value equal to the
    /// current one (within 1e-10 squared) marks nothing, a changed one waits in the transform's pending
    /// changes for `Transform::FlushPendingChanges`.
    void WriteTransforms(const gaitrix::ValueArray& values) const;
    /// The root's own curves: position and rotation only when root motion is not applied, scale always; in
    /// the same two styles as WriteTransforms.
    void WriteRootTransform(const gaitrix::ValueArray& values, bool rootMotionApplied) const;
    /// The root's own position value; false without a bound root position curve.
    bool GetRootPositionValue(const gaitrix::ValueArray& values, Vector3f& position) const;
    /// True for a root scale curve, or a root position or rotation curve when root motion is not applied.
    bool HasRootTransformCurves(bool rootMotionApplied) const;
    /// Whether a curve animates the root's own position: its steps are the root motion.
    bool HasRootPositionCurve() const { return m_RootPosition >= 0; }
    /// The floats, then the references, of every bound property. Each object that received changed values
    /// then gets its awake with the animation mode, once per run of consecutive changes on it; a rect
    /// transform that took a changed float is marked moved for the next pending-changes walk. A walk stops
    /// when an awake released the bindings.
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
    int32_t RootSlot(int32_t binding) const
    {
        return binding >= 0 ? int32_t(m_Transforms[size_t(binding)].valueIndex) : -1;
    }
    /// The value layout, the defaults and the per-node indices once the kept transform bindings are known.
    bool CreateValueBindings(const ClipBindingSet& set, const gaitrix::AvatarConstant* avatar,
                             const gaitrix::ControllerConstant* controller, uint64_t keptTransforms,
                             const std::vector<int32_t>& bindingNodes);
    void InitializeDefaultValues(const ClipBindingSet& set, const gaitrix::AvatarConstant* avatar,
                                 const gaitrix::ControllerConstant* controller, bool hierarchy);

    gaitrix::memory::Allocator* m_Allocator = nullptr;
    Transform* m_Root = nullptr;
    std::vector<AnimatorBoundProperty> m_Transforms;
    std::vector<AnimatorBoundProperty> m_Floats;
    std::vector<AnimatorBoundProperty> m_References;
    /// The root's curves among the transform bindings, -1 none.
    int32_t m_RootPosition = -1, m_RootRotation = -1, m_RootScale = -1;
    int32_t m_TransformFlags = 0;
    bool m_HasRectTransform = false;
    bool m_ConstantsTrimmed = false;
    std::vector<uint8_t> m_ScaleFlags;
    gaitrix::ValueArrayConstant* m_Values = nullptr;
    gaitrix::ValueArray* m_Defaults = nullptr;
    std::vector<gaitrix::NodeValueIndices> m_NodeIndices;
    std::vector<uint8_t> m_LayerRootMotion;
    std::vector<Object*> m_Listened;
    /// Counts the releases, so that a write walk sees when the bindings went under it.
    uint32_t m_Generation = 0;
};
