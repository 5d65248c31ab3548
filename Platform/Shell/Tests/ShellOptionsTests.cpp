/*
 * Checks how the shell's command line is read, from single values up to whole argument lists. The
 * value parsers answer whether the text is good and write their outputs only when it is. The
 * option parser builds on such values, fills a ShellOptions and passes the arguments it does not
 * know on in their order. Relative paths are made absolute in a separate step after parsing,
 * against a folder the caller gives. The help is checked against the option table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/ShellOptions.h"

namespace
{
TEST(ShellOptions, ScreenValuesParseOnlyWhenWholeAndPositive)
{
    struct Case
    {
        const char* text;
        bool parses;
        int width;
        int height;
        float scale;
    };
    // The form is width, a small x, height, @ and scale, with nothing after it. The scale takes
    // digits and one point, so "1e3", "inf" and "nan" are refused although the C library's float
    // parsing would accept them. Values that do not fit are refused too: 9999999999 is above the
    // largest 32-bit int, 2147483647, and the long scale is beyond the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {"1136x640@2", true, 1136, 640, 2.0f},
        {"100x50@1.5", true, 100, 50, 1.5f},
        {"1x1@0.25", true, 1, 1, 0.25f},
        {"", false, 0, 0, 0},
        {"1136x640", false, 0, 0, 0},
        {"1136x640@", false, 0, 0, 0},
        {"x640@2", false, 0, 0, 0},
        {"0x640@2", false, 0, 0, 0},
        {"1136x0@2", false, 0, 0, 0},
        {"-5x640@2", false, 0, 0, 0},
        {"1136X640@2", false, 0, 0, 0},
        {"1136x640@0", false, 0, 0, 0},
        {"1136x640@-1", false, 0, 0, 0},
        {"1136x640@inf", false, 0, 0, 0},
        {"1136x640@nan", false, 0, 0, 0},
        {"1136x640@1e3", false, 0, 0, 0},
        {"1136x640@2x", false, 0, 0, 0},
        {"1136x640@1.2.3", false, 0, 0, 0},
        {"1136x640@.", false, 0, 0, 0},
        {"9999999999x640@2", false, 0, 0, 0},
        {"1136x640@9999999999999999999999999999999999999999999", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No accepted text can give -7, so finding it afterwards proves that the output was not
        // written.
        int width = -7;
        int height = -7;
        float scale = -7.0f;
        EXPECT_EQ(ParseScreenOption(c.text, width, height, scale), c.parses) << c.text;
        if (c.parses)
        {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
            EXPECT_FLOAT_EQ(scale, c.scale) << c.text;
        }
        else
            EXPECT_EQ(width, -7) << "a refused value leaves the outputs alone: " << c.text;
    }
    int width = 0;
    int height = 0;
    float scale = 0;
    // A null text is refused like an empty one and not read.
    EXPECT_FALSE(ParseScreenOption(nullptr, width, height, scale));
}

TEST(ShellOptions, PngFrameListsParseOnlyWhenRisingAndInRange)
{
    struct Case
    {
        const char* text;
        std::vector<long> frames; // empty: refused
    };
    // Frames run from 1 to 999999 and must strictly rise, so "5,5" is refused as well as "6,5".
    // Leading zeros are fine in "007", but "0000001" is refused although its value is 1: a number
    // may have at most six digits. Signs, blanks, other separators and empty places between commas
    // refuse the whole list.
    const Case cases[] = {
        {"1", {1}},
        {"20,150,230", {20, 150, 230}},
        {"999999", {999999}},
        {"007,8", {7, 8}},
        {"", {}},
        {"0", {}},
        {"1000000", {}},
        {"0000001", {}},
        {"5,5", {}},
        {"6,5", {}},
        {"5,", {}},
        {",5", {}},
        {"5,,6", {}},
        {"-5", {}},
        {"+5", {}},
        {"5 ", {}},
        {"5;6", {}},
        {"99999999999999999999", {}},
    };
    for (const Case& c : cases)
    {
        // The list starts with an entry of its own, which shows both rules: an accepted text
        // replaces what was there instead of adding to it, and a refused one leaves it alone.
        std::vector<long> frames = {-7};
        EXPECT_EQ(ParsePngFramesOption(c.text, frames), !c.frames.empty()) << c.text;
        EXPECT_EQ(frames, c.frames.empty() ? std::vector<long>{-7} : c.frames) << c.text;
    }
    std::vector<long> frames;
    EXPECT_FALSE(ParsePngFramesOption(nullptr, frames));
}

TEST(ShellOptions, ShellOptionsAreTakenAndTheRestKeptInOrder)
{
    // Known options are mixed with ones meant for others. "--bundle", its value "/b" and "-batch"
    // are not the shell's, so they have to come through untouched.
    std::vector<std::string> text = {"player",  "--bundle", "/b", "--screen", "320x200@1", "-batch",  "--display-link",
                                     "virtual", "--frames", "3",  "--png",    "out",       "--png-frames", "2,30", "--window",
                                     "--input", "taps.txt", "--defaults", "prefs.bin", "--frame-rate", "59.94",
                                     "--random-seed", "4294967295", "--log-file", "run.log", "--quiet", "--data", "runs/1", "--help", "--version"};
    std::vector<char*> argv;
    for (std::string& s : text)
        argv.push_back(s.data());
    ShellOptions options;
    std::vector<char*> rest;
    // The list has no null pointer at its end, unlike the argv of main, so the parser has to stop
    // at the count.
    ASSERT_TRUE(ParseShellOptions(int(argv.size()), argv.data(), options, rest));
    EXPECT_EQ(options.screenWidth, 320);
    EXPECT_EQ(options.screenHeight, 200);
    EXPECT_FLOAT_EQ(options.screenScale, 1.0f);
    EXPECT_EQ(options.displayLink, DisplayLinkMode::kVirtual);
    EXPECT_EQ(options.frames, 3);
    EXPECT_EQ(options.pngFolder, "out");
    EXPECT_EQ(options.pngFrames, (std::vector<long>{2, 30}));
    EXPECT_TRUE(options.window);
    EXPECT_EQ(options.inputFile, "taps.txt");
    EXPECT_EQ(options.defaultsFile, "prefs.bin");
    EXPECT_DOUBLE_EQ(options.frameRate, 59.94);
    // 4294967295 is 2^32 - 1, the largest seed taken. It does not fit a signed 32-bit int, so the
    // field has to be wider.
    EXPECT_EQ(options.randomSeed, 4294967295LL);
    EXPECT_EQ(options.logFile, "run.log");
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.dataFolder, "runs/1");
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.version);
    // The program name stays first, so the rest can be passed on as an argument list in its own
    // right.
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_STREQ(rest[0], "player");
    EXPECT_STREQ(rest[1], "--bundle");
    EXPECT_STREQ(rest[2], "/b");
    EXPECT_STREQ(rest[3], "-batch");

    ShellOptions defaults;
    EXPECT_EQ(defaults.screenWidth, 1136);
    EXPECT_EQ(defaults.screenHeight, 640);
    EXPECT_FLOAT_EQ(defaults.screenScale, 2.0f);
    EXPECT_EQ(defaults.displayLink, DisplayLinkMode::kPaced);
    // Negative numbers are refused on the command line for both frames and seed, so a negative
    // field can only mean that the option was not given.
    EXPECT_LT(defaults.frames, 0);
    EXPECT_LT(defaults.randomSeed, 0);
    EXPECT_TRUE(defaults.pngFrames.empty());
}

TEST(ShellOptions, BadValuesAreRefused)
{
    // Each row breaks one rule: a missing or empty value, text after a number, a value out of
    // range, or --png-frames without the --png it depends on. Some sit just past a limit:
    // 4294967296 is one more than the largest seed, and a frame rate of 1001 is too high. "1e2" is
    // refused although it would be 100, because rates take no exponent.
    const std::vector<std::vector<std::string>> cases = {
        {"p", "--screen"},
        {"p", "--screen", "0x640@2"},
        {"p", "--display-link", "slow"},
        {"p", "--frames", "3x"},
        {"p", "--frames", "-1"},
        {"p", "--frames", ""},
        {"p", "--png", ""},
        {"p", "--png", "out", "--png-frames", "3,2"},
        {"p", "--png", "out", "--png-frames"},
        {"p", "--png-frames", "3"},
        {"p", "--input", ""},
        {"p", "--defaults"},
        {"p", "--frames", "99999999999999999999999"},
        {"p", "--frame-rate", "0"},
        {"p", "--frame-rate", "-30"},
        {"p", "--frame-rate", "1001"},
        {"p", "--frame-rate", "nan"},
        {"p", "--frame-rate", "1e2"},
        {"p", "--random-seed", "4294967296"},
        {"p", "--random-seed", "-1"},
        {"p", "--random-seed", ""},
        {"p", "--random-seed", "99999999999999999999"},
        {"p", "--random-seed", "12 "},
        {"p", "--log-file", ""},
        {"p", "--data", ""},
        {"p", "--data"},
    };
    // The row is copied because argv needs writable char pointers and the table is const.
    for (std::vector<std::string> text : cases)
    {
        std::vector<char*> argv;
        for (std::string& s : text)
            argv.push_back(s.data());
        ShellOptions options;
        std::vector<char*> rest;
        EXPECT_FALSE(ParseShellOptions(int(argv.size()), argv.data(), options, rest)) << text.back();
    }
}

TEST(ShellOptions, PathOptionsResolveAgainstTheWorkingFolderAndTheHelpNamesEveryOption)
{
    ShellOptions options;
    options.pngFolder = "frames";
    options.inputFile = "/abs/taps.txt";
    options.defaultsFile = "../prefs.bin";
    options.logFile = "logs/run.log";
    options.dataFolder = "data";
    // Relative paths are put behind the folder and absolute ones stay as they are. The ".." is
    // kept and not folded away, so the defaults path becomes /work/here/../prefs.bin.
    ResolveShellOptionPaths(options, "/work/here");
    EXPECT_EQ(options.pngFolder, "/work/here/frames");
    EXPECT_EQ(options.inputFile, "/abs/taps.txt");
    EXPECT_EQ(options.defaultsFile, "/work/here/../prefs.bin");
    EXPECT_EQ(options.logFile, "/work/here/logs/run.log");
    EXPECT_EQ(options.dataFolder, "/work/here/data");
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(AbsolutePath("bundle", "/"), "/bundle");
    // An empty path stays empty; otherwise an option that was not given would turn into the
    // working folder.
    EXPECT_EQ(AbsolutePath("", "/work"), "");

    const std::string help = ShellOptionsHelp();
    // Goes through the option table itself, so a new entry is checked here without a change to the
    // test.
    for (int i = 0; i < kShellOptionCount; ++i)
        EXPECT_NE(help.find(std::string("  ") + kShellOptionTable[i].name), std::string::npos) << kShellOptionTable[i].name;
    size_t lines = 0;
    // The comparison adds 1 for each newline, so the last line of the help has to end with one too
    // or the count falls short.
    for (const char c : help)
        lines += c == '\n';
    EXPECT_EQ(lines, size_t(kShellOptionCount)) << "one line per option";
}
} // namespace
