// AnimationClip: the animation asset — authored curves, events, the compiled muscle clip in the clip's own
// chained blocks with the bindings of its curves, and its playback options.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Animation/Core/Clip/Motion.h"
#include "Runtime/Animation/Core/Curves/ClipCurves.h"
#include "Runtime/Animation/Core/Events/AnimationEvent.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Core/Math/AABB.h"

struct CompressedAnimationCurve;

/// A node of a clip's user list (the legacy states that play it): circular and doubly linked, the head in the
/// clip.
struct AnimationClipUserNode
{
    AnimationClipUserNode* previous = nullptr;
    AnimationClipUserNode* next = nullptr;
    Object* owner = nullptr;
};

/// Transfer option: a compressed clip's compressed rotation curves are neither written nor read.
inline constexpr TransferInstructionFlags kSkipCompressedRotationCurves = TransferInstructionFlags(0x2000000);

struct MessageDescriptor;

class AnimationClip : public Motion
{
    QUARN_DECLARE_CLASS(AnimationClip, Motion)

public:
    static constexpr int32_t kVersion = 6;

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Invalidates the range, checks the compiled curves and their bindings against each other, and calls the
    /// clip-changed function with the clip and its users.
    void AwakeAfterLoad(int32_t mode) override;
    /// Calls the clip-changed function with no clip and the users, then unlinks every user.
    void ReleaseBeforeDestroy() override;

    /// The one process-wide function clips call with (clip, users) after a load and (null, users) before they
    /// go; null removes it.
    using ClipChangedCallback = void (*)(AnimationClip* clip, AnimationClipUserNode& users);
    static void SetClipChangedCallback(ClipChangedCallback callback);
    /// The head of the user list; a user appends its node with AddUser and leaves with RemoveUser.
    AnimationClipUserNode& GetUsers() { return m_Users; }
    void AddUser(AnimationClipUserNode& node);
    static void RemoveUser(AnimationClipUserNode& node);
    /// Sends a native message to every user's owner ("OnDidModifyMotion" after a load, "OnDidDeleteMotion" before
    /// destruction).
    void SendToUsers(const MessageDescriptor& message);
    void SetName(const char* name) override;

    float GetAverageDuration() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }

    /// The compiled clip; null without one or when its stored size is 0.
    const gaitrix::ClipMuscleConstant* GetMuscleClipConstant() const;
    gaitrix::ClipMuscleConstant* GetMuscleClipRoot() { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    void SetMuscleClipSize(uint32_t size) { m_MuscleClipSize = size; }
    /// The root record, allocated with its defaults from the clip's blocks when there is none.
    gaitrix::ClipMuscleConstant* GetOrCreateMuscleClip();
    gaitrix::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }
    /// Frees the compiled clip and the binding arrays.
    void ReleaseMuscleClip();

    /// (start, stop) over every curve's keys and the events; (0, 1) for a clip without any.
    std::pair<float, float> GetRange();
    /// The next GetRange computes the range again.
    void InvalidateRange();

    /// Fires the events the window `from` → `to` selects through the installed delivery.
    void FireAnimationEvents(Object& component, AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo, bool reverse,
                             float from, float to);

    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    std::vector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    std::vector<AnimationEvent>& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }

    /// The compressed form of every rotation curve; warns once per call about keys before time 0.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& target) const;
    /// Rotation curves rebuilt from `source`; a curve whose counts disagree is logged and left without keys.
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& source);

private:
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    void RenameOldRootMotionCurves();

    gaitrix::memory::ChainedAllocator m_BlobAllocator{4096};
    AnimationClipUserNode m_Users{&m_Users, &m_Users, nullptr};
    float m_SampleRate = 60;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_EulerCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    bool m_Legacy = false;
    gaitrix::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};
