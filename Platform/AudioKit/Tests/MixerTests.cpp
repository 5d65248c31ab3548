// The mixer's voices: playing backwards at a negative rate (to the start, or round the loop), and the rates a
// voice that decodes as it plays refuses.
#include <gtest/gtest.h>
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
    for (size_t i = 0; i < frames; ++i)
        ramp[i] = int16_t(100 + 7 * i);
    return ramp;
}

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
    for (const Case c : {Case{AUDIOKIT_LOOP_OFF, "once"}, Case{AUDIOKIT_LOOP_NORMAL, "looping"}})
    {
        SCOPED_TRACE(c.what);
        System* system = KitTest::PulledSystem(44100);
        Sound* sound = nullptr;
        Sound* sample = FirstSample(*system, bank, c.loop | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &sound);
        ASSERT_NE(sample, nullptr);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sample, true, &channel), AUDIOKIT_OK);
        ASSERT_EQ(channel->setFrequency(-44100.0f), AUDIOKIT_OK);
        channel->setPaused(false);
        // Two and a half lengths: the loop comes round twice, the single play ends after the first.
        const size_t frames = kFrames * 5 / 2;
        std::vector<float> out(frames * 2, -9.0f);
        system->MixBlock(out.data(), unsigned(frames));
        for (size_t i = 0; i < frames; ++i)
        {
            const bool heard = c.loop == AUDIOKIT_LOOP_NORMAL || i < kFrames;
            const float expected = heard ? float(ramp[kFrames - 1 - i % kFrames]) / 32768.0f : 0.0f;
            ASSERT_FLOAT_EQ(out[2 * i], expected) << "frame " << i;
            ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << "frame " << i;
        }
        bool playing = false;
        system->update();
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
            EXPECT_EQ(channel->setFrequency(rate), AUDIOKIT_ERR_INVALID_PARAM) << rate;
            float kept = 0.0f;
            channel->getFrequency(&kept);
            EXPECT_EQ(kept, 44100.0f);
        }
    // A decoder reads forwards only.
    EXPECT_EQ(stream->setFrequency(-44100.0f), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(forward->setFrequency(-44100.0f), AUDIOKIT_OK);
    std::vector<float> out(4096 * 2);
    system->MixBlock(out.data(), 4096);
    decodedBank->release();
    streamBank->release();
    system->release();
}
