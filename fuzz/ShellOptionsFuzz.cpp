// The shell's start-up options read from arbitrary command lines: the input is split at its NULs into
// arguments. Whatever parses leaves a screen of positive size and a positive finite scale, a tick rate of 0 or
// in (0, 1000], absolute paths once resolved, and every argument the shell does not take kept; the engine
// switch check of the rest answers without touching memory it does not own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/ShellOptions.h"
#include "Runtime/Core/Utilities/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> text(1, "player");
    std::string current;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
        {
            text.push_back(current);
            current.clear();
        }
        else
            current.push_back(char(data[i]));
    }
    text.push_back(current);
    std::vector<char*> argv;
    for (std::string& arg : text)
        argv.push_back(arg.data());

    ShellOptions options;
    std::vector<char*> remaining;
    if (ParseShellOptions(int(argv.size()), argv.data(), options, remaining))
    {
        if (options.screenWidth < 1 || options.screenHeight < 1 || !(options.screenScale > 0.0f) ||
            !std::isfinite(options.screenScale) || remaining.size() > argv.size())
            __builtin_trap();
        if (options.frameRate != 0.0 && !(options.frameRate > 0.0 && options.frameRate <= 1000.0))
            __builtin_trap();
        // Listed frames come with a folder, each within the file names' digits and above the one before.
        if (!options.pngFrames.empty() && options.pngFolder.empty())
            __builtin_trap();
        for (size_t i = 0; i < options.pngFrames.size(); ++i)
            if (options.pngFrames[i] < 1 || options.pngFrames[i] > 999999 ||
                (i > 0 && options.pngFrames[i] <= options.pngFrames[i - 1]))
                __builtin_trap();
        ResolveShellOptionPaths(options, "/work");
        for (const std::string* path : {&options.pngFolder, &options.inputFile, &options.defaultsFile,
                                        &options.logFile, &options.dataFolder})
            if (!path->empty() && (*path)[0] != '/')
                __builtin_trap();
        std::string error;
        const bool known = CheckEngineSwitches(int(remaining.size()), remaining.data(), error);
        if (!known && error.empty())
            __builtin_trap();
    }
    int width = 0;
    int height = 0;
    float scale = 0.0f;
    if (ParseScreenOption(current.c_str(), width, height, scale) &&
        (width < 1 || height < 1 || !(scale > 0.0f) || !std::isfinite(scale)))
        __builtin_trap();
    return 0;
}
