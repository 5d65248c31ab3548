// Avatar transform bindings: the avatar's skeleton nodes bound to the transforms below an animator (with a
// transform hierarchy), or the animator's direct children placed on the skeleton by their names (the
// exposed transforms of the form without one). A destroyed transform clears its entries.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class Object;
namespace Quarn
{
class Transform;
}
using Quarn::Transform;
namespace gaitrix
{
struct AvatarConstant;
struct SkeletonPose;
} // namespace gaitrix

/// An exposed transform: the skeleton node its name gives and the node whose pose it is written from.
struct ExposedTransformBinding
{
    Transform* transform = nullptr;
    int32_t nameNode = -1;
    int32_t writeNode = -1;
};

class AvatarTransformBindings
{
public:
    /// Flag word: some node is bound.
    static constexpr int32_t kNodesBound = 3;

    AvatarTransformBindings() = default;
    ~AvatarTransformBindings() { Release(); }
    AvatarTransformBindings(const AvatarTransformBindings&) = delete;
    AvatarTransformBindings& operator=(const AvatarTransformBindings&) = delete;

    /// With a hierarchy: the first human bone's node with its ancestors, and every other human bone's node,
    /// bound to the transform at the node's path; their local position and rotation read into the pose.
    /// False when memory runs out. Releases what was bound before.
    bool BindSkeleton(Transform& root, const gaitrix::AvatarConstant& avatar, gaitrix::memory::Allocator& allocator);
    /// Without one: the root's direct children whose names are skeleton node names.
    void BindExposed(Transform& root, const gaitrix::AvatarConstant& avatar);
    void Release();

    /// One transform per skeleton node (null unbound); empty without a hierarchy.
    const std::vector<Transform*>& GetNodeTransforms() const { return m_Nodes; }
    const std::vector<ExposedTransformBinding>& GetExposedTransforms() const { return m_Exposed; }
    int32_t GetFlags() const { return m_Flags; }
    InstanceID GetGameObjectID() const { return m_GameObject; }
    /// The pose sized to the skeleton (with a hierarchy), or null.
    gaitrix::SkeletonPose* GetPose() const { return m_Pose; }

    /// Each bound node's local position and rotation into `pose`; scales stay as they are.
    void CopyTransformsToSkeletonPose(gaitrix::SkeletonPose& pose) const;
    /// The pose's position and normalised rotation into each bound transform from `firstNode` on.
    void WriteSkeletonPoseToTransforms(const gaitrix::SkeletonPose& pose, uint32_t firstNode) const;

private:
    static void OnTransformEvent(void* userData, Object* object, int32_t eventCode);
    void Listen(Transform* transform);
    void Unbind(Object* transform);

    gaitrix::memory::Allocator* m_Allocator = nullptr;
    std::vector<Transform*> m_Nodes;
    int32_t m_Flags = 0;
    InstanceID m_GameObject = kInstanceIDNone;
    std::vector<ExposedTransformBinding> m_Exposed;
    gaitrix::SkeletonPose* m_Pose = nullptr;
    std::vector<Object*> m_Listened;
};
