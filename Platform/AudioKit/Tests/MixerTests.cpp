// The mixer's voices: playing backwards at a negative rate (to the start, or round the loop), and the rates a
// voice that decodes as it plays refuses.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Platform/AudioKit/Tests/KitTestSupport.h"

using namespace AudioKit;

namespace
{
/// A mono 16-bit ramp, every frame a different value.
std::vector<int16_t> Ramp(size_t frames)
{
    std::vector<int16_t> ramp(frames);
    // The values stay distinct and within 16 bits up to 4667 frames (100 + 7 * 4666 = 32762); a
    // longer ramp would wrap to negative numbers.
    for (size_t i = 0; i < frames; ++i)
        ramp[i] = int16_t(100 + 7 * i);
    return ramp;
}

// Opens the bank and returns its first subsound, or null if the bank does not open. The bank's
// sound goes out through `bankSound`, and that is the one the tests release.
Sound* FirstSample(System& system, const std::vector<uint8_t>& bank, MODE mode, Sound** bankSound)
{
    if (KitTest::SoundFromMemory(system, bank, mode, bankSound) != AUDIOKIT_OK)
        return nullptr;
    Sound* first = nullptr;
    (*bankSound)->getSubSound(0, &first);
    return first;
}
} // namespace

TEST(AudioKitMixer, NegativeRatePlaysADecodedSampleBackwards)
{
    constexpr size_t kFrames = 300;
    const std::vector<int16_t> ramp = Ramp(kFrames);
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(kBankCodecPCM16, {SoundBankWriter::EncodePcm16(ramp, 1, 44100)});
    struct Case
    {
        MODE loop;
        const char* what;
    };
    // Each case gets a system of its own, so no voice or position carries over from the case
    // before.
    for (const Case c : {Case{AUDIOKIT_LOOP_OFF, "once"}, Case{AUDIOKIT_LOOP_NORMAL, "looping"}})
    {
        SCOPED_TRACE(c.what);
        System* system = KitTest::PulledSystem(44100);
        Sound* sound = nullptr;
        Sound* sample = FirstSample(*system, bank, c.loop | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &sound);
        ASSERT_NE(sample, nullptr);
        Channel* channel = nullptr;
        // Starts paused so that the negative rate is in place before the first frame is mixed; the
        // expected output begins at the sample's last frame.
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sample, true, &channel), AUDIOKIT_OK);
        // The sample, the output and the rate are all 44100, so the voice steps back exactly one
        // frame per output frame and the ramp's own values can be compared, with nothing
        // interpolated between them.
        ASSERT_EQ(channel->setFrequency(-44100.0f), AUDIOKIT_OK);
        channel->setPaused(false);
        // Two and a half lengths: the loop comes round twice, the single play ends after the first.
        const size_t frames = kFrames * 5 / 2;
        // -9 lies outside the range of the expected output, so a frame the mixer leaves unwritten
        // fails instead of passing as silence.
        std::vector<float> out(frames * 2, -9.0f);
        system->MixBlock(out.data(), unsigned(frames));
        for (size_t i = 0; i < frames; ++i)
        {
            const bool heard = c.loop == AUDIOKIT_LOOP_NORMAL || i < kFrames;
            // Output frame 0 is ramp[299], frame 299 is ramp[0], and frame 300 is ramp[299] again
            // when looping or silence when not. An error of one frame at the turn shows, as no two
            // ramp values are equal.
            const float expected = heard ? float(ramp[kFrames - 1 - i % kFrames]) / 32768.0f : 0.0f;
            ASSERT_FLOAT_EQ(out[2 * i], expected) << "frame " << i;
            ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << "frame " << i;
        }
        bool playing = false;
        system->update();
        // A voice that has ended may answer with an error or with false; both count as not
        // playing.
        EXPECT_EQ(channel->isPlaying(&playing) == AUDIOKIT_OK && playing, c.loop == AUDIOKIT_LOOP_NORMAL);
        sound->release();
        system->release();
    }
}

TEST(AudioKitMixer, RatesAVoiceCannotPlayAreRefused)
{
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(kBankCodecPCM16, {SoundBankWriter::EncodePcm16(Ramp(2000), 1, 44100)});
    System* system = KitTest::PulledSystem(44100);
    Sound* decodedBank = nullptr;
    Sound* streamBank = nullptr;
    Sound* decoded = FirstSample(*system, bank, AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &decodedBank);
    // The same bank opened as a stream: this voice decodes as it plays, while the other has its
    // whole sample decoded and can be read in either direction.
    Sound* streamed = FirstSample(*system, bank, AUDIOKIT_2D | AUDIOKIT_CREATESTREAM, &streamBank);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(streamed, nullptr);
    Channel* forward = nullptr;
    Channel* stream = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, decoded, false, &forward), AUDIOKIT_OK);
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, streamed, false, &stream), AUDIOKIT_OK);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Channel* channel : {forward, stream})
        for (float rate : {nan, inf, -inf})
        {
            // These rates are refused for both kinds of voice.
            EXPECT_EQ(channel->setFrequency(rate), AUDIOKIT_ERR_INVALID_PARAM) << rate;
            float kept = 0.0f;
            channel->getFrequency(&kept);
            // A refused rate must leave the old one in force, here the sample's own 44100.
            EXPECT_EQ(kept, 44100.0f);
        }
    // A decoder reads forwards only.
    EXPECT_EQ(stream->setFrequency(-44100.0f), AUDIOKIT_ERR_INVALID_PARAM);
    // The same rate the stream has just refused is accepted for the decoded sample.
    EXPECT_EQ(forward->setFrequency(-44100.0f), AUDIOKIT_OK);
    std::vector<float> out(4096 * 2);
    system->MixBlock(out.data(), 4096);
    // A finite rate that leaps past any ring ends the streamed voice.
    ASSERT_EQ(stream->setFrequency(3e38f), AUDIOKIT_OK);
    // 3e38 is still finite, just below a float's maximum of about 3.4e38, so setFrequency accepts
    // it and the voice ends in the mix, not in the setter.
    system->MixBlock(out.data(), 4096);
    system->update();
    // Starts as true so that a call which leaves it untouched cannot pass for a stopped voice.
    bool playing = true;
    EXPECT_NE(stream->isPlaying(&playing) == AUDIOKIT_OK && playing, true);
    decodedBank->release();
    streamBank->release();
    system->release();
}

TEST(AudioKitMixer, SettingsThatAreNotFiniteAreRefusedAndTheMixKeepsItsPeak)
{
    System* system = KitTest::PulledSystem(48000);
    // Two subsounds: a sine that should be heard alone, and a constant 8000 (about 0.244 of full
    // scale) that would raise the peak visibly if it leaked in.
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(
        kBankCodecPCM16, {SoundBankWriter::EncodePcm16(KitTest::Sine(48000, 1, 440.0, 48000.0, 0.5), 1, 48000),
                          SoundBankWriter::EncodePcm16(KitTest::Constant(48000, 8000), 1, 48000)});
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    Sound* sine = nullptr;
    Sound* other = nullptr;
    sound->getSubSound(0, &sine);
    sound->getSubSound(1, &other);
    Channel* heard = nullptr;
    Channel* silenced = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sine, false, &heard), AUDIOKIT_OK);
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, other, false, &silenced), AUDIOKIT_OK);
    ChannelGroup* group = nullptr;
    system->createChannelGroup("other", &group);
    silenced->setChannelGroup(group);
    // Silence is no shelter from a bad value: 0 times NaN or infinity is NaN, and one such voice
    // added to the mix would spoil the sine too. Hence the refusals below are tried on the
    // silenced voice and its group.
    silenced->setVolume(0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component is enough for the whole vector to be refused, be it a voice's position or
    // the listener's.
    const VECTOR bad{0.0f, nan, 0.0f};
    for (float value : {nan, inf, -inf})
    {
        SCOPED_TRACE(value);
        EXPECT_EQ(silenced->setVolume(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(silenced->setPan(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(silenced->set3DMinMaxDistance(1.0f, value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(silenced->set3DPanLevel(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(silenced->set3DSpread(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(silenced->set3DDopplerLevel(value), AUDIOKIT_ERR_INVALID_PARAM);
        // The angles are ordinary here, so the refusal comes from the third value.
        EXPECT_EQ(silenced->set3DConeSettings(360.0f, 360.0f, value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(group->setVolume(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(group->setPitch(value), AUDIOKIT_ERR_INVALID_PARAM);
        EXPECT_EQ(system->set3DSettings(1.0f, 1.0f, value), AUDIOKIT_ERR_INVALID_PARAM);
    }
    EXPECT_EQ(silenced->set3DAttributes(&bad, nullptr), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(system->set3DListenerAttributes(0, nullptr, nullptr, &bad, nullptr), AUDIOKIT_ERR_INVALID_PARAM);
    // Starts at -1 so that the 0 below must come from getVolume; it shows that the refused volumes
    // did not replace the one set before.
    float volume = -1.0f;
    silenced->getVolume(&volume);
    EXPECT_EQ(volume, 0.0f);

    // 4800 frames at 48000 are a tenth of a second, 44 periods of the 440 Hz sine, so its peak is
    // certain to fall inside the block.
    std::vector<float> out(4800 * 2);
    system->MixBlock(out.data(), 4800);
    float peak = 0.0f;
    for (float sample : out)
    {
        // Checked before the peak, because std::max(peak, NaN) returns peak and would hide a NaN.
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    // With the constant voice added the peak would be near 0.74, far outside the tolerance.
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the sine alone, at its own peak";
    sound->release();
    system->release();
}

TEST(AudioKitMixer, A3DVoiceIsPannedByItsSpreadFadedToItsMaxDistanceAndShiftedByDoppler)
{
    // 16384 is half of full scale, and a constant signal gives the same level wherever the voice
    // stands, so a Doppler shift changes how fast it is read but not the level measured.
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(kBankCodecPCM16, {SoundBankWriter::EncodePcm16(KitTest::Constant(48000, 16384), 1, 48000)});
    struct Case
    {
        float spread, maxDistance;
        VECTOR velocity;
        // left and right are gains on the sample's 0.5; rate is the number of sample frames
        // consumed per output frame.
        float left, right, rate;
    };
    // The voice 5 units to the listener's right (min distance 1: 1/5 of its level, 1/4 when the max distance
    // is 4); moving away at a tenth of the speed of sound it is heard at 340 / 374 of its rate.
    const Case cases[] = {
        {0.0f, 100.0f, {0, 0, 0}, 0.0f, 0.2f, 1.0f},
        {180.0f, 100.0f, {0, 0, 0}, 0.1f, 0.2f, 1.0f},
        {360.0f, 100.0f, {0, 0, 0}, 0.2f, 0.2f, 1.0f},
        {360.0f, 4.0f, {0, 0, 0}, 0.25f, 0.25f, 1.0f},
        {360.0f, 100.0f, {34.0f, 0, 0}, 0.2f, 0.2f, 340.0f / 374.0f},
        {360.0f, 100.0f, {-34.0f, 0, 0}, 0.2f, 0.2f, 340.0f / 306.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread << " max " << c.maxDistance << " velocity " << c.velocity.x);
        System* system = KitTest::PulledSystem(48000);
        Sound* sound = nullptr;
        Sound* sample = FirstSample(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_3D | AUDIOKIT_CREATESAMPLE, &sound);
        ASSERT_NE(sample, nullptr);
        Channel* channel = nullptr;
        // Paused until its position, distances and spread are set, so that nothing is heard with
        // default settings.
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sample, true, &channel), AUDIOKIT_OK);
        // The listener is left at its defaults, and +x is its right. A velocity of +34 on x
        // therefore moves the voice away (340 / 374, about 0.909) and -34 brings it nearer (340 /
        // 306, about 1.111).
        const VECTOR at{5.0f, 0.0f, 0.0f};
        ASSERT_EQ(channel->set3DAttributes(&at, &c.velocity), AUDIOKIT_OK);
        ASSERT_EQ(channel->set3DMinMaxDistance(1.0f, c.maxDistance), AUDIOKIT_OK);
        ASSERT_EQ(channel->set3DSpread(c.spread), AUDIOKIT_OK);
        channel->setPaused(false);
        // The update places the voice; the mix hears it.
        system->update();
        // The update may already have moved the voice, so the rate is taken from the difference
        // across the block and not from the position alone.
        unsigned before = 0;
        channel->getPosition(&before, AUDIOKIT_TIMEUNIT_PCM);
        std::vector<float> out(4800 * 2);
        system->MixBlock(out.data(), 4800);
        // Indices 200 and 201 are left and right of output frame 100. For a spread of 180 they
        // should be 0.5 * 0.1 = 0.05 and 0.5 * 0.2 = 0.1.
        EXPECT_NEAR(out[200], 0.5f * c.left, 1e-4f);
        EXPECT_NEAR(out[201], 0.5f * c.right, 1e-4f);
        unsigned after = 0;
        channel->getPosition(&after, AUDIOKIT_TIMEUNIT_PCM);
        // Moving away, the voice consumes about 4364 sample frames for 4800 output frames; coming
        // nearer, about 5333. Positions are whole frames, hence the tolerance of 1. The sample's
        // 48000 frames are long enough that the loop does not wrap within the block.
        EXPECT_NEAR(double(after - before), 4800.0 * c.rate, 1.0);
        sound->release();
        system->release();
    }
}

TEST(AudioKitMixer, WhatTheMixerDoesNotMakeAnswersUnsupported)
{
    System* system = KitTest::PulledSystem(48000);
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(kBankCodecPCM16, {SoundBankWriter::EncodePcm16(KitTest::Constant(4800, 1000), 1, 48000)});
    Sound* sound = nullptr;
    Sound* sample = FirstSample(*system, bank, AUDIOKIT_3D | AUDIOKIT_CREATESAMPLE, &sound);
    ASSERT_NE(sample, nullptr);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sample, false, &channel), AUDIOKIT_OK);
    VECTOR forward{0, 0, 1};
    // The call reports that it has no effect instead of answering OK, so a caller can tell that
    // cones will not be heard.
    EXPECT_EQ(channel->set3DConeOrientation(&forward), AUDIOKIT_ERR_UNSUPPORTED);
    EXPECT_EQ(channel->set3DConeSettings(90.0f, 180.0f, 0.5f), AUDIOKIT_ERR_UNSUPPORTED);
    sound->release();
    system->release();

    // A system on which init is never called: the speaker mode and the format are settings made
    // before init, as PulledSystem does with the format.
    System* fresh = nullptr;
    System_Create(&fresh);
    EXPECT_EQ(fresh->setSpeakerMode(2), AUDIOKIT_OK);
    EXPECT_EQ(fresh->setSpeakerMode(5), AUDIOKIT_ERR_UNSUPPORTED);
    EXPECT_EQ(fresh->setSoftwareFormat(48000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1), AUDIOKIT_OK);
    // Differs from the accepted call above in the last argument alone, so that argument is what
    // gets refused.
    EXPECT_EQ(fresh->setSoftwareFormat(48000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 2), AUDIOKIT_ERR_UNSUPPORTED);
    fresh->release();
}
