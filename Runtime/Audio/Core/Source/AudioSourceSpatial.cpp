// AudioSource's per-frame 3D work: position and velocity of every voice, the distance-driven spatial blend,
// spread and reverb send, and the distance attenuation the kit asks for through its rolloff callback.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Platform/AudioKit/Channel.h"
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr const char* kAudioSourceSpatialFile = "Runtime/Audio/Core/AudioSource";

float SpatialDistance(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

// Gives 0 for a curve without keys, so a caller needs no key check of its own. The distance isn't
// clamped here: with a MaxDistance of 500, 125 is looked up at 0.25 and 1000 at 2, past the
// normalised range.
float AudioSource::EvaluateCurveAtDistance(AnimationCurve& curve, float distance)
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // Testing MaxDistance first keeps the division away from zero; a source with no positive range
    // falls through to its first key.
    if (MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / MaxDistance);
    return curve.GetKey(0).value;
}

// Returns 0 when there is no manager or no listener position, so distance-driven settings then act
// as if the listener stood on the source.
float AudioSource::ListenerDistance(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    const Vector3f* listener = manager != nullptr ? manager->GetListenerPosition() : nullptr;
    return listener != nullptr ? SpatialDistance(position, *listener) : 0.0f;
}

// Modes 0, 1 and 2 are an inverse falloff, a linear falloff and the custom curve. Any other mode,
// or a mode whose range check fails, keeps the initial 1, which is full level.
float AudioSource::EvaluateRolloff(float distance)
{
    const AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float attenuation = 1.0f;
    switch (rolloffMode)
    {
    case 0:
        // The scale stretches only the part beyond MinDistance. With MinDistance 1, scale 2 and
        // distance 4, the distance becomes 1 + 2 * 3 = 7 and the attenuation 1/7 instead of 1/4.
        if (scale != 1.0f && MinDistance < distance)
            distance = MinDistance + scale * (distance - MinDistance);
        // The floor of 1e-6 prevents a division by zero when the listener is exactly at the
        // source.
        attenuation = MinDistance / std::max(distance, 1e-6f);
        break;
    case 1:
        // Falls from 1 at MinDistance to 0 at MaxDistance: with 1 and 500, a distance of 250.5
        // gives 249.5 / 499 = 0.5. Beyond MaxDistance the value turns negative and the check after
        // the switch makes it 0.
        if (MaxDistance - MinDistance > 0.0f)
            attenuation = (MaxDistance - distance) / (MaxDistance - MinDistance);
        break;
    case 2:
        if (MaxDistance > 0.0f)
            attenuation = rolloffCustomCurve.Evaluate(distance / MaxDistance);
        break;
    default: break;
    }
    // A NaN (from a NaN distance or curve) counts as silent rather than reaching the mixer.
    if (!(attenuation >= 0.0f))
        return 0.0f;
    // Closer than MinDistance the formulas exceed 1, for example 1 / 0.5 = 2 in mode 0, so the
    // result is capped here.
    return std::min(attenuation, 1.0f);
}

// Measures from the game object's current position, not from a voice, so all voices of one source
// get the same attenuation.
float AudioSource::ComputeDistanceAttenuation()
{
    const float distance = ListenerDistance(GetPosition());
    float attenuation = EvaluateRolloff(distance);
    // A spatializer may replace the engine's attenuation.
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerData->distanceAttenuation != nullptr)
        if (AudioEffectState* state = AudioEffectHost::StateOf(m_SpatializerDSP))
        {
            float replaced = 0.0f;
            // The plug-in receives the engine's attenuation as input. Its answer is used only when
            // it returns 0; any other result keeps the engine's value.
            if (m_SpatializerData->distanceAttenuation(state, distance, attenuation, &replaced) == 0)
                attenuation = replaced;
        }
    return attenuation;
}

// The kit's own distance is ignored; the source measures the listener distance again. Each failed
// lookup returns 1, leaving the voice unattenuated.
float AudioSource::RolloffCallback(AudioKit::Channel* channel, float)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != AudioKit::AUDIOKIT_OK || data == nullptr)
        return 1.0f;
    const auto* record = static_cast<const SoundUserDataGeneric*>(data);
    // The user data is an untyped pointer, so the tag must match before the object may be cast to
    // a channel instance.
    if (record->tag != SoundChannelUserDataTag() || record->object == nullptr)
        return 1.0f;
    // The owner need not be an AudioSource; the dynamic cast yields null for another kind of
    // owner, or for none.
    auto* source = dynamic_cast<AudioSource*>(static_cast<SoundChannelInstance*>(record->object)->m_Owner);
    return source != nullptr ? source->ComputeDistanceAttenuation() : 1.0f;
}

void AudioSource::UpdateAllChannels()
{
    for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr;)
    {
        // The successor is read before the update, so the walk doesn't depend on the current node
        // still being linked afterwards.
        AudioSourceOneShot* next = decltype(m_OneShots)::Next(*oneShot);
        if (oneShot->channel.IsValid())
            UpdateChannel(oneShot->channel);
        oneShot = next;
    }
    UpdateChannel(m_Channel);
}

void AudioSource::ApplySpatialSettings(SoundChannelInstance& instance, float distance)
{
    const float spatialBlendLevel = std::clamp(EvaluateCurveAtDistance(panLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spread = EvaluateCurveAtDistance(spreadCustomCurve, distance);
    // The curve holds spread as a fraction of a full circle: 0.25 becomes 90 degrees, and values
    // outside 0 to 1 are limited to 0 or 360.
    const float degrees = spread < 0.0f ? 0.0f : (spread > 1.0f ? 360.0f : spread * 360.0f);
    const float stereoPan = std::clamp(Pan2D, -1.0f, 1.0f);
    SoundChannelInstance* channel = &instance;
    if (m_SpatializerDSP != nullptr)
    {
        // The plug-in places the sound.
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->set3DPanLevel (0.0f)", channel->set3DPanLevel(0.0f));
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->set3DSpread (180.0f)", channel->set3DSpread(180.0f));
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->setPan (0.0f)", channel->setPan(0.0f));
    }
    else
    {
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->set3DPanLevel (spatialBlendLevel)",
                          channel->set3DPanLevel(spatialBlendLevel));
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->set3DSpread (spread * 360.0f)",
                          channel->set3DSpread(degrees));
        CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->setPan (stereoPan)", channel->setPan(stereoPan));
    }
    // The data receives the source's real blend, spread and pan, even though the kit channel was
    // given fixed values when a spatializer unit exists.
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = spatialBlendLevel;
        m_SpatializerData->spread = degrees;
        m_SpatializerData->stereoPan = stereoPan;
    }
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    const Quarn::GameObject* go = GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    const Matrix4x4f source = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    const AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    const Matrix4x4f& ears = listener != nullptr ? listener->GetWorldToLocalMatrix() : source;
    std::copy(std::begin(source.m_Data), std::end(source.m_Data), m_SpatializerData->sourceMatrix);
    std::copy(std::begin(ears.m_Data), std::end(ears.m_Data), m_SpatializerData->listenerMatrix);
}

// Converts a linear level to millibels, 2000 * log10(level): 0.5 gives -602 and 1 gives 0. Above 1
// the scale is linear, so 1.1 gives about 1000. Zero and negative levels give -10000, which also
// keeps them out of the logarithm.
int32_t AudioSource::ReverbRoomLevel(float level)
{
    if (level > 1.0f)
        return int32_t((level - 1.0f) * 10000.0f);
    if (level > 0.0f)
        return int32_t(2000.0f * std::log10(level));
    return -10000;
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance& instance, float distance)
{
    // Bypassing zones is expressed as level 0, so it still writes a room level of -10000 instead
    // of leaving the previous send in place.
    const float level = BypassReverbZones ? 0.0f : std::clamp(EvaluateCurveAtDistance(reverbZoneMixCustomCurve, distance), 0.0f, 1.1f);
    SoundChannelInstance* channel = &instance;
    AudioKit::REVERB_CHANNELPROPERTIES props{};
    // The current properties are read first because the write passes the whole structure; only
    // Room is meant to change.
    CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->getReverbProperties (&props)", channel->getReverbProperties(&props));
    props.Room = ReverbRoomLevel(level);
    CheckAudioKitCall(kAudioSourceSpatialFile, __LINE__, "channel->setReverbProperties(&props)", channel->setReverbProperties(&props));
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = level;
}

void AudioSource::UpdateChannel(SoundChannel& channel)
{
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr)
        return;
    bool playing = false;
    // Only the invalid-handle result matters. The playing flag is not used, so a voice that isn't
    // playing but still has a valid handle is updated too.
    if (instance->isPlaying(playing) == AudioKit::AUDIOKIT_ERR_INVALID_HANDLE)
        return;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    // Without a time manager the factor is 0, which makes the velocity zero.
    const float inverseDelta = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
    const Vector3f velocity{(position.x - m_LastPosition.x) * inverseDelta, (position.y - m_LastPosition.y) * inverseDelta,
                            (position.z - m_LastPosition.z) * inverseDelta};
    const AudioKit::VECTOR kitPosition{position.x, position.y, position.z};
    const AudioKit::VECTOR kitVelocity{velocity.x, velocity.y, velocity.z};
    instance->set3DAttributes(&kitPosition, &kitVelocity);
    // One distance is shared by the spatial and reverb steps, so both read their curves at the
    // same point.
    const float distance = ListenerDistance(position);
    ApplySpatialSettings(*instance, distance);
    ApplyReverbZoneMix(*instance, distance);
    UpdateSpatializerMatrices();
    m_LastPosition = position;
    SetVolume(m_Volume);
}
