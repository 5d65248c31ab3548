#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipValidation.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace animationclip
{
constexpr std::pair<float, float> kRangeNotComputed{std::numeric_limits<float>::infinity(),
                                                    -std::numeric_limits<float>::infinity()};

uint32_t AttributeCRC(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size()));
}

template <class Curve> void WidenRange(const std::vector<Curve>& curves, float& start, float& stop)
{
    for (const Curve& curve : curves)
    {
        const auto& keys = curve.curve.GetKeys();
        if (keys.size() == 0)
            continue;
        start = std::min(start, keys[0].time);
        stop = std::max(stop, keys[keys.size() - 1].time);
    }
}

AnimationClip::ClipChangedCallback g_ClipChanged = nullptr;

void InitializeAnimationClipClass()
{
    RegisterRenamedField(AnimationClip::kClassName, "m_UseCompression", "m_Compressed");
    RegisterRenamedField(AnimationClip::kClassName, "m_MuscleClipInfo", "m_AnimationClipSettings");
}
} // namespace animationclip
using namespace animationclip;

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Motion(label, mode) {}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    g_ClipChanged = callback;
}

void AnimationClip::AddUser(AnimationClipUserNode& node)
{
    RemoveUser(node);
    node.previous = m_Users.previous;
    node.next = &m_Users;
    m_Users.previous->next = &node;
    m_Users.previous = &node;
}

void AnimationClip::RemoveUser(AnimationClipUserNode& node)
{
    if (node.previous == nullptr || node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

void AnimationClip::SendToUsers(const MessageDescriptor& message)
{
    // Collected first: a receiver may leave the list.
    std::vector<Object*> owners;
    for (AnimationClipUserNode* node = m_Users.next; node != &m_Users; node = node->next)
        if (node->owner != nullptr)
            owners.push_back(node->owner);
    for (Object* owner : owners)
        SendNativeMessageToObject(owner, message, nullptr);
}

void AnimationClip::ReleaseBeforeDestroy()
{
    if (g_ClipChanged != nullptr)
        g_ClipChanged(nullptr, m_Users);
    SendToUsers(kOnDidDeleteMotion);
    while (m_Users.next != &m_Users)
        RemoveUser(*m_Users.next);
    Motion::ReleaseBeforeDestroy();
}

AnimationClip::~AnimationClip()
{
    // A user still linked must not keep pointing into the clip.
    while (m_Users.next != &m_Users)
        RemoveUser(*m_Users.next);
    ReleaseMuscleClip();
}

void AnimationClip::ReleaseMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_BlobAllocator.Release();
    m_ClipBindingConstant.genericBindings = dynamic_array<GenericBinding>(kMemDynamicArray);
    m_ClipBindingConstant.pptrCurveMapping = dynamic_array<PPtr<Object>>(kMemDynamicArray);
}

gaitrix::ClipMuscleConstant* AnimationClip::GetOrCreateMuscleClip()
{
    if (m_MuscleClip == nullptr)
    {
        void* memory = m_BlobAllocator.Allocate(sizeof(gaitrix::ClipMuscleConstant), 16);
        if (memory != nullptr)
            m_MuscleClip = new (memory) gaitrix::ClipMuscleConstant();
    }
    return m_MuscleClip;
}

const gaitrix::ClipMuscleConstant* AnimationClip::GetMuscleClipConstant() const
{
    return m_MuscleClipSize == 0 ? nullptr : m_MuscleClip;
}

void AnimationClip::RenameOldRootMotionCurves()
{
    static const char* const kRenames[7][2] = {
        {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
        {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
    };
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != kAnimatorBindingClassID)
            continue;
        for (const auto& rename : kRenames)
            if (curve.attribute == rename[0])
            {
                curve.attribute = rename[1];
                break;
            }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(AnimationClip)

void AnimationClip::AwakeAfterLoad(int32_t mode)
{
    Motion::AwakeAfterLoad(mode);
    InvalidateRange();
    if (m_MuscleClip != nullptr && m_MuscleClip->m_Clip.Get() != nullptr)
        gaitrix::ValidateClip(*m_MuscleClip->m_Clip, GetName());
    if (const gaitrix::ClipMuscleConstant* muscleClip = GetMuscleClipConstant())
        CheckBindingsCoverCurves(m_ClipBindingConstant, gaitrix::ClipCurveCount(*muscleClip), GetName(),
                                 GetInstanceID());
    if (g_ClipChanged != nullptr)
        g_ClipChanged(this, m_Users);
    SendToUsers(kOnDidModifyMotion);
}

void AnimationClip::SetName(const char* name)
{
    Motion::SetName(name);
}

float AnimationClip::GetAverageDuration() const
{
    return m_MuscleClip == nullptr ? 0.0f : m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip == nullptr ? 0.0f : m_MuscleClip->m_AverageAngularSpeed;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f{0, 0, 0};
    const gaitrix::math::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f{speed.x, speed.y, speed.z};
}

float AnimationClip::GetApparentSpeed() const
{
    const Vector3f v = GetAverageSpeed();
    const float a = GetAverageAngularSpeed();
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const double turn = double(a) * 0.5;
    return float(double(length) * (1.0 + turn * turn));
}

bool AnimationClip::IsHumanMotion() const
{
    for (const FloatCurve& curve : m_FloatCurves)
        if (curve.classID == kAnimatorBindingClassID &&
            gaitrix::FindMuscleCurveSlot(AttributeCRC(curve.attribute)) > gaitrix::kLastRootSlot)
            return true;
    if (m_MuscleClip != nullptr)
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == kAnimatorBindingClassID)
                return true;
    return false;
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

void AnimationClip::InvalidateRange()
{
    m_CachedRange = kRangeNotComputed;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    float start = kRangeNotComputed.first;
    float stop = kRangeNotComputed.second;
    WidenRange(m_RotationCurves, start, stop);
    WidenRange(m_EulerCurves, start, stop);
    WidenRange(m_PositionCurves, start, stop);
    WidenRange(m_ScaleCurves, start, stop);
    WidenRange(m_FloatCurves, start, stop);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        start = std::min(start, curve.curve.front().time);
        stop = std::max(stop, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    if (start == kRangeNotComputed.first && stop == kRangeNotComputed.second)
        m_CachedRange = {0.0f, 1.0f};
    else
        m_CachedRange = {start, stop};
    return m_CachedRange;
}

void AnimationClip::FireAnimationEvents(Object& component, AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo,
                                        bool reverse, float from, float to)
{
    const FireAnimationEventFunction fire = GetFireAnimationEventFunction();
    if (fire == nullptr)
        return;
    WalkAnimationEventWindow(m_Events, reverse, from, to,
                             [&](size_t index) { fire(m_Events[index], component, nullptr, stateInfo, clipInfo); });
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& target) const
{
    target.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        target[i] = CompressedAnimationCurve::Compress(m_RotationCurves[i]);
        const auto& keys = m_RotationCurves[i].curve.GetKeys();
        if (!warned && keys.size() != 0 && keys[0].time < -0.00001f)
        {
            LogMessageAt(std::string("Animation Clip ") + GetName() +
                             " contains negative time keys. This may cause your animation to look wrong, as "
                             "negative time keys are not supported in compressed animation clips!",
                         __LINE__, kLogModeLog, GetInstanceID());
            warned = true;
        }
    }
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& source)
{
    m_RotationCurves.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        if (!source[i].Decompress(m_RotationCurves[i]))
            ErrorStringObject(std::string("Animation clip \"") + GetName() + "\": the compressed rotation curve \"" +
                                  source[i].m_Path + "\" has item counts that disagree; it is read without keys.",
                              GetInstanceID());
}

QUARN_REGISTER_CLASS(AnimationClip, AnimationClip, &InitializeAnimationClipClass, nullptr, nullptr)
