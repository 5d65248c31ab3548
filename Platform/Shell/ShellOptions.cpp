#include "Platform/Shell/ShellOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
/// A positive decimal integer of at most 9 digits at `text`; `end` is left after it.
bool ParseSide(const char* text, const char*& end, int& value)
{
    long result = 0;
    int digits = 0;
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

bool ParseFrames(const char* text, long& frames)
{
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

bool ParseScreenOption(const char* text, int& width, int& height, float& scale)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    int w = 0;
    int h = 0;
    if (!ParseSide(p, p, w) || *p++ != 'x' || !ParseSide(p, p, h) || *p++ != '@')
        return false;
    // The scale: plain decimal digits with an optional fraction (no sign, exponent or words like "inf").
    const char* scaleText = p;
    if (std::strspn(scaleText, "0123456789.") != std::strlen(scaleText) || *scaleText == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(scaleText, &end);
    if (errno != 0 || *end != '\0' || !(value > 0.0) || !std::isfinite(float(value)))
        return false;
    width = w;
    height = h;
    scale = float(value);
    return scale > 0.0f;
}

bool ParseShellOptions(int argc, char** argv, ShellOptions& options, std::vector<char*>& remaining)
{
    remaining.clear();
    if (argc > 0)
        remaining.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--window") == 0)
        {
            options.window = true;
            continue;
        }
        const bool takesValue = std::strcmp(arg, "--screen") == 0 || std::strcmp(arg, "--display-link") == 0 ||
                                std::strcmp(arg, "--frames") == 0 || std::strcmp(arg, "--png") == 0 ||
                                std::strcmp(arg, "--input") == 0 || std::strcmp(arg, "--defaults") == 0;
        if (!takesValue)
        {
            remaining.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "option %s needs a value\n", arg);
            return false;
        }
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
            if (*value == '\0')
            {
                std::fprintf(stderr, "--png takes a folder\n");
                return false;
            }
            options.pngFolder = value;
        }
        else
        {
            if (*value == '\0')
            {
                std::fprintf(stderr, "%s takes a file\n", arg);
                return false;
            }
            (std::strcmp(arg, "--input") == 0 ? options.inputFile : options.defaultsFile) = value;
        }
    }
    return true;
}
