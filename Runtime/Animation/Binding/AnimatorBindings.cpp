#include "Runtime/Animation/Binding/AnimatorBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Animation/Binding/AnimationBindingCache.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace animatorbindings
{

struct PathEntry
{
    uint32_t hash;
    Transform* transform;
};

/// Depth first from the root, children in their order; the root's hash is 0.
void CollectPaths(Transform& transform, uint32_t state, bool isRoot, std::vector<PathEntry>& entries)
{
    entries.push_back(PathEntry{isRoot ? 0u : CRC32Finish(state), &transform});
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const char* name = child.GetName();
        CollectPaths(child, AppendTransformPathHash(state, name != nullptr ? name : "", isRoot), false, entries);
    }
}

Transform* FindPath(const std::vector<PathEntry>& entries, uint32_t hash)
{
    for (const PathEntry& entry : entries)
        if (entry.hash == hash)
            return entry.transform;
    return nullptr;
}

/// Binds a float or reference curve on the game object of `transform` through the binding cache; unbound
/// when nothing takes it.
AnimatorBoundProperty BindGeneric(const AnimatorCurveValue& value, Transform& transform, bool reference)
{
    AnimatorBoundProperty bound;
    bound.valueIndex = value.valueIndex;
    AnimationBindingCache* cache = GetAnimationBindingCache();
    if (cache == nullptr)
        return bound;
    BoundProperty property;
    const int32_t type = reference ? cache->BindPPtrCurve(value.binding, transform, property)
                                   : cache->BindCurve(value.binding, transform, property);
    if (type == kBoundValueNone || property.kind == kBoundUnbound || property.target == nullptr)
        return bound;
    bound.kind = property.kind;
    bound.target = property.target;
    bound.property = property;
    return bound;
}

bool ValueFits(const gaitrix::ValueArray& values, uint32_t first, uint32_t count)
{
    return first + count <= values.m_FloatCount;
}

Vector3f ReadVector(const gaitrix::ValueArray& values, uint32_t first)
{
    return Vector3f{values.m_FloatValues[first], values.m_FloatValues[first + 1], values.m_FloatValues[first + 2]};
}

void StoreVector(gaitrix::ValueArray& values, uint32_t first, const Vector3f& v)
{
    values.m_FloatValues[first] = v.x;
    values.m_FloatValues[first + 1] = v.y;
    values.m_FloatValues[first + 2] = v.z;
}

/// Writes one transform binding from the values; nothing when its values lie outside them.
void WriteTransformValue(const AnimatorBoundProperty& bound, const gaitrix::ValueArray& values)
{
    auto* transform = static_cast<Transform*>(bound.target);
    switch (bound.kind)
    {
    case kAnimatorBoundPosition:
        if (ValueFits(values, bound.valueIndex, 3))
            transform->SetLocalPosition(ReadVector(values, bound.valueIndex));
        break;
    case kAnimatorBoundScale:
        if (ValueFits(values, bound.valueIndex, 3))
            transform->SetLocalScale(ReadVector(values, bound.valueIndex));
        break;
    case kAnimatorBoundRotation:
        if (ValueFits(values, bound.valueIndex, 4))
        {
            const float* q = &values.m_FloatValues[bound.valueIndex];
            const Quaternionf rotation{q[0], q[1], q[2], q[3]};
            const float length = Magnitude(rotation);
            if (length > 1e-6f && std::isfinite(length))
                transform->SetLocalRotation(rotation / length);
        }
        break;
    default:
        break;
    }
}
} // namespace animatorbindings

uint32_t AppendTransformPathHash(uint32_t parentState, const char* name, bool first)
{
    uint32_t state = parentState;
    if (!first)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, std::strlen(name));
}

void AnimatorBindings::Bind(Transform& root, const std::vector<AnimatorCurveValue>& transforms,
                            const std::vector<AnimatorCurveValue>& floats,
                            const std::vector<AnimatorCurveValue>& references)
{
    using namespace animatorbindings;
    Release();
    m_Root = &root;
    std::vector<PathEntry> paths;
    CollectPaths(root, CRC32Begin(), true, paths);

    for (const AnimatorCurveValue& value : transforms)
    {
        AnimatorBoundProperty bound;
        bound.valueIndex = value.valueIndex;
        if (Transform* target = FindPath(paths, value.binding.path);
            target != nullptr && value.binding.attribute >= kAnimatorBoundPosition &&
            value.binding.attribute <= kAnimatorBoundScale)
        {
            bound.kind = int32_t(value.binding.attribute);
            bound.target = target;
            if (target == &root)
            {
                int32_t& rootIndex = bound.kind == kAnimatorBoundPosition ? m_RootPosition
                                     : bound.kind == kAnimatorBoundScale  ? m_RootScale
                                                                          : m_RootRotation;
                rootIndex = int32_t(m_Transforms.size());
            }
        }
        m_Transforms.push_back(bound);
    }
    for (const AnimatorCurveValue& value : floats)
    {
        Transform* target = value.binding.isPPtrCurve == 0 ? FindPath(paths, value.binding.path) : nullptr;
        m_Floats.push_back(target != nullptr ? BindGeneric(value, *target, false) : AnimatorBoundProperty{});
        m_Floats.back().valueIndex = value.valueIndex;
    }
    for (const AnimatorCurveValue& value : references)
    {
        Transform* target = value.binding.isPPtrCurve != 0 ? FindPath(paths, value.binding.path) : nullptr;
        AnimatorBoundProperty bound = target != nullptr ? BindGeneric(value, *target, true) : AnimatorBoundProperty{};
        bound.valueIndex = value.valueIndex;
        m_References.push_back(bound);
    }
    for (auto* list : {&m_Transforms, &m_Floats, &m_References})
        for (const AnimatorBoundProperty& bound : *list)
            if (bound.target != nullptr)
                Listen(bound.target);
}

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
                bound = AnimatorBoundProperty{};
                bound.valueIndex = index;
            }
    if (target == m_Root)
        m_Root = nullptr;
    m_Listened.erase(std::remove(m_Listened.begin(), m_Listened.end(), target), m_Listened.end());
    Object::RemoveEventListener(target, &AnimatorBindings::OnTargetEvent, this);
}

void AnimatorBindings::Release()
{
    for (Object* target : m_Listened)
        Object::RemoveEventListener(target, &AnimatorBindings::OnTargetEvent, this);
    m_Listened.clear();
    m_Transforms.clear();
    m_Floats.clear();
    m_References.clear();
    m_RootPosition = m_RootRotation = m_RootScale = -1;
    m_Root = nullptr;
}

void AnimatorBindings::ReadDefaults(gaitrix::ValueArray& values) const
{
    using namespace animatorbindings;
    for (const AnimatorBoundProperty& bound : m_Transforms)
    {
        const auto* transform = static_cast<const Transform*>(bound.target);
        if (transform == nullptr)
            continue;
        switch (bound.kind)
        {
        case kAnimatorBoundPosition:
            if (ValueFits(values, bound.valueIndex, 3))
                StoreVector(values, bound.valueIndex, transform->GetLocalPosition());
            break;
        case kAnimatorBoundScale:
            if (ValueFits(values, bound.valueIndex, 3))
                StoreVector(values, bound.valueIndex, transform->GetLocalScale());
            break;
        case kAnimatorBoundRotation:
            if (ValueFits(values, bound.valueIndex, 4))
            {
                const Quaternionf& q = transform->GetLocalRotation();
                float* out = &values.m_FloatValues[bound.valueIndex];
                out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            }
            break;
        default:
            break;
        }
    }
    for (const AnimatorBoundProperty& bound : m_Floats)
        if (bound.target != nullptr && bound.valueIndex < values.m_FloatCount)
            values.m_FloatValues[bound.valueIndex] = GetBoundFloat(bound.property);
    for (const AnimatorBoundProperty& bound : m_References)
        if (bound.target != nullptr && bound.valueIndex < values.m_IntCount)
            values.m_IntValues[bound.valueIndex] = int32_t(GetBoundPPtr(bound.property));
}

void AnimatorBindings::WriteTransforms(const gaitrix::ValueArray& values) const
{
    for (const AnimatorBoundProperty& bound : m_Transforms)
        if (bound.target != nullptr && bound.target != m_Root)
            animatorbindings::WriteTransformValue(bound, values);
}

void AnimatorBindings::WriteRootTransform(const gaitrix::ValueArray& values, bool rootMotionApplied) const
{
    if (!rootMotionApplied)
    {
        if (m_RootPosition >= 0)
            animatorbindings::WriteTransformValue(m_Transforms[size_t(m_RootPosition)], values);
        if (m_RootRotation >= 0)
            animatorbindings::WriteTransformValue(m_Transforms[size_t(m_RootRotation)], values);
    }
    if (m_RootScale >= 0)
        animatorbindings::WriteTransformValue(m_Transforms[size_t(m_RootScale)], values);
}

bool AnimatorBindings::GetRootPositionValue(const gaitrix::ValueArray& values, Vector3f& position) const
{
    if (m_RootPosition < 0)
        return false;
    const AnimatorBoundProperty& bound = m_Transforms[size_t(m_RootPosition)];
    if (bound.target == nullptr || !animatorbindings::ValueFits(values, bound.valueIndex, 3))
        return false;
    position = animatorbindings::ReadVector(values, bound.valueIndex);
    return true;
}

bool AnimatorBindings::HasRootTransformCurves(bool rootMotionApplied) const
{
    return m_RootScale >= 0 || (!rootMotionApplied && (m_RootPosition >= 0 || m_RootRotation >= 0));
}

void AnimatorBindings::WriteFloats(const gaitrix::ValueArray& values) const
{
    for (const AnimatorBoundProperty& bound : m_Floats)
        if (bound.target != nullptr && bound.valueIndex < values.m_FloatCount)
            SetBoundFloat(bound.property, values.m_FloatValues[bound.valueIndex]);
}

void AnimatorBindings::WriteReferences(const gaitrix::ValueArray& values) const
{
    for (const AnimatorBoundProperty& bound : m_References)
        if (bound.target != nullptr && bound.valueIndex < values.m_IntCount)
            SetBoundPPtr(bound.property, InstanceID(values.m_IntValues[bound.valueIndex]));
}
