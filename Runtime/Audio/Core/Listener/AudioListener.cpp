// AudioListener: joining and leaving the audio manager's listener list and the attribute push.
#include "Runtime/Audio/Core/Listener/AudioListener.h"

#include <cmath>

#include "Runtime/Audio/Core/Filters/AudioCustomFilter.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

namespace
{
// Null when the listener has no game object; callers must test the result.
Quarn::Transform* ListenerTransformOf(const AudioListener& listener)
{
    const Quarn::GameObject* go = listener.GetGameObjectPtr();
    return go != nullptr ? static_cast<Quarn::Transform*>(go->FindTransform()) : nullptr;
}

/// The direction divided by its length; zero when it is too short to have one.
AudioKit::VECTOR ListenerUnit(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated comparison also catches a NaN length, which a plain "length <= limit" would let
    // through to the division. {0, 0, 2} gives {0, 0, 1}.
    if (!(length > 0.00001f))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}
} // namespace

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // Readers of the matrix get the identity until the first UpdateAttributes finds a transform.
    m_WorldToLocal.SetIdentity();
}

AudioListener::~AudioListener()
{
    // Unlinks here too, so the manager's list keeps no pointer to a listener that is gone.
    AudioManager::ListenerList::RemoveFromOwner(*this);
}

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(AudioListener)

void AudioListener::RegisterWithManager()
{
    // Taken before UpdateAttributes runs below, so the first velocity is zero. Otherwise a
    // listener enabled at x = 100 with 60 updates a second would report 100 * 60 = 6000 units a
    // second from the initial origin.
    if (const Quarn::Transform* transform = ListenerTransformOf(*this))
        m_LastPosition = transform->GetPosition();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddListener(*this);
    ApplyFilters();
    UpdateAttributes();
}

void AudioListener::UnregisterFromManager()
{
    AudioManager::ListenerList::RemoveFromOwner(*this);
}

void AudioListener::ReleaseBeforeDestroy()
{
    AudioManager::ListenerList::RemoveFromOwner(*this);
    AudioBehaviour::ReleaseBeforeDestroy();
}

void AudioListener::UpdateIfMode(int32_t mode)
{
    // 0 means not decided yet. The first call asks the manager and keeps the answer: 1 updates
    // from FixedUpdate, 2 from Update. One listener thus pushes from one of the two loops, and its
    // velocity is measured over that loop's step.
    if (m_VelocityUpdateMode == 0)
    {
        AudioManager* manager = GetAudioManagerPtr();
        m_VelocityUpdateMode = manager != nullptr ? manager->GetVelocityUpdateMode(GetGameObjectPtr()) : 2;
    }
    if (m_VelocityUpdateMode == mode)
        UpdateAttributes();
}

void AudioListener::Update()
{
    UpdateIfMode(2);
}

void AudioListener::FixedUpdate()
{
    UpdateIfMode(1);
}

void AudioListener::UpdateAttributes()
{
    const Quarn::Transform* transform = ListenerTransformOf(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManager();
    const float inverseDelta = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
    // Distance moved since the last push times the inverse step: 0.1 units at an inverse delta of
    // 50 is 5 units a second. Without a time manager the factor is 0 and the velocity is zero.
    m_Velocity = {(position.x - m_LastPosition.x) * inverseDelta, (position.y - m_LastPosition.y) * inverseDelta,
                  (position.z - m_LastPosition.z) * inverseDelta};
    const AudioKit::VECTOR up = ListenerUnit(transform->TransformDirection({0.0f, 1.0f, 0.0f}));
    const AudioKit::VECTOR forward = ListenerUnit(transform->TransformDirection({0.0f, 0.0f, 1.0f}));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateListener({position.x, position.y, position.z}, {m_Velocity.x, m_Velocity.y, m_Velocity.z}, forward, up);
    // Stored last, because the velocity above needs the position of the previous push.
    m_LastPosition = position;
}

QUARN_REGISTER_CLASS(AudioListener, AudioListener, &AudioListener::InitializeClass, nullptr, nullptr)

void AudioListener::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnDidAddComponent, &AudioListener::OnDidAddComponent, 0);
}

void AudioListener::OnDidAddComponent(Object* receiver, int32_t, MessageArgument*)
{
    auto* listener = static_cast<AudioListener*>(receiver);
    // A disabled listener is skipped; RegisterWithManager applies the filters when it joins the
    // manager.
    if (listener->GetIsActiveAndEnabled())
        listener->ApplyFilters();
}

// Runs on registration, after a component is added and after a kit restart, so it must cope with
// units that are already connected.
void AudioListener::ApplyFilters()
{
    const Quarn::GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    // The group is null while the kit is closed; ReInitAudioKit calls this again once the groups
    // are rebuilt.
    if (go == nullptr || manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int32_t i = 0; i < go->GetComponentCount(); ++i)
    {
        Quarn::Component& component = go->GetComponentAtIndex(i);
        // This check is what makes the cast to MonoBehaviour below valid.
        if (!IsDerivedFromClassID(component.GetClassID(), MonoBehaviour::kClassID))
            continue;
        auto* dsp = static_cast<AudioKit::DSP*>(static_cast<MonoBehaviour&>(component).GetAudioCustomFilter());
        if (dsp == nullptr)
            continue;
        void* userData = nullptr;
        dsp->getUserData(&userData);
        auto* filter = static_cast<AudioCustomFilter*>(userData);
        // A filter a source is playing through stays where it is; moving its unit would take it
        // out of that source's chain.
        if (filter != nullptr && filter->m_PlayingSource != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters "
                                "like lowpass are instantiated separately, the custom script DSP filter components may "
                                "only be used by either the AudioSource or AudioListener at a time. In this case it was "
                                "attached to the AudioListener first, so it remains connected to this.",
                                GetInstanceID());
            continue;
        }
        if (filter != nullptr)
            filter->m_PlayingListener = this;
        // The unit is detached first because an earlier call may have connected it. Detaching and
        // adding in component order gives the same chain however often this runs.
        AUDIOKIT_CHECK("Runtime/Audio/Core/AudioListener", dsp->remove());
        AUDIOKIT_CHECK("Runtime/Audio/Core/AudioListener", manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));
    }
}
