// ShellOptions: the options of the shell's start-up: the screen, the display link's pacing and tick rate, a
// frame limit, where presented frames go (and which of them), the audio's WAV file, the scripted input, where the log, the preferences and the
// application's folders are, and the requests for help and the version. Parsed from the command line; the
// table kShellOptionTable names every option, what it takes and its line of help.
#pragma once

#include <cstdint>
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
    /// The only frames the PNG sink writes (numbers from 1, rising); empty: every frame.
    std::vector<long> pngFrames;
    /// Shows frames in a window.
    bool window = false;
    /// The WAV file the audio mix is written to, a fixed share of samples per frame; empty: none.
    std::string wavFile;
    /// The scripted input (InputScript.h); empty: none.
    std::string inputFile;
    /// The file the user defaults are kept in; empty: the one in the library folder.
    std::string defaultsFile;
    /// Ticks per second of the paced and virtual display links; 0: frame interval / 60 s apart.
    double frameRate = 0.0;
    /// The seed of the engine's global random numbers, so that a run is reproducible; negative: seeded from
    /// the calendar time.
    int64_t randomSeed = -1;
    /// The file the log goes to; empty: the standard output.
    std::string logFile;
    /// Only errors are printed.
    bool quiet = false;
    /// The root of the library, documents and caches folders; empty: the user's folders.
    std::string dataFolder;
    /// "--help" or "--version" was given: the program prints that and ends.
    bool help = false;
    bool version = false;
};

/// One option of the shell: its name, the word of its value (null: a switch without a value) and its help.
struct ShellOptionInfo
{
    const char* name;
    const char* value;
    const char* help;
};
extern const ShellOptionInfo kShellOptionTable[];
extern const int kShellOptionCount;

/// One line per option of the table: "  --name VALUE   help".
std::string ShellOptionsHelp();
/// Makes every path option absolute against `workingFolder` (a path that begins with '/' stays).
void ResolveShellOptionPaths(ShellOptions& options, const std::string& workingFolder);
/// `path` made absolute against `workingFolder`.
std::string AbsolutePath(const std::string& path, const std::string& workingFolder);

/// Reads "WxH@S": two positive decimal integers and a positive finite scale. False on anything else.
bool ParseScreenOption(const char* text, int& width, int& height, float& scale);

/// Reads "N,M,...": frame numbers from 1 to 999999, each above the one before. False on anything else.
bool ParsePngFramesOption(const char* text, std::vector<long>& frames);

/// Takes the shell's options out of `argv` into `options`; every other argument (argv[0] first) goes to
/// `remaining` in order. False, with a message on standard error, for a shell option without a value or with
/// a value that does not parse ("--frame-rate" takes a rate above 0 and at most 1000), and for "--png-frames"
/// without "--png".
bool ParseShellOptions(int argc, char** argv, ShellOptions& options, std::vector<char*>& remaining);
