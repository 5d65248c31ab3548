// The game's audio through the built player: the data builder writes the bundle with its sounds, the player
// runs 60 frames twice with --wav, and the two WAV files are byte for byte the same, each frame's share exactly
// 1600 stereo frames (48000 Hz at the game's 30 frames a second). The mix matches the golden WAV within 4 steps per
// sample, and its level follows from level0's sources: after the effects have ended only the music sounds,
// its first chord's three notes at the music source's volume, the right channel at nine tenths of the left;
// the coins' chime rings only at the start, at the level the coins' distances to the listener give it. In the
// game's level 0 under its walk input the jump's sweep, from the frame the hero jumps in, rises from 500 to 800
// Hz over its 0.2 s. Skipped when the
// programs are not built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr int kWavRate = 48000;
constexpr size_t kWavHeader = 44;

bool ProgramExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

/// One channel (0 left, 1 right) of the 16-bit stereo samples after the header.
std::vector<double> WavChannel(const std::vector<char>& wav, int channel)
{
    std::vector<double> out;
    for (size_t at = kWavHeader + size_t(channel) * 2; at + 1 < wav.size(); at += 4)
    {
        int16_t value;
        std::memcpy(&value, wav.data() + at, 2);
        out.push_back(value);
    }
    return out;
}

/// The amplitude of the sine of `frequency` in samples [first, first + count) (Goertzel, Hann window).
double ToneAmplitude(const std::vector<double>& samples, size_t first, size_t count, double frequency)
{
    const double w = 2.0 * M_PI * frequency / kWavRate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count - 1));
        re += samples[first + i] * window * std::cos(w * double(i));
        im -= samples[first + i] * window * std::sin(w * double(i));
        windowSum += window;
    }
    return 2.0 * std::hypot(re, im) / windowSum;
}

std::string GoldenWavPath()
{
    const char* source = std::getenv("QUARN_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/Tools/DataBuilder/Tests/Data/Level0Audio.wav";
}

/// Empty when the mix is the golden's within `tolerance` per sample. With QUARN_UPDATE_GOLDENS=1 a missing
/// golden is written, and the comparison fails all the same.
std::string CompareWithGoldenWav(const std::vector<char>& wav, int tolerance)
{
    const std::string path = GoldenWavPath();
    const std::vector<char> golden = ReadAll(path);
    if (golden.empty())
    {
        if (std::getenv("QUARN_UPDATE_GOLDENS") == nullptr)
            return "no golden " + path + " (QUARN_UPDATE_GOLDENS=1 writes it)";
        std::ofstream(path, std::ios::binary).write(wav.data(), std::streamsize(wav.size()));
        return "wrote the new golden " + path + " (QUARN_UPDATE_GOLDENS is set, so the run fails)";
    }
    if (golden.size() != wav.size())
        return "the golden has " + std::to_string(golden.size()) + " bytes, the mix " + std::to_string(wav.size());
    const std::vector<double> mix[2] = {WavChannel(wav, 0), WavChannel(wav, 1)};
    const std::vector<double> want[2] = {WavChannel(golden, 0), WavChannel(golden, 1)};
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < mix[c].size(); ++i)
            if (std::abs(mix[c][i] - want[c][i]) > tolerance)
                return "channel " + std::to_string(c) + " sample " + std::to_string(i) + ": " +
                       std::to_string(mix[c][i]) + " against " + std::to_string(want[c][i]);
    return {};
}
} // namespace

TEST(PlayerAudio, TwoRunsWriteTheSameWavMatchingTheGoldenAndTheScenesSources)
{
    const std::string builder = "Tools/DataBuilder/QuarnDataBuilder";
    const std::string player = "Classes/QuarnPlayer";
    if (!ProgramExists(builder) || !ProgramExists(player))
        GTEST_SKIP() << "the data builder and the player are not built";
    const std::string dir = ::testing::TempDir() + "/PlayerAudio";
    const std::string bundle = dir + "/Bundle";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    ASSERT_EQ(std::system(("'" + builder + "' '" + bundle + "' --level0 showcase > '" + dir + "/builder.log' 2>&1").c_str()), 0);
    std::vector<char> runs[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string wav = dir + "/run" + std::to_string(i) + ".wav";
        // The virtual display link's fixed ticks keep the physics, and so the listener on the camera that follows
        // the hero, the same in every run. What is heard does not depend on the screen: a small one is drawn
        // quickly.
        const std::string command = "'" + player + "' --bundle '" + bundle +
                                    "' --display-link virtual --screen 568x320@1 --frames 60 --wav '" + wav + "' > '" + dir + "/player" +
                                    std::to_string(i) + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runs[i] = ReadAll(wav);
    }
    // Every frame writes one frame's time of sound, 1600 stereo frames of 16 bits (48000 Hz at the game's 30
    // frames a second), and the teardown writes none.
    ASSERT_EQ(runs[0].size(), kWavHeader + 60u * 1600u * 4u);
    EXPECT_EQ(std::string(runs[0].begin(), runs[0].begin() + 4), "RIFF");
    EXPECT_EQ(runs[0], runs[1]);
    // The clips' banks were found and opened: nothing was reported about them.
    const std::vector<char> log = ReadAll(dir + "/player0.log");
    EXPECT_EQ(std::string(log.begin(), log.end()).find("Cannot create AudioKit::Sound"), std::string::npos);
    EXPECT_EQ(CompareWithGoldenWav(runs[0], 4), "");

    const std::vector<double> left = WavChannel(runs[0], 0), right = WavChannel(runs[0], 1);
    const size_t frames = left.size();
    ASSERT_GE(frames, size_t(kWavRate));
    // The last half second: the effects have ended, the music (volume 0.5, each note 0.12 of full scale,
    // the right channel 0.9 of the left) plays its first chord.
    const size_t lateStart = frames - size_t(kWavRate / 2), lateCount = size_t(kWavRate / 2);
    const double note = 0.5 * 0.12 * 32767.0;
    for (double frequency : {261.63, 329.63, 392.0})
    {
        const double l = ToneAmplitude(left, lateStart, lateCount, frequency);
        const double r = ToneAmplitude(right, lateStart, lateCount, frequency);
        EXPECT_NEAR(l, note, 0.15 * note) << frequency << " Hz";
        EXPECT_NEAR(r / l, 0.9, 0.05) << frequency << " Hz";
    }
    // The second chord's own note and the chime's first tone are silent late; the chime rings early.
    EXPECT_LT(ToneAmplitude(left, lateStart, lateCount, 220.0), 0.05 * note);
    EXPECT_LT(ToneAmplitude(left, lateStart, lateCount, 987.8), 0.05 * note);
    EXPECT_GT(ToneAmplitude(left, 0, size_t(kWavRate) * 8 / 100, 987.8), 0.1 * note);

    // The chime's first tone (988 Hz, 0.4 of full scale, ringing down) from the five coins at once, each at 1/d
    // of its level (d its distance to the listener, the minimum distance 1) and panned by its direction: the
    // listener is on the camera 10 in front of the hero, which rides on it from its start at (-8.5, 4.5). The
    // mix has the level the same tone synthesized at those gains has.
    const double coins[5][2] = {{-5.0, 0.3}, {-3.0, 0.3}, {1.5, -3.2}, {3.0, -3.2}, {7.0, 2.0}};
    double gainLeft = 0.0, gainRight = 0.0;
    for (const auto& coin : coins)
    {
        const double dx = coin[0] + 8.5, dy = coin[1] - 4.5;
        const double d = std::sqrt(dx * dx + dy * dy + 100.0);
        const double pan = dx / d;
        gainLeft += (pan > 0.0 ? 1.0 - pan : 1.0) / d;
        gainRight += (pan < 0.0 ? 1.0 + pan : 1.0) / d;
    }
    const size_t toneFrames = size_t(kWavRate) * 8 / 100;
    std::vector<double> tone(toneFrames);
    for (size_t i = 0; i < toneFrames; ++i)
    {
        const double t = double(i) / kWavRate;
        tone[i] = 32767.0 * 0.4 * std::sin(2.0 * M_PI * 987.8 * t) * std::exp(-t * 12.0);
    }
    const double chime = ToneAmplitude(tone, 0, toneFrames, 987.8);
    EXPECT_NEAR(ToneAmplitude(left, 0, toneFrames, 987.8), gainLeft * chime, 0.1 * gainLeft * chime);
    EXPECT_NEAR(ToneAmplitude(right, 0, toneFrames, 987.8), gainRight * chime, 0.1 * gainRight * chime);
}

TEST(PlayerAudio, TheJumpSweepRisesWhenTheHeroJumps)
{
    const std::string builder = "Tools/DataBuilder/QuarnDataBuilder";
    const std::string player = "Classes/QuarnPlayer";
    const char* source = std::getenv("QUARN_SOURCE_DIR");
    if (!ProgramExists(builder) || !ProgramExists(player) || source == nullptr)
        GTEST_SKIP() << "the data builder and the player are not built, or the source folder is not known";
    const std::string dir = ::testing::TempDir() + "/PlayerAudioJump";
    const std::string bundle = dir + "/Bundle";
    const std::string wav = dir + "/walk.wav";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    // The game probe logs the frame the first jump starts in.
    ASSERT_EQ(std::system(("'" + builder + "' '" + bundle + "' --level0 game --start-level 0 --script PlayerChecks.dll:PlayerChecks.GameProbe > '" + dir +
                           "/builder.log' 2>&1").c_str()), 0);
    const std::string command = "'" + player + "' --bundle '" + bundle + "' --display-link virtual --screen 568x320@1 --frames 230 --input '" +
                                std::string(source) + "/scripts/input/level0-walk.input' --wav '" + wav + "' > '" + dir + "/player.log' 2>&1";
    const int status = std::system(command.c_str());
    const std::vector<char> log = ReadAll(dir + "/player.log");
    const std::string text(log.begin(), log.end());
    ASSERT_EQ(status, 0) << command << "\n" << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    const std::string mark = "the first jump starts";
    const size_t markAt = text.find(mark);
    ASSERT_NE(markAt, std::string::npos) << "the hero never jumped";
    const size_t lineAt = text.rfind("game probe: frame ", markAt);
    ASSERT_NE(lineAt, std::string::npos);
    const size_t jump = size_t(std::strtoul(text.c_str() + lineAt + std::strlen("game probe: frame "), nullptr, 10));
    ASSERT_GE(jump, 3u);
    // 1600 stereo frames of the mix a frame (48000 Hz at the game's 30 frames a second); frame J's sound begins
    // at sample (J - 1) × 1600.
    constexpr size_t kFrameSamples = size_t(kWavRate) / 30;
    const std::vector<double> left = WavChannel(ReadAll(wav), 0);
    // 40 ms windows, 10 ms apart, from two frames before the jump's to two thirds of a second on: each
    // frequency's loudest window.
    const size_t window = size_t(kWavRate) / 25, hop = size_t(kWavRate) / 100, first = (jump - 3) * kFrameSamples;
    const size_t end = first + size_t(kWavRate) * 2 / 3;
    ASSERT_GE(left.size(), end);
    const double frequencies[3] = {500.0, 650.0, 800.0};
    size_t loudest[3] = {0, 0, 0};
    double peak[3] = {0.0, 0.0, 0.0};
    for (size_t at = first; at + window <= end; at += hop)
        for (int f = 0; f < 3; ++f)
        {
            const double amplitude = ToneAmplitude(left, at, window, frequencies[f]);
            if (amplitude > peak[f])
            {
                peak[f] = amplitude;
                loudest[f] = at;
            }
        }
    // The square's fundamental is 0.45 of full scale, fading as it sweeps 3000 Hz a second: each frequency is
    // loud in its turn, a twentieth of a second apart.
    for (int f = 0; f < 3; ++f)
        EXPECT_GT(peak[f], 0.03 * 32767.0) << frequencies[f] << " Hz";
    EXPECT_LT(loudest[0], loudest[1]);
    EXPECT_LT(loudest[1], loudest[2]);
    const double rise = double(loudest[2] - loudest[0]) / kWavRate;
    EXPECT_NEAR(rise, 0.1, 0.03) << "500 to 800 Hz of a 300 to 900 Hz sweep over 0.2 s";
}
