// The game's audio through the built player: the data builder writes the bundle with its sounds, the player
// runs 60 frames twice with --wav, and the two WAV files are byte for byte the same, each frame's share exactly
// 800 stereo frames (48000 Hz at 60 frames a second). Skipped when the programs are not built.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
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
} // namespace

TEST(PlayerAudio, TwoRunsWriteTheSameWav)
{
    const std::string builder = "Tools/DataBuilder/QuarnDataBuilder";
    const std::string player = "Classes/QuarnPlayer";
    if (!ProgramExists(builder) || !ProgramExists(player))
        GTEST_SKIP() << "the data builder and the player are not built";
    const std::string dir = ::testing::TempDir() + "/PlayerAudio";
    const std::string bundle = dir + "/Bundle";
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    ASSERT_EQ(std::system(("'" + builder + "' '" + bundle + "' > '" + dir + "/builder.log' 2>&1").c_str()), 0);
    std::vector<char> runs[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string wav = dir + "/run" + std::to_string(i) + ".wav";
        const std::string command = "'" + player + "' --bundle '" + bundle + "' --frames 60 --wav '" + wav +
                                    "' > '" + dir + "/player" + std::to_string(i) + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runs[i] = ReadAll(wav);
    }
    // Every frame's update pulls 800 stereo frames of 16 bits (48000 Hz at 60 frames a second).
    ASSERT_GE(runs[0].size(), 44u + 60u * 800u * 4u);
    EXPECT_EQ((runs[0].size() - 44u) % (800u * 4u), 0u);
    EXPECT_EQ(std::string(runs[0].begin(), runs[0].begin() + 4), "RIFF");
    EXPECT_EQ(runs[0], runs[1]);
    // The clips' banks were found and opened: nothing was reported about them.
    const std::vector<char> log = ReadAll(dir + "/player0.log");
    EXPECT_EQ(std::string(log.begin(), log.end()).find("Cannot create AudioKit::Sound"), std::string::npos);
}
