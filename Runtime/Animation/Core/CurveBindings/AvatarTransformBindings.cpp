/*
 * Matches transforms to skeleton nodes by hashed paths and moves local poses between the two. Both
 * bind calls start with Release, flatten the hierarchy through Collect into entries with a node
 * index, keep the entries they want and register a delete listener for each kept transform. The
 * two copy methods work on m_Nodes, where the position is the skeleton node, so after BindExposed
 * they have nothing to move. The transforms are borrowed: Unbind, reached from the listener, drops
 * a dying one from the lists.
 */
#include "Runtime/Animation/Core/CurveBindings/AvatarTransformBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Core/CurveBindings/AnimatorBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace avatartransformbindings
{
struct Entry
{
    uint32_t hash;
    Transform* transform;
    // Skeleton node found for the hash, or -1 when the avatar has none.
    int32_t node;
};

uint32_t NodeCount(const gaitrix::AvatarConstant& avatar)
{
    const gaitrix::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // The smaller count bounds indexing into both m_Node and m_ID: 60 nodes with 58 IDs give 58.
    // Without a skeleton the 0 keeps the callers' loops from dereferencing it.
    return skeleton != nullptr ? std::min(skeleton->m_NodeCount, skeleton->m_IDCount) : 0;
}

// Linear search; with duplicate hashes the lowest index wins.
int32_t FindNode(const gaitrix::AvatarConstant& avatar, uint32_t hash, bool byName)
{
    if (byName)
    {
        for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
            if (avatar.m_SkeletonNameIDArray[i] == hash)
                return int32_t(i);
        return -1;
    }
    const uint32_t count = NodeCount(avatar);
    for (uint32_t i = 0; i < count; ++i)
        if (avatar.m_AvatarSkeleton->m_ID[i] == hash)
            return int32_t(i);
    return -1;
}

/// Depth first from the root (hash 0), children in their order.
void Collect(Transform& transform, uint32_t state, bool isRoot, const gaitrix::AvatarConstant& avatar, bool byName,
             std::vector<Entry>& entries)
{
    // The root's own name never enters a hash, so paths are relative to the root.
    const uint32_t hash = isRoot ? 0u : CRC32Finish(state);
    entries.push_back(Entry{hash, &transform, FindNode(avatar, hash, byName)});
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const char* name = child.GetName();
        Collect(child, AppendTransformPathHash(state, name != nullptr ? name : "", isRoot), false, avatar, byName, entries);
    }
}
} // namespace avatartransformbindings

bool AvatarTransformBindings::BindSkeleton(Transform& root, const gaitrix::AvatarConstant& avatar,
                                           gaitrix::memory::Allocator& allocator)
{
    using namespace avatartransformbindings;
    // Must come before m_Allocator changes, because the old pose goes back to the allocator that
    // made it.
    Release();
    m_Allocator = &allocator;
    const uint32_t nodeCount = NodeCount(avatar);
    if (Quarn::GameObject* go = root.GetGameObjectPtr())
        m_GameObject = go->GetInstanceID();
    m_Nodes.assign(nodeCount, nullptr);
    m_Pose = nodeCount != 0 ? gaitrix::CreateSkeletonPose(nodeCount, allocator) : nullptr;
    if (nodeCount != 0 && m_Pose == nullptr)
    {
        Release();
        return false;
    }
    // Nodes without a transform keep this default, as do the scales, which
    // CopyTransformsToSkeletonPose does not write.
    for (uint32_t i = 0; m_Pose != nullptr && i < m_Pose->m_Count; ++i)
        m_Pose->m_X[i] = gaitrix::math::xform{};

    // The first human bone with its ancestors up to the skeleton root, and each other human bone's node.
    std::vector<uint8_t> marked(nodeCount, 0);
    for (uint32_t b = 0; b < avatar.m_HumanSkeletonIndexCount; ++b)
    {
        int32_t node = avatar.m_HumanSkeletonIndexArray[b];
        if (node < 0 || uint32_t(node) >= nodeCount)
            continue;
        if (b != 0)
        {
            marked[size_t(node)] = 1;
            continue;
        }
        // Parents come before their children, so the walk ends.
        for (uint32_t steps = 0; node >= 0 && uint32_t(node) < nodeCount && steps <= nodeCount; ++steps)
        {
            marked[size_t(node)] = 1;
            const int32_t parent = avatar.m_AvatarSkeleton->m_Node[node].m_ParentId;
            // Accepting only a smaller parent index makes the walk strictly descend, for example
            // 5, 2, 0; a parent of -1, or one not below its child, ends it.
            node = parent < node ? parent : -1;
        }
    }
    std::vector<Entry> entries;
    Collect(root, CRC32Begin(), true, avatar, false, entries);
    // Entries are in depth-first order, so when several transforms hash to the same node the first
    // one keeps it.
    for (const Entry& entry : entries)
        if (entry.node >= 0 && marked[size_t(entry.node)] != 0 && m_Nodes[size_t(entry.node)] == nullptr)
        {
            m_Nodes[size_t(entry.node)] = entry.transform;
            m_Flags = kNodesBound;
            Listen(entry.transform);
        }
    // Seeds the pose with the current transforms; unbound nodes are skipped.
    if (m_Pose != nullptr)
        CopyTransformsToSkeletonPose(*m_Pose);
    return true;
}

void AvatarTransformBindings::BindExposed(Transform& root, const gaitrix::AvatarConstant& avatar)
{
    using namespace avatartransformbindings;
    // Also leaves m_Pose null and m_Nodes empty, which is the state the getters report in this
    // form.
    Release();
    std::vector<Entry> entries;
    Collect(root, CRC32Begin(), true, avatar, true, entries);
    for (const Entry& entry : entries)
    {
        // The exposed transforms are the root's direct children that name a skeleton node.
        if (entry.transform == &root || entry.transform->GetParent() != &root || entry.node < 0)
            continue;
        m_Exposed.push_back(ExposedTransformBinding{entry.transform, entry.node, entry.node});
        Listen(entry.transform);
    }
}

void AvatarTransformBindings::Release()
{
    // Listeners go first, while m_Listened still names them; a later delete event would otherwise
    // reach this object through a stale userData pointer.
    for (Object* target : m_Listened)
        Object::RemoveEventListener(target, &AvatarTransformBindings::OnTransformEvent, this);
    m_Listened.clear();
    m_Nodes.clear();
    m_Exposed.clear();
    m_Flags = 0;
    m_GameObject = kInstanceIDNone;
    if (m_Pose != nullptr && m_Allocator != nullptr)
        gaitrix::DestroySkeletonPose(m_Pose, *m_Allocator);
    m_Pose = nullptr;
}

void AvatarTransformBindings::Listen(Transform* transform)
{
    // One registration per transform, so the single removal in Release or Unbind is enough.
    if (std::find(m_Listened.begin(), m_Listened.end(), transform) != m_Listened.end())
        return;
    if (!Object::HasEventListener(transform, &AvatarTransformBindings::OnTransformEvent, this))
        Object::AddEventListener(transform, &AvatarTransformBindings::OnTransformEvent, this);
    m_Listened.push_back(transform);
}

void AvatarTransformBindings::OnTransformEvent(void* userData, Object* object, int32_t eventCode)
{
    if (eventCode == kObjectEventWillDelete)
        static_cast<AvatarTransformBindings*>(userData)->Unbind(object);
}

void AvatarTransformBindings::Unbind(Object* transform)
{
    for (Transform*& node : m_Nodes)
        if (node == transform)
            node = nullptr;
    // Kept in place: the scale flags of the animator bindings follow this order.
    for (ExposedTransformBinding& binding : m_Exposed)
        if (binding.transform == transform)
            binding = ExposedTransformBinding{};
    // A transform left in this list would be touched by Release after its deletion.
    m_Listened.erase(std::remove(m_Listened.begin(), m_Listened.end(), transform), m_Listened.end());
    Object::RemoveEventListener(transform, &AvatarTransformBindings::OnTransformEvent, this);
}

void AvatarTransformBindings::CopyTransformsToSkeletonPose(gaitrix::SkeletonPose& pose) const
{
    // The pose may be of another size than the binding; only nodes present in both are copied.
    const size_t count = std::min(size_t(pose.m_Count), m_Nodes.size());
    for (size_t i = 0; i < count; ++i)
        if (const Transform* transform = m_Nodes[i])
        {
            const Vector3f& p = transform->GetLocalPosition();
            const Quaternionf& q = transform->GetLocalRotation();
            pose.m_X[i].t = gaitrix::math::float4{p.x, p.y, p.z, 0.0f};
            pose.m_X[i].q = gaitrix::math::float4{q.x, q.y, q.z, q.w};
        }
}

void AvatarTransformBindings::WriteSkeletonPoseToTransforms(const gaitrix::SkeletonPose& pose, uint32_t firstNode) const
{
    const size_t count = std::min(size_t(pose.m_Count), m_Nodes.size());
    // Nodes below firstNode are left alone: with firstNode 1, node 0 keeps its transform values. A
    // firstNode at or past the count writes nothing.
    for (size_t i = firstNode; i < count; ++i)
        if (Transform* transform = m_Nodes[i])
        {
            const gaitrix::math::xform& x = pose.m_X[i];
            transform->SetLocalPosition(Vector3f{x.t.x, x.t.y, x.t.z});
            const Quaternionf q{x.q.x, x.q.y, x.q.z, x.q.w};
            const float length = Magnitude(q);
            // A zero, infinite or NaN rotation cannot be normalised, so the transform keeps its
            // old one, though the position is already written. A q of (0, 0, 0, 2) has length 2
            // and is stored as (0, 0, 0, 1).
            if (length > 1e-6f && std::isfinite(length))
                transform->SetLocalRotation(q / length);
        }
}
