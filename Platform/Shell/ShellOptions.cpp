/*
 * Turns the command line into ShellOptions, driven by a table that also produces the help text.
 * ParseShellOptions looks each argument up in the table, passes unknown ones on, and hands values
 * to small strict parsers that accept a text only as a whole. The first bad value stops the parse
 * with a message, leaving the options read before it already stored. Paths are kept as given until
 * ResolveShellOptionPaths makes them absolute.
 */
#include "Platform/Shell/ShellOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace
{
/// A positive decimal integer of at most 9 digits at `text`; `end` is left after it.
bool ParseSide(const char* text, const char*& end, int& value)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum cannot overflow.
    long result = 0;
    int digits = 0;
    // Walks with its own pointer because callers pass one variable as both text and end; end
    // changes only on success.
    const char* p = text;
    while (*p >= '0' && *p <= '9')
    {
        if (++digits > 9)
            return false;
        result = result * 10 + (*p - '0');
        ++p;
    }
    if (digits == 0 || result < 1)
        return false;
    value = int(result);
    end = p;
    return true;
}

/// A rate of plain decimal digits with an optional fraction, above 0 and at most 1000.
bool ParseFrameRate(const char* text, double& rate)
{
    // Lets only digits and dots through, since strtod alone would also take signs, spaces,
    // exponents, hexadecimal and "inf". "1.2.3" passes here but strtod stops after "1.2", and the
    // test of end refuses it.
    if (*text == '\0' || std::strspn(text, "0123456789.") != std::strlen(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(value > 0.0) || value > 1000.0)
        return false;
    rate = value;
    return true;
}

/// A seed of plain decimal digits from 0 to 4294967295.
bool ParseRandomSeed(const char* text, int64_t& seed)
{
    // With at most ten digits strtoll cannot overflow. 4294967296 also has ten digits, so the
    // range test below is still needed; an eleven-digit text is refused even if it only has
    // leading zeros.
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 10)
        return false;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > 4294967295LL)
        return false;
    seed = value;
    return true;
}

const ShellOptionInfo* FindOption(const char* name)
{
    // Names must match exactly: "--frames=5" is not found and is passed on as an unknown argument.
    for (int i = 0; i < kShellOptionCount; ++i)
        if (std::strcmp(kShellOptionTable[i].name, name) == 0)
            return &kShellOptionTable[i];
    return nullptr;
}

bool ParseFrames(const char* text, long& frames)
{
    // strtol would skip spaces and take a sign. Requiring a digit first keeps the result at 0 or
    // more, so a parsed count never equals the negative "no limit" default; it also refuses an
    // empty text.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    frames = value;
    return true;
}
} // namespace

// A null second field marks a switch, which takes no following argument. A new row also needs its
// own branch in ParseShellOptions: an unmatched switch would set options.version, and an unmatched
// option with a value would set options.dataFolder.
const ShellOptionInfo kShellOptionTable[] = {
    {"--screen", "WxH@S", "the main screen: width and height in points and the scale (default 1136x640@2)"},
    {"--display-link", "paced|fast|virtual", "how the display link waits between ticks (default paced)"},
    {"--frame-rate", "N", "ticks per second of the paced and virtual display links (default: the game's rate)"},
    {"--frames", "N", "ends the run after N display-link ticks, in any state"},
    {"--random-seed", "N", "seeds the engine's random numbers with N (0 to 4294967295), so that a run repeats"},
    {"--png", "FOLDER", "writes every presented frame as frame-000001.png, ... into FOLDER"},
    {"--png-frames", "N,M,...", "with --png, writes only the frames numbered N, M, ... (from 1, rising)"},
    {"--wav", "FILE", "writes the audio mix into the WAV file FILE, rate / frame rate samples per frame"},
    {"--window", nullptr, "shows the presented frames in a window; closing it ends the run"},
    {"--input", "FILE", "plays the scripted input of FILE, one event per line"},
    {"--defaults", "FILE", "keeps the player preferences in FILE"},
    {"--data", "FOLDER", "keeps the library, documents and caches in FOLDER/Library, FOLDER/Documents, FOLDER/Caches"},
    {"--log-file", "FILE", "writes the log into FILE instead of the standard output"},
    {"--quiet", nullptr, "prints errors only"},
    {"--help", nullptr, "prints this help and ends"},
    {"--version", nullptr, "prints the engine version and ends"},
};
const int kShellOptionCount = int(sizeof(kShellOptionTable) / sizeof(kShellOptionTable[0]));

std::string ShellOptionsHelp()
{
    std::string text;
    for (int i = 0; i < kShellOptionCount; ++i)
    {
        const ShellOptionInfo& option = kShellOptionTable[i];
        std::string left = std::string("  ") + option.name;
        if (option.value != nullptr)
            left += std::string(" ") + option.value;
        // Aligns the help at column 32: "  --screen WxH@S" has 16 characters and gets 16 spaces. "
        // --display-link paced|fast|virtual" has 35, already past the column, so it gets a single
        // space.
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += ' ';
        text += left + option.help + "\n";
    }
    return text;
}

std::string AbsolutePath(const std::string& path, const std::string& workingFolder)
{
    // An empty path means "not given" and has to stay empty; joining it would turn it into the
    // working folder itself.
    if (path.empty() || path[0] == '/' || workingFolder.empty())
        return path;
    // "out.wav" becomes "/work/out.wav" for both "/work" and "/work/". Parts such as ".." are kept
    // as they are.
    return workingFolder.back() == '/' ? workingFolder + path : workingFolder + "/" + path;
}

void ResolveShellOptionPaths(ShellOptions& options, const std::string& workingFolder)
{
    // The list of path options is written out by hand, so a new one stays relative until it is
    // added here.
    for (std::string* path : {&options.pngFolder, &options.inputFile, &options.defaultsFile, &options.logFile,
                              &options.dataFolder, &options.wavFile})
        *path = AbsolutePath(*path, workingFolder);
}

bool ParseScreenOption(const char* text, int& width, int& height, float& scale)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    int w = 0;
    int h = 0;
    // For "1136x640@2" this reads 1136, steps over 'x', reads 640, steps over '@' and leaves p at
    // "2". Evaluation stops at the first mismatch, so p never moves on past the end of the text.
    if (!ParseSide(p, p, w) || *p++ != 'x' || !ParseSide(p, p, h) || *p++ != '@')
        return false;
    // The scale: plain decimal digits with an optional fraction (no sign, exponent or words like "inf").
    const char* scaleText = p;
    if (std::strspn(scaleText, "0123456789.") != std::strlen(scaleText) || *scaleText == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(scaleText, &end);
    // Tests the value as a float, because a long run of digits can fit a double and still become
    // infinite as a float.
    if (errno != 0 || *end != '\0' || !(value > 0.0) || !std::isfinite(float(value)))
        return false;
    width = w;
    height = h;
    scale = float(value);
    // A tiny positive double can round to 0 as a float, which the test on the double above does
    // not catch.
    return scale > 0.0f;
}

bool ParsePngFramesOption(const char* text, std::vector<long>& frames)
{
    if (text == nullptr)
        return false;
    // Numbers gather in a local list, so a failed parse leaves the caller's frames as they were.
    std::vector<long> read;
    const char* p = text;
    for (;;)
    {
        // Up to six digits, so that every number fits the sink's file names.
        const size_t digits = std::strspn(p, "0123456789");
        if (digits == 0 || digits > 6)
            return false;
        const long number = std::strtol(p, nullptr, 10);
        // Strictly rising also rules out duplicates: "2,10" passes, "3,3" and "10,2" do not.
        if (number < 1 || (!read.empty() && number <= read.back()))
            return false;
        read.push_back(number);
        p += digits;
        if (*p == '\0')
            break;
        // After a comma the loop expects another number, so a trailing comma as in "1,5," fails on
        // its zero digits.
        if (*p++ != ',')
            return false;
    }
    frames = std::move(read);
    return true;
}

bool ParseShellOptions(int argc, char** argv, ShellOptions& options, std::vector<char*>& remaining)
{
    // Receives the argv pointers themselves, not copies of the strings, so they last only as long
    // as argv's strings.
    remaining.clear();
    if (argc > 0)
        remaining.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        const ShellOptionInfo* option = FindOption(arg);
        if (option == nullptr)
        {
            remaining.push_back(argv[i]);
            continue;
        }
        if (option->value == nullptr)
        {
            // Picks the field by name; the last arm takes every switch not named before it, which
            // for the present table is "--version".
            bool& flag = std::strcmp(arg, "--window") == 0  ? options.window
                         : std::strcmp(arg, "--quiet") == 0 ? options.quiet
                         : std::strcmp(arg, "--help") == 0  ? options.help
                                                            : options.version;
            flag = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "option %s needs a value\n", arg);
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--png --quiet" names a
        // folder "--quiet" and does not set quiet.
        const char* value = argv[++i];
        if (std::strcmp(arg, "--screen") == 0)
        {
            if (!ParseScreenOption(value, options.screenWidth, options.screenHeight, options.screenScale))
            {
                std::fprintf(stderr,
                             "--screen takes WIDTHxHEIGHT@SCALE with positive sizes and a positive scale, not "
                             "\"%s\"\n",
                             value);
                return false;
            }
        }
        else if (std::strcmp(arg, "--display-link") == 0)
        {
            if (std::strcmp(value, "paced") == 0)
                options.displayLink = DisplayLinkMode::kPaced;
            else if (std::strcmp(value, "fast") == 0)
                options.displayLink = DisplayLinkMode::kFast;
            else if (std::strcmp(value, "virtual") == 0)
                options.displayLink = DisplayLinkMode::kVirtual;
            else
            {
                std::fprintf(stderr, "--display-link takes paced, fast or virtual, not \"%s\"\n", value);
                return false;
            }
        }
        else if (std::strcmp(arg, "--frames") == 0)
        {
            if (!ParseFrames(value, options.frames))
            {
                std::fprintf(stderr, "--frames takes a count of frames, not \"%s\"\n", value);
                return false;
            }
        }
        else if (std::strcmp(arg, "--png") == 0)
        {
            // An empty folder is refused because an empty pngFolder stands for "no PNG output".
            if (*value == '\0')
            {
                std::fprintf(stderr, "--png takes a folder\n");
                return false;
            }
            options.pngFolder = value;
        }
        else if (std::strcmp(arg, "--png-frames") == 0)
        {
            if (!ParsePngFramesOption(value, options.pngFrames))
            {
                std::fprintf(stderr,
                             "--png-frames takes frame numbers from 1 to 999999, rising, between commas, not \"%s\"\n",
                             value);
                return false;
            }
        }
        else if (std::strcmp(arg, "--random-seed") == 0)
        {
            if (!ParseRandomSeed(value, options.randomSeed))
            {
                std::fprintf(stderr, "--random-seed takes a number from 0 to 4294967295, not \"%s\"\n", value);
                return false;
            }
        }
        else if (std::strcmp(arg, "--frame-rate") == 0)
        {
            if (!ParseFrameRate(value, options.frameRate))
            {
                std::fprintf(stderr, "--frame-rate takes a rate above 0 and at most 1000, not \"%s\"\n", value);
                return false;
            }
        }
        else
        {
            // The options that reach this branch all take a path, and an empty path would read as
            // "not given".
            if (*value == '\0')
            {
                std::fprintf(stderr, "%s takes a %s\n", arg, std::strcmp(arg, "--data") == 0 ? "folder" : "file");
                return false;
            }
            std::string& path = std::strcmp(arg, "--input") == 0      ? options.inputFile
                                : std::strcmp(arg, "--defaults") == 0 ? options.defaultsFile
                                : std::strcmp(arg, "--log-file") == 0 ? options.logFile
                                : std::strcmp(arg, "--wav") == 0      ? options.wavFile
                                                                      : options.dataFolder;
            path = value;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!options.pngFrames.empty() && options.pngFolder.empty())
    {
        std::fprintf(stderr, "--png-frames needs --png\n");
        return false;
    }
    return true;
}
