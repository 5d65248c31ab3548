// AudioSource's stored form, its defaults and load checks, and the upgrades of the older stored forms.
#include <algorithm>
#include <cmath>

#include "Runtime/Audio/Core/Manager/FiniteSetting.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/Transfer/AnimationCurveTransfer.h"

namespace audio_source_transfer
{
constexpr TransferMetaFlags kPlayOnAwakeFlags = 0x800;
constexpr TransferMetaFlags kReferenceFlags = 0x1;

// FillOrClampCurve reads a curve without keys as a request for its defaults, so emptying a curve
// here and checking it later is how both Reset and a rejected curve get their default keys.
void ResetCurve(AnimationCurve& curve)
{
    curve.GetKeys().clear();
    curve.InvalidateCache();
}

// Looks at the time, the value and both slopes of each key. A curve without keys passes, so it is
// filled with defaults without a warning.
bool CurveIsFinite(const AnimationCurve& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const Keyframe& key = curve.GetKey(i);
        if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(key.inSlope) || !std::isfinite(key.outSlope))
            return false;
    }
    return true;
}

/// A curve of one key keeps its value within [low, high]; a curve without keys, or with a key that is not
/// finite (logged), gets `defaults`.
void FillOrClampCurve(AnimationCurve& curve, std::initializer_list<Keyframe> defaults, float low, float high, const char* name,
                      int32_t instanceID)
{
    // This comes before the clamp because std::clamp hands a NaN back unchanged. One bad key costs
    // the whole curve: the good keys beside it are dropped too.
    if (!CurveIsFinite(curve))
    {
        WarningStringObject(FormatString("AudioSource %s had a key that is not a finite number: it takes its default.", name),
                            instanceID);
        ResetCurve(curve);
    }
    // Curves of two or more keys take neither branch, so their values are not held to [low, high].
    if (curve.GetKeyCount() == 0)
    {
        for (const Keyframe& key : defaults)
            curve.AddKey(key);
    }
    else if (curve.GetKeyCount() == 1)
    {
        curve.GetKeys()[0].value = std::clamp(curve.GetKeys()[0].value, low, high);
        // The key was written straight through GetKeys(), so the cache has to be dropped by hand.
        curve.InvalidateCache();
    }
}
} // namespace audio_source_transfer

// The order of the calls is the order of the stored fields, so moving or inserting one changes the
// stored form. The blocks for older versions are compiled only for transfer functions with
// kIsTolerantReading set.
template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    using namespace audio_source_transfer;
    Behaviour::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Kept in a member because the last step of the upgrade needs the clip and the checked
        // curves; CheckConsistency does it later. Version 3 has no conversion of its own here, yet
        // it sets the flag too.
        if (!transfer.IsVersion(4))
            m_Upgraded = true;
        if (transfer.IsVersion(1))
        {
            // The oldest form: a clip, play-on-awake, volume, pitch, a volume range, a rolloff factor and loop.
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
            transfer.Transfer(m_audioClip, "m_audioClip", kReferenceFlags);
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kPlayOnAwakeFlags);
            transfer.Align();
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(Loop, "Loop");
            // Needs m_Volume, which the curve is scaled by, so it has to follow the reads above.
            // Version 1 reads no MaxDistance: the curve ends at whatever the member already holds,
            // 500 after a Reset.
            ConvertLegacyRolloff(rolloffFactor, minVolume, maxVolume);
            rolloffMode = 2;
            // Leaves before the current field list, which does not match the version 1 data.
            // Members that version 1 does not read keep the values they had.
            return;
        }
    }
    transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup", kReferenceFlags);
    transfer.Transfer(m_audioClip, "m_audioClip", kReferenceFlags);
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kPlayOnAwakeFlags);
    // Align closes a run of bools before the next wider field. The runs and their Align calls
    // belong to the stored layout, so a new bool has to go inside a run.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(Loop, "Loop");
    transfer.Transfer(Mute, "Mute");
    transfer.Transfer(Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(Priority, "Priority");
    transfer.Transfer(DopplerLevel, "DopplerLevel");
    transfer.Transfer(MinDistance, "MinDistance");
    transfer.Transfer(MaxDistance, "MaxDistance");
    transfer.Transfer(Pan2D, "Pan2D");
    transfer.Transfer(rolloffMode, "rolloffMode");
    transfer.Transfer(BypassEffects, "BypassEffects");
    transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    AnimationCurveTransfer rolloff{rolloffCustomCurve}, panLevel{panLevelCustomCurve}, spread{spreadCustomCurve},
        reverbMix{reverbZoneMixCustomCurve};
    transfer.Transfer(rolloff, "rolloffCustomCurve");
    transfer.Transfer(panLevel, "panLevelCustomCurve");
    transfer.Transfer(spread, "spreadCustomCurve");
    transfer.Transfer(reverbMix, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Has to follow the reads of both MaxDistance and the curves. MaxDistance is still the raw
        // stored value here, as CheckConsistency has not run on it yet, hence the test below.
        if (transfer.IsVersion(2))
        {
            // Version 2 kept the curves in distance units; they now run over distance / MaxDistance. A max
            // distance that is not positive and finite would make the times infinite or NaN: such keys stay.
            if (std::isfinite(MaxDistance) && MaxDistance > 0.0f)
            {
                // With a MaxDistance of 500 the factor is 0.002, so a key at distance 250 moves to
                // time 0.5 and one at 500 to time 1.
                const float factor = 1.0f / MaxDistance;
                rolloffCustomCurve.ScaleTime(factor);
                panLevelCustomCurve.ScaleTime(factor);
                spreadCustomCurve.ScaleTime(factor);
            }
            else
                ErrorStringObject(FormatString("AudioSource curves kept in distance units: the stored max distance %g "
                                               "cannot scale them.",
                                               double(MaxDistance)),
                                  GetInstanceID());
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(AudioSource)

void AudioSource::Reset()
{
    using namespace audio_source_transfer;
    AudioBehaviour::Reset();
    OutputAudioMixerGroup = PPtr<AudioMixerGroupReferenceName>();
    m_audioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    Loop = Mute = Spatialize = false;
    Priority = 128;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    Pan2D = 0.0f;
    rolloffMode = 0;
    BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    // The curves are only emptied here; the CheckConsistency call at the end puts in their default
    // keys, so that the defaults are written down in one place.
    ResetCurve(rolloffCustomCurve);
    ResetCurve(panLevelCustomCurve);
    ResetCurve(spreadCustomCurve);
    ResetCurve(reverbZoneMixCustomCurve);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    using namespace audio_source_transfer;
    AudioBehaviour::CheckConsistency();
    const int32_t id = GetInstanceID();
    // FiniteSetting goes inside the clamp, not around it, since a NaN would pass through
    // std::clamp. A finite value out of range moves to the nearer limit: a volume of 1.5 becomes
    // 1.
    m_Volume = std::clamp(FiniteSetting(m_Volume, 1.0f, "AudioSource", "m_Volume", id), 0.0f, 1.0f);
    Priority = std::clamp(Priority, 0, 256);
    m_Pitch = std::clamp(FiniteSetting(m_Pitch, 1.0f, "AudioSource", "m_Pitch", id), -3.0f, 3.0f);
    DopplerLevel = std::clamp(FiniteSetting(DopplerLevel, 1.0f, "AudioSource", "DopplerLevel", id), 0.0f, 5.0f);
    MinDistance = std::max(FiniteSetting(MinDistance, 1.0f, "AudioSource", "MinDistance", id), 0.0f);
    // MinDistance has to be settled first, as it sets the floor here. Stored distances of 10 and 5
    // give a max of about 10, and with both at 0 the max is 1e-6, so it stays above zero.
    MaxDistance = std::max(FiniteSetting(MaxDistance, 500.0f, "AudioSource", "MaxDistance", id), MinDistance + 1e-6f);
    // Only checked for being finite; no range is applied to it here.
    Pan2D = FiniteSetting(Pan2D, 0.0f, "AudioSource", "Pan2D", id);
    // The default falls from full volume at time 0 to silence at time 1. The limits after the
    // defaults act on one-key curves only; the reverb mix below may go up to 1.1 where the others
    // stop at 1.
    FillOrClampCurve(rolloffCustomCurve, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)}, 0.0f, 1.0f, "rolloffCustomCurve", id);
    FillOrClampCurve(panLevelCustomCurve, {Keyframe(0.0f, 0.0f)}, 0.0f, 1.0f, "panLevelCustomCurve", id);
    FillOrClampCurve(spreadCustomCurve, {Keyframe(0.0f, 0.0f)}, 0.0f, 1.0f, "spreadCustomCurve", id);
    FillOrClampCurve(reverbZoneMixCustomCurve, {Keyframe(0.0f, 1.0f)}, 0.0f, 1.1f, "reverbZoneMixCustomCurve", id);
    // Runs after the fill above, so a pan curve stored without keys has its one default key by now
    // and is included. A curve of several keys is taken as deliberate 3D panning and stays.
    if (m_Upgraded && panLevelCustomCurve.GetKeyCount() == 1)
    {
        // Older clips that were not 3D become 2D sources.
        AudioClip* clip = GetClip();
        // Without a clip there is no m_Legacy3D to go by, so the source stays as it is.
        if (clip != nullptr && !clip->m_Legacy3D)
        {
            panLevelCustomCurve.GetKeys()[0].value = 0.0f;
            panLevelCustomCurve.InvalidateCache();
            if (reverbZoneMixCustomCurve.GetKeyCount() > 0)
            {
                reverbZoneMixCustomCurve.GetKeys()[0].value = 0.0f;
                reverbZoneMixCustomCurve.InvalidateCache();
            }
        }
    }
}

// Samples the old volume formula, volume / ((t - 1) * rolloffFactor + 1), into keys of
// rolloffCustomCurve, replacing what it held. With volume 1 and factor 1, distance 2 gives a
// denominator of 2 and a level of 0.5.
void AudioSource::ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    const float volume = m_Volume;
    auto level = [&](float t) {
        const float denominator = (t - 1.0f) * rolloffFactor + 1.0f;
        // Close to the source a factor of 1 or more can bring the denominator to zero or below:
        // factor 2 at t = 0.1 gives -0.8. The plain volume is used there instead of an infinite or
        // negative level.
        const float value = volume * (denominator > 0.0f ? 1.0f / denominator : 1.0f);
        // The lower limit is applied last, so it wins if the two limits cross.
        return std::max(std::min(value, maxVolume), minVolume);
    };
    rolloffCustomCurve.GetKeys().clear();
    rolloffCustomCurve.InvalidateCache();
    rolloffCustomCurve.AddKey(Keyframe(0.0f, level(0.0f)));
    // A max distance that is not finite would never end the doubling.
    const float maxDistance = std::isfinite(MaxDistance) ? MaxDistance : 500.0f;
    // Doubling sets the keys close together near the source, where the formula bends most. For 500
    // they lie at 0.1, 0.2, 0.4 and so on up to 409.6: 13 keys, besides the two end keys.
    for (float e = 0.1f; maxDistance > e; e *= 2.0f)
    {
        Keyframe key(e, level(e));
        const float step = e / 10.0f;
        // Each slope is measured on its own side, a tenth of the key's time away: the key at 0.4
        // uses the levels at 0.36 and 0.44. Where a volume limit sets in, the two sides can
        // differ.
        key.inSlope = (level(e) - level(e - step)) / step;
        key.outSlope = (level(e + step) - level(e)) / step;
        rolloffCustomCurve.AddKey(key);
    }
    rolloffCustomCurve.AddKey(Keyframe(maxDistance, level(maxDistance)));
}
