// ShellOptions: the options of the shell's start-up: the screen, the display link's pacing, a frame limit and
// where presented frames go. Parsed from the command line ("--screen WxH@S", "--display-link
// paced|fast|virtual", "--frames N", "--png <folder>", "--window", "--input <file>", "--defaults <file>").
#pragma once

#include <string>
#include <vector>

/// How the display link waits between ticks.
enum class DisplayLinkMode
{
    /// Sleeps to absolute deadlines, frame interval / 60 s apart.
    kPaced,
    /// Ticks on every run-loop turn without sleeping.
    kFast,
    /// As fast, and each tick advances the process's monotonic clock by frame interval / 60 s.
    kVirtual,
};

struct ShellOptions
{
    int screenWidth = 1136;
    int screenHeight = 640;
    float screenScale = 2.0f;
    DisplayLinkMode displayLink = DisplayLinkMode::kPaced;
    /// Display-link ticks after which the run ends; negative: no limit.
    long frames = -1;
    /// Folder of the PNG frame sink; empty: none.
    std::string pngFolder;
    /// Shows frames in a window.
    bool window = false;
    /// The scripted input (InputScript.h); empty: none.
    std::string inputFile;
    /// The file the user defaults are kept in; empty: the one in the library folder.
    std::string defaultsFile;
};

/// Reads "WxH@S": two positive decimal integers and a positive finite scale. False on anything else.
bool ParseScreenOption(const char* text, int& width, int& height, float& scale);

/// Takes the shell's options out of `argv` into `options`; every other argument (argv[0] first) goes to
/// `remaining` in order. False, with a message on standard error, for a shell option without a value or with
/// a value that does not parse.
bool ParseShellOptions(int argc, char** argv, ShellOptions& options, std::vector<char*>& remaining);
