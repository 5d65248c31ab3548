// Seeds of the game-progress target: preferences files with every progress key at a hostile value (negative,
// zero, one past the level count, the int limits and beyond them). With --sweep instead of a folder, each file
// is cut at every byte and run through the progress scripts (the truncation sweep, which scripts/fuzz runs
// within the fuzzing time): a cut that makes a script raise fails the program.
//   GameProgressSeeds <folder> | --sweep
#include <climits>
#include <cstdio>
#include <string>

#include "fuzz/GameProgressFuzzInput.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GameProgressSeeds <folder> | --sweep\n");
        return 2;
    }
    const bool sweep = std::string(argv[1]) == "--sweep";
    if (sweep)
        GameProgressFuzz::Start();
    int written = 0;
    for (const int64_t value : {int64_t(0), int64_t(1), int64_t(-5), int64_t(22), int64_t(99), int64_t(INT_MAX),
                                int64_t(INT_MIN), int64_t(1) << 40})
    {
        const std::string text = GameProgressFuzz::PreferencesFile(value);
        for (size_t cut = 0; sweep && cut <= text.size(); ++cut)
            if (!GameProgressFuzz::Run(reinterpret_cast<const uint8_t*>(text.data()), cut))
            {
                std::fprintf(stderr, "GameProgressSeeds: value %lld cut at %zu raised\n", static_cast<long long>(value),
                             cut);
                return 1;
            }
        const std::string path = std::string(argv[1]) + "/prefs-" + std::to_string(written++);
        if (sweep)
            continue;
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    if (sweep)
    {
        GameProgressFuzz::Finish();
        std::printf("GameProgressSeeds: %d files, every cut run\n", written);
    }
    else
        std::printf("GameProgressSeeds: %d files written\n", written);
    return 0;
}
