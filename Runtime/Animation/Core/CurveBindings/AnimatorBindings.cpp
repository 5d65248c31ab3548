/*
 * Connects the values of a clip set with a scene: it finds the transforms, fields and references
 * the curves name, sets up a value array with defaults, and writes evaluated values back. Create
 * works on a full hierarchy, CreateOptimized on the nodes of the avatar's skeleton; both begin
 * with Release and finish with CreateValueBindings, then InitializeDefaultValues. Slots are
 * counted per value type in binding order, and that order has to agree between the bound lists,
 * the node indices and the set's layout. Targets are listened to, so a deleted one is unbound, and
 * a generation counter raised by Release stops write walks whose callbacks tear the bindings down.
 */
#include "Runtime/Animation/Core/CurveBindings/AnimatorBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/CurveBindings/AvatarTransformBindings.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace animatorbindings
{
/// A transform below the root with its path hash and its avatar skeleton node (-1 none).
struct PathEntry
{
    uint32_t hash;
    Transform* transform;
    int32_t node;
};

/// Floats of one constant transform binding in the set's constant values.
uint32_t ConstantWidth(uint32_t attribute)
{
    // Euler constants take three floats although such a curve is evaluated into a quaternion slot.
    // The default of one keeps the running offset moving for attributes without a transform value.
    switch (attribute)
    {
    case kAnimatorBoundPosition:
    case kAnimatorBoundScale:
    case kAnimatorBoundEulerRotation: return 3;
    case kAnimatorBoundRotation: return 4;
    default: return 1;
    }
}

bool HasValue(uint32_t attribute)
{
    // A range test over the attribute codes: everything from position to Euler rotation owns a
    // slot in the value array, anything else has none.
    return attribute >= kAnimatorBoundPosition && attribute <= kAnimatorBoundEulerRotation;
}

const gaitrix::Skeleton* SkeletonOf(const gaitrix::AvatarConstant* avatar)
{
    return avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

uint32_t NodeCount(const gaitrix::Skeleton* skeleton)
{
    // The smaller of the two counts, so an index below it is valid in both the node array and the
    // ID array. A null skeleton counts as empty, which spares callers a check.
    return skeleton != nullptr ? std::min(skeleton->m_NodeCount, skeleton->m_IDCount) : 0;
}

/// The skeleton node whose node ID is `hash` (skeleton mode), or whose name ID is (name mode); -1 none.
int32_t FindNode(const gaitrix::AvatarConstant* avatar, uint32_t hash, bool byName)
{
    if (avatar == nullptr)
        return -1;
    // The index found in the name array is used as a node index, so that array has to run parallel
    // to the skeleton's nodes.
    if (byName)
    {
        for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount; ++i)
            if (avatar->m_SkeletonNameIDArray[i] == hash)
                return int32_t(i);
        return -1;
    }
    const gaitrix::Skeleton* skeleton = SkeletonOf(avatar);
    const uint32_t count = NodeCount(skeleton);
    for (uint32_t i = 0; i < count; ++i)
        if (skeleton->m_ID[i] == hash)
            return int32_t(i);
    return -1;
}

/// Depth first from the root, children in their order; the root's hash is 0.
void CollectPaths(Transform& transform, uint32_t state, bool isRoot, const gaitrix::AvatarConstant* avatar,
                  bool byName, std::vector<PathEntry>& entries)
{
    const uint32_t hash = isRoot ? 0u : CRC32Finish(state);
    // Every transform gets an entry, even without a node. Pointers to these entries are kept
    // later, so the vector must not grow once the walk is over.
    entries.push_back(PathEntry{hash, &transform, FindNode(avatar, hash, byName)});
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const char* name = child.GetName();
        // The child continues from the unfinished state, not from the finished hash. Passing
        // isRoot on as the first flag leaves out the slash for direct children of the root.
        CollectPaths(child, AppendTransformPathHash(state, name != nullptr ? name : "", isRoot), false, avatar, byName,
                     entries);
    }
}

const PathEntry* FindPath(const std::vector<PathEntry>& entries, uint32_t hash)
{
    // When siblings share a name their hashes are equal, and the first one in depth-first order
    // gets the curve.
    for (const PathEntry& entry : entries)
        if (entry.hash == hash)
            return &entry;
    return nullptr;
}

/// Binds a float or reference curve on the game object of `transform` through the binding cache; unbound
/// when nothing takes it.
AnimatorBoundProperty BindGeneric(const GenericBinding& binding, uint32_t slot, Transform* transform, bool reference)
{
    AnimatorBoundProperty bound;
    // Set before any early return: a curve that binds to nothing still owns its value slot.
    bound.valueIndex = slot;
    AnimationBindingCache* cache = GetAnimationBindingCache();
    if (cache == nullptr || transform == nullptr)
        return bound;
    BoundProperty property;
    const int32_t type = reference ? cache->BindPPtrCurve(binding, *transform, property)
                                   : cache->BindCurve(binding, *transform, property);
    // An animator parameter curve reports the float type without kind or target and so ends up
    // unbound here; its value lives in the value array only.
    if (type == kBoundValueNone || property.kind == kBoundUnbound || property.target == nullptr)
        return bound;
    bound.kind = property.kind;
    bound.target = property.target;
    bound.property = property;
    return bound;
}

bool IsRectTransform(const Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassIDOf("RectTransform"));
}

Vector3f ToVector(const gaitrix::math::float4& v)
{
    return Vector3f{v.x, v.y, v.z};
}

gaitrix::math::float4 ToFloat4(const Vector3f& v, float w)
{
    return gaitrix::math::float4{v.x, v.y, v.z, w};
}

/// The scene's value of a transform binding in the floats the clips' constants store (Euler in degrees).
void CurrentTransformValue(uint32_t attribute, const Vector3f& position, const Quaternionf& rotation,
                           const Vector3f& scale, float out[4])
{
    switch (attribute)
    {
    case kAnimatorBoundPosition: out[0] = position.x, out[1] = position.y, out[2] = position.z; break;
    case kAnimatorBoundScale: out[0] = scale.x, out[1] = scale.y, out[2] = scale.z; break;
    case kAnimatorBoundRotation: out[0] = rotation.x, out[1] = rotation.y, out[2] = rotation.z, out[3] = rotation.w; break;
    case kAnimatorBoundEulerRotation:
    {
        // The factor is 180 divided by pi, so a quarter turn of about 1.5708 becomes 90, the unit
        // of the stored constants.
        const Vector3f euler = QuaternionToEuler(rotation, kOrderDefault);
        const float degrees = 57.29578f;
        out[0] = euler.x * degrees, out[1] = euler.y * degrees, out[2] = euler.z * degrees;
        break;
    }
    default: break;
    }
}

/// The transform bindings to keep: the animated ones and the constant ones up to the last whose constant
/// values differ from the current ones (`current` answers false for a binding without a current value).
template <class Current> uint64_t CountTransformBindingsToKeep(const ClipBindingSet& set, Current&& current)
{
    // Only a tail can be dropped, because slots are handed out in order. With 3 animated bindings
    // of 6, a difference at index 3 alone keeps 4, while a difference at index 5 keeps all 6, even
    // if 3 and 4 are equal.
    uint64_t kept = set.animatedTransformCount;
    uint64_t offset = 0;
    for (uint64_t i = set.animatedTransformCount; i < set.transformCount; ++i)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        const uint32_t width = ConstantWidth(attribute);
        float now[4] = {};
        // A binding without a current value, or whose floats would run past the constants, gives
        // no reason to be kept.
        if (offset + width <= set.constantValueCount && HasValue(attribute) && current(i, now))
            for (uint32_t k = 0; k < width; ++k)
                if (std::fabs(set.constantValues[offset + k] - now[k]) > 1e-5f)
                {
                    kept = i + 1;
                    // Leaves the component loop only. The outer walk goes on, since a later
                    // binding may still move the end further back.
                    break;
                }
        // Advances for skipped bindings too, so each one reads its own floats: a position at 0, a
        // rotation at 3, the next binding at 7.
        offset += width;
    }
    return kept;
}

/// Writes one transform binding from the values; nothing when its slot lies outside them. `checkChanges`
/// writes through the change-checking setters: a value within 1e-10 (squared) of the current one is not
/// stored and marks nothing changed; a changed one is stored and marked for the next pending-changes walk.
void WriteTransformValue(const AnimatorBoundProperty& bound, const gaitrix::ValueArray& values, bool checkChanges)
{
    // The cast holds because Create gives the entries of the transform list no other kind of
    // target. Callers check for null before they come here.
    auto* transform = static_cast<Transform*>(bound.target);
    const uint32_t slot = bound.valueIndex;
    switch (bound.kind)
    {
    case kAnimatorBoundPosition:
        if (slot < values.m_PositionCount)
        {
            const Vector3f position = ToVector(values.m_PositionValues[slot]);
            if (checkChanges)
                transform->SetLocalPositionDeferred(position);
            else
                transform->SetLocalPosition(position);
        }
        break;
    case kAnimatorBoundScale:
        if (slot < values.m_ScaleCount)
        {
            const Vector3f scale = ToVector(values.m_ScaleValues[slot]);
            if (checkChanges)
                transform->SetLocalScaleDeferred(scale);
            else
                transform->SetLocalScale(scale);
        }
        break;
    // Both rotation kinds arrive as quaternions; the Euler form matters only for the stored
    // constants.
    case kAnimatorBoundRotation:
    case kAnimatorBoundEulerRotation:
        if (slot < values.m_QuaternionCount)
        {
            const gaitrix::math::float4& q = values.m_QuaternionValues[slot];
            const Quaternionf rotation{q.x, q.y, q.z, q.w};
            const float length = Magnitude(rotation);
            // Written as a negation so that a NaN length is caught as well. A zero or non-finite
            // quaternion cannot be normalized, and the transform then keeps the rotation it has.
            if (!(length > 1e-6f && std::isfinite(length)))
                break;
            // Divided by its length, so that the transform receives a unit quaternion whatever
            // length evaluation left it with.
            if (checkChanges)
                transform->SetLocalRotationDeferred(rotation / length);
            else
                transform->SetLocalRotation(rotation / length);
        }
        break;
    default:
        break;
    }
}
/// The awake mode of an object whose fields the animation wrote.
constexpr int32_t kAwakeAnimationProperties = 0x10;

/// The grouped notice of animated fields: `target` (null at the end of a walk) is the object that just
/// received a changed value; when it differs from `changed`, the one before it gets its awake with the
/// animation mode, so that a run of changes on one object makes one call.
void NoticeAnimated(Object*& changed, Object* target)
{
    // For changes on A, A, B and then null, the second A returns here, B triggers the awake of A,
    // and null triggers the awake of B.
    if (target == changed)
        return;
    Object* previous = changed;
    // Moved on before the call, so the walk's record already names the new object when the awake
    // code runs.
    changed = target;
    if (previous != nullptr)
        previous->AwakeAfterLoad(kAwakeAnimationProperties);
}
} // namespace animatorbindings

// Extends the unfinished checksum of the parent's path by one name. Hips below the root, then
// Spine below Hips, gives the state of "Hips/Spine" without a leading slash. The caller applies
// CRC32Finish to get the hash, and must not pass a null name.
uint32_t AppendTransformPathHash(uint32_t parentState, const char* name, bool first)
{
    uint32_t state = parentState;
    if (!first)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, std::strlen(name));
}

// Matches bindings to transforms by path, decides how many to keep, hands out slots, then builds
// the value arrays, starts listening and reads the defaults. It returns false only when the value
// arrays cannot be made, and everything is released by then. It may be called again on the same
// object.
bool AnimatorBindings::Create(const ClipBindingSet& set, Transform& root, const gaitrix::AvatarConstant* avatar,
                              const gaitrix::ControllerConstant* controller, bool trimConstants,
                              gaitrix::memory::Allocator& allocator)
{
    using namespace animatorbindings;
    // Has to run before the allocator is replaced, since the old arrays go back to the allocator
    // they came from.
    Release();
    m_Allocator = &allocator;
    m_Root = &root;
    std::vector<PathEntry> paths;
    CollectPaths(root, CRC32Begin(), true, avatar, false, paths);
    const bool humanoid = avatar != nullptr && gaitrix::IsHumanoid(*avatar);

    // Each transform binding's transform; a human bone of a humanoid is the humanoid evaluation's to move.
    std::vector<const PathEntry*> matches(size_t(set.transformCount), nullptr);
    for (uint64_t i = 0; i < set.transformCount; ++i)
    {
        const PathEntry* entry = FindPath(paths, set.transformBindings[i].path);
        // A bone cleared here counts as not found. Its binding still uses up a slot below, so the
        // slots of the bindings after it do not shift.
        if (entry != nullptr && humanoid && entry->node >= 0 &&
            uint32_t(entry->node) < avatar->m_HumanSkeletonReverseIndexCount &&
            avatar->m_HumanSkeletonReverseIndexArray[entry->node] != -1)
            entry = nullptr;
        matches[size_t(i)] = entry;
    }
    // Constant curves that already equal the scene need no writing. The comparison is made once,
    // against the transforms as they stand at this moment.
    const uint64_t kept =
        !trimConstants ? set.transformCount : CountTransformBindingsToKeep(set, [&](uint64_t i, float out[4]) {
            const PathEntry* entry = matches[size_t(i)];
            if (entry == nullptr)
                return false;
            const Transform& t = *entry->transform;
            CurrentTransformValue(set.transformBindings[i].attribute, t.GetLocalPosition(), t.GetLocalRotation(),
                                  t.GetLocalScale(), out);
            return true;
        });
    // True only when every constant binding was dropped, which includes a set that had none to
    // begin with.
    m_ConstantsTrimmed = trimConstants && kept == set.animatedTransformCount;

    uint32_t positions = 0, rotations = 0, scales = 0;
    std::vector<int32_t> nodes;
    for (uint64_t i = 0; i < kept; ++i)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        AnimatorBoundProperty bound;
        // One entry per kept binding, also for those without a value, because CreateValueBindings
        // looks nodes up by binding index.
        nodes.push_back(matches[size_t(i)] != nullptr ? matches[size_t(i)]->node : -1);
        if (!HasValue(attribute))
        {
            // The placeholder keeps the index in this list equal to the binding index, without
            // using up a slot.
            m_Transforms.push_back(bound);
            continue;
        }
        uint32_t& counter = attribute == kAnimatorBoundPosition ? positions
                            : attribute == kAnimatorBoundScale  ? scales
                                                                : rotations;
        // Counted even when no transform was found, as the layout holds a value for the binding
        // anyway. Position, rotation, position, Euler get slots 0, 0, 1, 1, because both rotation
        // kinds share one counter.
        bound.valueIndex = counter++;
        if (const PathEntry* entry = matches[size_t(i)])
        {
            bound.kind = int32_t(attribute);
            bound.target = entry->transform;
            // Once a scale was bound the flag stays at that level; later positions and rotations
            // do not lower it.
            m_TransformFlags = attribute == kAnimatorBoundScale || m_TransformFlags == kScaleBound ? kScaleBound
                                                                                                    : kTransformsBound;
            // A single rect transform switches all transform writes to the change-checking
            // setters.
            m_HasRectTransform = m_HasRectTransform || IsRectTransform(entry->transform);
            if (entry->transform == &root)
            {
                int32_t& rootIndex = attribute == kAnimatorBoundPosition ? m_RootPosition
                                     : attribute == kAnimatorBoundScale  ? m_RootScale
                                                                         : m_RootRotation;
                // The size before the push below is the index this entry is about to get.
                rootIndex = int32_t(m_Transforms.size());
            }
        }
        m_Transforms.push_back(bound);
    }
    // The root counts even when no curve moves it.
    m_HasRectTransform = m_HasRectTransform || IsRectTransform(&root);

    for (uint64_t i = 0; i < set.floatCount; ++i)
    {
        const PathEntry* entry = FindPath(paths, set.floatBindings[i].path);
        // Float and reference slots equal the index in the set, so an unbound curve is still
        // pushed to hold its place.
        m_Floats.push_back(BindGeneric(set.floatBindings[i], uint32_t(i), entry != nullptr ? entry->transform : nullptr, false));
    }
    for (uint64_t i = 0; i < set.pptrCount; ++i)
    {
        const PathEntry* entry = FindPath(paths, set.pptrBindings[i].path);
        m_References.push_back(BindGeneric(set.pptrBindings[i], uint32_t(i), entry != nullptr ? entry->transform : nullptr, true));
    }
    if (!CreateValueBindings(set, avatar, controller, kept, nodes))
    {
        // Undoes the lists filled so far, so a failed call leaves the object as empty as before
        // its first use.
        Release();
        return false;
    }
    for (auto* list : {&m_Transforms, &m_Floats, &m_References})
        for (const AnimatorBoundProperty& bound : *list)
            if (bound.target != nullptr)
                Listen(bound.target);
    InitializeDefaultValues(set, avatar, controller, true);
    return true;
}

// For a hierarchy that may hold only some of the skeleton's transforms. The transform list stays
// empty here, so WriteTransforms and WriteRootTransform do nothing; transform values are tied to
// skeleton nodes through m_NodeIndices instead.
bool AnimatorBindings::CreateOptimized(const ClipBindingSet& set, Transform& root, const gaitrix::AvatarConstant* avatar,
                                       const gaitrix::ControllerConstant* controller,
                                       const AvatarTransformBindings& exposed, bool trimConstants,
                                       gaitrix::memory::Allocator& allocator)
{
    using namespace animatorbindings;
    Release();
    m_Allocator = &allocator;
    m_Root = &root;
    std::vector<PathEntry> paths;
    // Name mode: entries are placed on nodes through the avatar's name IDs, while the bindings
    // below are looked up through the node IDs.
    CollectPaths(root, CRC32Begin(), true, avatar, true, paths);
    const gaitrix::Skeleton* skeleton = SkeletonOf(avatar);
    const gaitrix::SkeletonPose* pose =
        avatar != nullptr && !avatar->m_AvatarSkeletonPose.IsNull() ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    const uint32_t nodeCount = NodeCount(skeleton);

    std::vector<int32_t> nodes(size_t(set.transformCount), -1);
    for (uint64_t i = 0; i < set.transformCount; ++i)
        nodes[size_t(i)] = FindNode(avatar, set.transformBindings[i].path, false);
    const uint64_t kept =
        !trimConstants ? set.transformCount : CountTransformBindingsToKeep(set, [&](uint64_t i, float out[4]) {
            // The value to compare with comes from the avatar's stored pose, since a node need not
            // have a transform in the scene. A node outside the pose has no current value.
            const int32_t node = nodes[size_t(i)];
            if (node < 0 || pose == nullptr || uint32_t(node) >= pose->m_Count)
                return false;
            const gaitrix::math::xform& x = pose->m_X[node];
            CurrentTransformValue(set.transformBindings[i].attribute, ToVector(x.t), Quaternionf{x.q.x, x.q.y, x.q.z, x.q.w},
                                  ToVector(x.s), out);
            return true;
        });
    m_ConstantsTrimmed = trimConstants && kept == set.animatedTransformCount;
    // Cut to the kept bindings, so that index and binding still match in CreateValueBindings.
    nodes.resize(size_t(kept));

    // Floats and references: the binding's path names a skeleton node, whose transform is the first
    // collected one placed on that node by its name.
    auto targetOf = [&](uint32_t path) -> Transform* {
        const int32_t node = FindNode(avatar, path, false);
        if (node < 0)
            return nullptr;
        for (const PathEntry& entry : paths)
            if (entry.node == node)
                return entry.transform;
        return nullptr;
    };
    for (uint64_t i = 0; i < set.floatCount; ++i)
        m_Floats.push_back(BindGeneric(set.floatBindings[i], uint32_t(i), targetOf(set.floatBindings[i].path), false));
    for (uint64_t i = 0; i < set.pptrCount; ++i)
        m_References.push_back(BindGeneric(set.pptrBindings[i], uint32_t(i), targetOf(set.pptrBindings[i].path), true));

    // Scale flags: a node whose scale is animated marks its descendants, except the human bones of a humanoid.
    std::vector<uint8_t> marks(nodeCount, 0);
    // Runs over all transform bindings, so a constant scale that was trimmed above still marks its
    // node.
    for (uint64_t i = 0; i < set.transformCount; ++i)
        if (set.transformBindings[i].attribute == kAnimatorBoundScale)
            if (const int32_t node = FindNode(avatar, set.transformBindings[i].path, false); node >= 0)
                marks[size_t(node)] = 1;
    const bool humanoid = avatar != nullptr && gaitrix::IsHumanoid(*avatar);
    // One ascending pass is enough, because a parent counts only when its index is lower. With
    // parents 2 for node 5 and 5 for node 7, a mark on 2 reaches 5 and then 7.
    for (uint32_t n = 1; n < nodeCount; ++n)
    {
        if (humanoid && n < avatar->m_HumanSkeletonReverseIndexCount && avatar->m_HumanSkeletonReverseIndexArray[n] != -1)
        {
            // Clearing the mark also cuts the chain: if node 5 in that case is a human bone, node
            // 7 gets nothing from node 2 and stays marked only by a scale curve of its own.
            marks[n] = 0;
            continue;
        }
        const int32_t parent = skeleton->m_Node[n].m_ParentId;
        if (parent >= 0 && uint32_t(parent) < n && marks[size_t(parent)] != 0)
            marks[n] = 1;
    }
    // One flag per exposed transform in their order; one without a valid node gets 0 rather than
    // being left out.
    for (const ExposedTransformBinding& binding : exposed.GetExposedTransforms())
        m_ScaleFlags.push_back(binding.nameNode >= 0 && uint32_t(binding.nameNode) < nodeCount ? marks[size_t(binding.nameNode)] : 0);

    if (!CreateValueBindings(set, avatar, controller, kept, nodes))
    {
        Release();
        return false;
    }
    for (auto* list : {&m_Floats, &m_References})
        for (const AnimatorBoundProperty& bound : *list)
            if (bound.target != nullptr)
                Listen(bound.target);
    // Transform defaults come from the avatar's pose here, not from the scene.
    InitializeDefaultValues(set, avatar, controller, false);
    return true;
}

// Builds the value layout and the default array, notes for each skeleton node which slots feed it,
// and records the layers that let root motion through. It expects the lists emptied by Release,
// since layer entries are appended. On false, part of the arrays may exist, and the caller's
// Release frees them.
bool AnimatorBindings::CreateValueBindings(const ClipBindingSet& set, const gaitrix::AvatarConstant* avatar,
                                           const gaitrix::ControllerConstant* controller, uint64_t keptTransforms,
                                           const std::vector<int32_t>& bindingNodes)
{
    using namespace animatorbindings;
    const gaitrix::ValueArrayConstant* layout = set.animationSet != nullptr ? set.animationSet->valueConstant : nullptr;
    if (layout == nullptr)
        return false;
    // Transform values come last in the set's layout, in binding order: dropping the trailing bindings drops
    // the trailing values.
    uint32_t dropped = 0;
    // Bindings without a value never had a slot. If three are cut and one of them has none, a
    // layout of 10 values shrinks by 2 to 8.
    for (uint64_t i = keptTransforms; i < set.transformCount; ++i)
        dropped += HasValue(set.transformBindings[i].attribute) ? 1 : 0;
    // Guards the unsigned subtraction, which would wrap to a huge count if more were dropped than
    // the layout holds.
    const uint32_t count = layout->m_Count >= dropped ? layout->m_Count - dropped : 0;
    m_Values = gaitrix::CopyValueArrayConstant(*layout, count, *m_Allocator);
    // Sized from the shortened copy, not from the set's layout. The null test below covers the
    // failure of either allocation.
    m_Defaults = m_Values != nullptr ? gaitrix::CreateValueArray(m_Values, *m_Allocator) : nullptr;
    if (m_Defaults == nullptr)
        return false;

    const uint32_t nodeCount = NodeCount(SkeletonOf(avatar));
    m_NodeIndices.assign(nodeCount, gaitrix::NodeValueIndices{});
    uint32_t positions = 0, rotations = 0, scales = 0;
    // Counts exactly as Create does, so a slot noted here is the same one the transform list uses.
    // The two have to change together.
    for (uint64_t i = 0; i < keptTransforms && i < bindingNodes.size(); ++i)
    {
        const uint32_t attribute = set.transformBindings[i].attribute;
        if (!HasValue(attribute))
            continue;
        uint32_t& counter = attribute == kAnimatorBoundPosition ? positions
                            : attribute == kAnimatorBoundScale  ? scales
                                                                : rotations;
        // Taken before the node is checked: a binding without a node uses up its slot as well.
        const int32_t slot = int32_t(counter++);
        const int32_t node = bindingNodes[size_t(i)];
        if (node < 0 || uint32_t(node) >= nodeCount)
            continue;
        // Rotation and Euler rotation share the quaternion index, so if a node has both, the later
        // binding wins.
        gaitrix::NodeValueIndices& at = m_NodeIndices[size_t(node)];
        (attribute == kAnimatorBoundPosition ? at.positionIndex
         : attribute == kAnimatorBoundScale  ? at.scaleIndex
                                             : at.quaternionIndex) = slot;
    }

    // Per layer, whether its skeleton mask admits the root-motion bone.
    if (controller != nullptr)
    {
        const gaitrix::Skeleton* skeleton = SkeletonOf(avatar);
        const int32_t rootBone = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
        // Without a root motion bone the ID falls back to 0, the hash CollectPaths gives the root,
        // and the mask is searched for that.
        const uint32_t rootID = rootBone >= 0 && uint32_t(rootBone) < nodeCount ? skeleton->m_ID[rootBone] : 0u;
        for (uint32_t l = 0; l < controller->m_LayerCount; ++l)
        {
            const gaitrix::LayerConstant* layer = controller->m_LayerArray[l].Get();
            const gaitrix::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
            // A layer without a mask, or with an empty one, admits the bone. A mask with entries
            // that does not list it refuses, and a listed bone needs a weight above zero.
            uint8_t admits = 1;
            if (mask != nullptr && mask->m_Count != 0)
            {
                admits = 0;
                for (uint32_t e = 0; e < mask->m_Count; ++e)
                    if (mask->m_Data[e].m_PathHash == rootID)
                    {
                        admits = mask->m_Data[e].m_Weight > 0.0f ? 1 : 0;
                        break;
                    }
            }
            // Pushed for a null layer too, so the index here stays the layer index.
            m_LayerRootMotion.push_back(admits);
        }
    }
    return true;
}

void AnimatorBindings::InitializeDefaultValues(const ClipBindingSet& set, const gaitrix::AvatarConstant* avatar,
                                               const gaitrix::ControllerConstant* controller, bool hierarchy)
{
    using namespace animatorbindings;
    // Never null here, as both callers arrive only after CreateValueBindings succeeded.
    gaitrix::ValueArray& values = *m_Defaults;
    if (hierarchy)
    {
        for (const AnimatorBoundProperty& bound : m_Transforms)
        {
            const auto* transform = static_cast<const Transform*>(bound.target);
            // No transform to read from, so the slot keeps what the array was created with.
            if (transform == nullptr)
                continue;
            const uint32_t slot = bound.valueIndex;
            switch (bound.kind)
            {
            case kAnimatorBoundPosition:
                if (slot < values.m_PositionCount)
                    values.m_PositionValues[slot] = ToFloat4(transform->GetLocalPosition(), 0.0f);
                break;
            case kAnimatorBoundScale:
                if (slot < values.m_ScaleCount)
                    values.m_ScaleValues[slot] = ToFloat4(transform->GetLocalScale(), 1.0f);
                break;
            case kAnimatorBoundRotation:
            // An Euler binding is read as a quaternion too, matching the slot it was given and the
            // way WriteTransformValue writes it.
            case kAnimatorBoundEulerRotation:
                if (slot < values.m_QuaternionCount)
                {
                    const Quaternionf& q = transform->GetLocalRotation();
                    values.m_QuaternionValues[slot] = gaitrix::math::float4{q.x, q.y, q.z, q.w};
                }
                break;
            default:
                break;
            }
        }
    }
    else if (const gaitrix::Skeleton* skeleton = SkeletonOf(avatar);
             skeleton != nullptr && !avatar->m_AvatarSkeletonPose.IsNull() &&
             avatar->m_AvatarSkeletonPose->m_Count >= NodeCount(skeleton) && !m_NodeIndices.empty())
        gaitrix::WritePoseToValues(*skeleton, *avatar->m_AvatarSkeletonPose, m_NodeIndices.data(), values);

    for (const AnimatorBoundProperty& bound : m_Floats)
        if (bound.target != nullptr && bound.valueIndex < values.m_FloatCount)
            values.m_FloatValues[bound.valueIndex] = GetBoundFloat(bound.property);
    for (const AnimatorBoundProperty& bound : m_References)
        if (bound.target != nullptr && bound.valueIndex < values.m_IntCount)
            values.m_IntValues[bound.valueIndex] = int32_t(GetBoundPPtr(bound.property));

    // The controller's parameter defaults into the float curves that drive parameters.
    const gaitrix::AnimationSet* animationSet = set.animationSet;
    const gaitrix::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const gaitrix::ValueArray* defaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    if (animationSet == nullptr || parameters == nullptr || defaults == nullptr || animationSet->valueMap == nullptr)
        return;
    // The map and the parameter list are separate arrays, so only indices valid in both are
    // visited.
    const uint32_t count = std::min(parameters->m_Count, animationSet->valueCount);
    for (uint32_t p = 0; p < count; ++p)
    {
        const int32_t slot = animationSet->valueMap[p];
        const gaitrix::ValueConstant& parameter = parameters->m_ValueArray[p];
        // A negative slot means that no curve drives the parameter. With valueMap[2] equal to 5
        // and a float parameter 2 whose index is 1, float slot 5 receives default float 1. This
        // runs last and so overrides a value read from the scene.
        if (slot >= 0 && uint32_t(slot) < values.m_FloatCount && parameter.m_Type == gaitrix::kFloatType &&
            parameter.m_Index < defaults->m_FloatCount)
            values.m_FloatValues[slot] = defaults->m_FloatValues[parameter.m_Index];
    }
}

// One listener per object is enough, however many curves drive it: position and rotation of one
// transform lead here twice and the second call returns at once.
void AnimatorBindings::Listen(Object* target)
{
    if (std::find(m_Listened.begin(), m_Listened.end(), target) != m_Listened.end())
        return;
    if (!Object::HasEventListener(target, &AnimatorBindings::OnTargetEvent, this))
        Object::AddEventListener(target, &AnimatorBindings::OnTargetEvent, this);
    m_Listened.push_back(target);
}

void AnimatorBindings::OnTargetEvent(void* userData, Object* object, int32_t eventCode)
{
    // The user data is the address of the bindings given on registration, so listeners have to be
    // removed before that object goes away. Other events are ignored.
    if (eventCode == kObjectEventWillDelete)
        static_cast<AnimatorBindings*>(userData)->Unbind(object);
}

void AnimatorBindings::Unbind(Object* target)
{
    for (auto* list : {&m_Transforms, &m_Floats, &m_References})
        for (AnimatorBoundProperty& bound : *list)
            if (bound.target == target)
            {
                const uint32_t index = bound.valueIndex;
                // The entry is emptied rather than erased and gets its slot back. Neither the
                // other slots nor the stored root indices shift, and the writers skip an entry
                // without a target.
                bound = AnimatorBoundProperty{};
                bound.valueIndex = index;
            }
    if (target == m_Root)
        m_Root = nullptr;
    // Forgotten here, so that Release does not later reach for an object that is gone.
    m_Listened.erase(std::remove(m_Listened.begin(), m_Listened.end(), target), m_Listened.end());
    Object::RemoveEventListener(target, &AnimatorBindings::OnTargetEvent, this);
}

void AnimatorBindings::Release()
{
    // Done while the list still names the targets; once it is cleared nobody knows where the
    // listeners sit.
    for (Object* target : m_Listened)
        Object::RemoveEventListener(target, &AnimatorBindings::OnTargetEvent, this);
    m_Listened.clear();
    // Tells a WriteFloats or WriteReferences further up the call stack that its list is gone.
    ++m_Generation;
    m_Transforms.clear();
    m_Floats.clear();
    m_References.clear();
    m_ScaleFlags.clear();
    m_NodeIndices.clear();
    m_LayerRootMotion.clear();
    m_RootPosition = m_RootRotation = m_RootScale = -1;
    m_TransformFlags = 0;
    m_HasRectTransform = false;
    m_ConstantsTrimmed = false;
    m_Root = nullptr;
    // Null until the first Create, which itself begins with this call.
    if (m_Allocator != nullptr)
    {
        gaitrix::DestroyValueArray(m_Defaults, *m_Allocator);
        gaitrix::DestroyValueArrayConstant(m_Values, *m_Allocator);
    }
    // Reset so that the next Release, or the one at the start of Create, does not free the same
    // arrays again.
    m_Defaults = nullptr;
    m_Values = nullptr;
}

void AnimatorBindings::WriteTransforms(const gaitrix::ValueArray& values) const
{
    // The root is left to WriteRootTransform, because root motion may be what moves it.
    for (const AnimatorBoundProperty& bound : m_Transforms)
        if (bound.target != nullptr && bound.target != m_Root)
            animatorbindings::WriteTransformValue(bound, values, m_HasRectTransform);
}

void AnimatorBindings::WriteRootTransform(const gaitrix::ValueArray& values, bool rootMotionApplied) const
{
    auto write = [&](int32_t index) {
        if (index >= 0 && m_Transforms[size_t(index)].target != nullptr)
            animatorbindings::WriteTransformValue(m_Transforms[size_t(index)], values, m_HasRectTransform);
    };
    // With root motion applied, position and rotation of the root are not taken from the curves.
    // Scale is no part of that and is written either way.
    if (!rootMotionApplied)
    {
        write(m_RootPosition);
        write(m_RootRotation);
    }
    write(m_RootScale);
}

bool AnimatorBindings::GetRootPositionValue(const gaitrix::ValueArray& values, Vector3f& position) const
{
    // Reads the value without touching the transform. The result is false, with the argument
    // unchanged, when the root has no position curve, its transform was deleted, or the slot lies
    // outside the values.
    if (m_RootPosition < 0)
        return false;
    const AnimatorBoundProperty& bound = m_Transforms[size_t(m_RootPosition)];
    if (bound.target == nullptr || bound.valueIndex >= values.m_PositionCount)
        return false;
    position = animatorbindings::ToVector(values.m_PositionValues[bound.valueIndex]);
    return true;
}

bool AnimatorBindings::HasRootTransformCurves(bool rootMotionApplied) const
{
    // With only a position curve this is true without root motion and false with it; a scale curve
    // makes it true in both cases, as in WriteRootTransform. The indices outlive a deleted root,
    // so this tells of curves, not of a live target.
    return m_RootScale >= 0 || (!rootMotionApplied && (m_RootPosition >= 0 || m_RootRotation >= 0));
}

void AnimatorBindings::WriteFloats(const gaitrix::ValueArray& values) const
{
    // An object's awake may run a script that releases these bindings (and the values with them): the walk
    // stops there.
    const uint32_t generation = m_Generation;
    Object* changed = nullptr;
    // The generation is compared before each access, since the list may have been emptied by the
    // awake call at the end of the previous round.
    for (size_t i = 0; i < m_Floats.size() && m_Generation == generation; ++i)
    {
        const AnimatorBoundProperty& bound = m_Floats[i];
        if (bound.target == nullptr || bound.valueIndex >= values.m_FloatCount)
            continue;
        Object* target = bound.property.target;
        // Active flags and custom kinds report no change, so they never lead to an awake call
        // here.
        if (!SetBoundFloat(bound.property, values.m_FloatValues[bound.valueIndex]) || target == nullptr)
            continue;
        // A rect transform's own fields place it: the pending-changes walk after the writes lays it out anew.
        if (animatorbindings::IsRectTransform(target))
            static_cast<Transform*>(target)->MarkPendingChanges(uint8_t(Quarn::kPositionChanged));
        // Kept as the last step of the round: nothing is read from the list entry after it, so the
        // entry may vanish during the call.
        animatorbindings::NoticeAnimated(changed, target);
    }
    // Closes the last run; without it the object changed last would get no awake.
    animatorbindings::NoticeAnimated(changed, nullptr);
}

// The same walk as WriteFloats, with the same stop on a new generation, for object references. An
// awake follows only where a script's field really changed.
void AnimatorBindings::WriteReferences(const gaitrix::ValueArray& values) const
{
    const uint32_t generation = m_Generation;
    Object* changed = nullptr;
    for (size_t i = 0; i < m_References.size() && m_Generation == generation; ++i)
    {
        const AnimatorBoundProperty& bound = m_References[i];
        if (bound.target == nullptr || bound.valueIndex >= values.m_IntCount)
            continue;
        Object* target = bound.property.target;
        // The stored integer is the instance ID itself, so it is converted, not looked up.
        if (SetBoundPPtr(bound.property, InstanceID(values.m_IntValues[bound.valueIndex])) && target != nullptr)
            animatorbindings::NoticeAnimated(changed, target);
    }
    animatorbindings::NoticeAnimated(changed, nullptr);
}
