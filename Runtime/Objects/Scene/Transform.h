// Transform: the component that places a game object in space and in the scene tree. Local pose, world
// queries and setters, the cached local-to-world matrix, change notification, re-parenting and sibling order.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/TransformSceneRoots.h"

struct MessageDescriptor;
struct MessageArgument;

namespace Quarn
{
/// Change bits sent with transform changes.
enum TransformChangeMask : uint32_t
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kPositionRotationScaleChanged = 0x0B,
    kParentChanged = 0x20,
    kLoadOrRectLayoutChanged = 0x40,
    kSiblingOrderChanged = 0x80,
    kInheritedChange = 0x100,
};

/// Type bits of a local-to-world matrix; scale kinds use the same values.
enum TransformType : uint8_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 0x1,
    kNonUniformScaleTransform = 0x2,
    kOddNegativeScaleTransform = 0x4,
};

/// Options of Transform::SetParent.
enum : uint32_t
{
    kWorldPositionStays = 0x1,
    kLocalPositionStays = 0x2,
};

class Transform : public Component
{
    QUARN_DECLARE_CLASS(Transform, Component)

public:
    /// Meta flags of the serialized pose fields, the children list and the parent reference.
    static constexpr uint32_t kPoseMetaFlags = 0x800;
    static constexpr uint32_t kChildrenMetaFlags = 0x10041;
    static constexpr uint32_t kFatherMetaFlags = 0x10001;

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    // Object and component operations.
    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetNotificationMask() const override;
    void NotificationMaskChanged(uint32_t mask) override;

    // Local pose.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    /// Copies rotation, position, scale and scale kind without notification.
    void CopyLocalPose(const Transform& other);

    // Deferred setters: record the change in the pending byte only.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    /// Sends the pending changes of the subtree, depth first.
    void FlushPendingChanges();
    uint8_t GetPendingChanges() const { return m_PendingChanges; }
    /// Records changes a direct write of the pose (or of a field that places it) left for FlushPendingChanges.
    void MarkPendingChanges(uint8_t bits) { m_PendingChanges = uint8_t(m_PendingChanges | bits); }

    // World queries (walk the parent chain; no cache).
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    /// (world rotation)⁻¹ · world rotation-scale matrix.
    Matrix3x3f GetWorldRotationAndScale() const;
    /// parent's world rotation-scale · R(local rotation) · S(local scale).
    Matrix3x3f GetWorldRotationScaleMatrix() const;
    Vector3f GetLossyScale() const;
    /// The cached local-to-world matrix; computes the caches that are not valid.
    TransformType GetLocalToWorldMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;

    // World setters.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void MoveLocalPointToWorldPoint(const Vector3f& worldPoint, const Vector3f& localPoint);
    /// Rotates about a world-space axis by `angle` radians.
    void RotateAround(const Vector3f& axis, float angle);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    bool SetParent(Transform* parent, uint32_t options = kWorldPositionStays);
    void RemoveFromParent(bool notify);
    /// RemoveFromParent with notifications for a transform that stays alive while its parent is destroyed:
    /// the parent link is cleared too and the transform becomes a root of the active scene.
    void DetachFromDestroyedParent();
    void SetSiblingIndex(int32_t index, bool notify);
    int32_t GetSiblingIndex() const;
    Transform& GetRoot();
    bool IsChildOf(const Transform* other) const;
    int32_t GetDepth() const;
    int32_t GetChildrenCount() const { return int32_t(m_Children.size()); }
    Transform& GetChild(int32_t index) const { return *m_Children[size_t(index)]; }
    const dynamic_array<Transform*>& GetChildren() const { return m_Children; }
    /// Position of the child in the list; the child count when absent.
    int32_t FindChild(const Transform* child) const;
    /// Removes the first occurrence of the child without notification.
    void RemoveChild(Transform* child);
    /// Appends `child` and makes this its father, without notification or scene-root changes (cloning builds
    /// the copied hierarchy so before the copies are awakened).
    void AppendChildWithoutNotification(Transform* child);

    // Messages.
    void SendTransformChanged(uint32_t mask);
    void SendNativeMessageRecursive(const MessageDescriptor& message, MessageArgument& data);
    void SendBeforeParentChangedRecursive();
    void InvalidateCachesRecursive();

    // Internal state.
    void UpdateScaleKind();
    uint8_t GetScaleKind() const { return m_ScaleKind; }
    bool IsCacheValid() const { return m_CacheValid; }
    bool SendsChangeMessages() const { return m_SendsChangeMessages; }
    TransformRootLink& GetSceneRootLink() { return m_SceneRootLink; }
    SceneHandle GetScene() const { return m_Scene; }
    void SetScene(SceneHandle scene) { m_Scene = scene; }

    /// Normalisation rule: the identity below length 1e-5, else each component divided by the length.
    static Quaternionf NormalizeSafe(const Quaternionf& q);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Merges `from` into `into`: parent slot, children and optionally the local pose (game-object repair).
    static void MergeInto(Transform& from, Transform& into, bool copyLocalValues);
    /// Called wherever parent links are set without the re-parenting checks (reads of stored links, merges),
    /// which could close a loop: the chains known to end at a root must be looked at again.
    static void ParentLinksChanged();
    /// Repairs the hierarchy links of transforms read together (a load): a parent chain that loops back is
    /// broken (the transform becomes a root), children lists lose null, foreign and repeated entries, and a
    /// transform missing from its parent's list is appended. Each repair is logged; time is linear in the links.
    static void RepairLinks(Transform* const* transforms, size_t count);

private:
    /// The change notification of this transform alone (SendTransformChanged without the children); returns
    /// the mask its children are sent.
    uint32_t NotifyTransformChanged(uint32_t mask);
    /// True when `parent` is this transform or one of its descendants.
    bool IsSelfOrDescendant(const Transform* parent) const;
    /// True when walking up the parent chain comes back to this transform.
    bool IsOnParentLoop() const;
    /// Fetches the links and marks of the transform a few entries after `i` into the cache.
    static void PrefetchLinks(Transform* const* transforms, size_t count, size_t i);
    void EraseChildAt(size_t index);
    void InsertChildAt(size_t index, Transform* child);
    /// Links a parentless, non-persistent transform into `scene`'s root list.
    void LinkIntoSceneRoots(SceneHandle scene);
    Matrix4x4f GetLocalMatrix() const;
    /// The local-to-world matrix of this transform by an iterative walk up to the first valid cache.
    void ComputeMatrixUpwards() const;
    uint8_t FinalTransformType(uint32_t bits) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale{1.0f, 1.0f, 1.0f};
    bool m_SendsChangeMessages = false;
    mutable Matrix4x4f m_CachedMatrix;
    mutable uint8_t m_CachedType = 0;
    mutable bool m_CacheValid = false;
    uint8_t m_PendingChanges = kPositionRotationScaleChanged;
    uint8_t m_ScaleKind = 0;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    TransformRootLink m_SceneRootLink;
    SceneHandle m_Scene = nullptr;
    /// The count of ParentLinksChanged at which the parent chain was last found to end at a root.
    mutable uint64_t m_RootChainEpoch = 0;
    /// The RepairLinks pass that last looked at this transform (high bits) and what it found (low bits).
    uint64_t m_LinkRepairMark = 0;
};
} // namespace Quarn
