// Seeds of the achievement file target: the files the Online Center glue writes for a few sets of progress,
// each also cut at every byte, every cut checked to be refused whole (the truncation sweep).
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/OnlineCenter/AchievementFile.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AchievementFileSeeds <folder>\n");
        return 2;
    }
    const std::vector<std::vector<AchievementProgressRecord>> sets = {
        {},
        {{"first.level", 100.0}},
        {{"first.level", 100.0}, {"all.levels", 37.5}, {"hidden.room", 0.0}},
        {{std::string(kAchievementIdentifierMaxLength, 'a'), 0.1 + 0.2}},
    };
    int written = 0;
    for (size_t s = 0; s < sets.size(); ++s)
    {
        const std::string text = WriteAchievementFile(sets[s]);
        for (size_t cut = 0; cut <= text.size(); ++cut)
        {
            std::vector<AchievementProgressRecord> read;
            std::string error;
            const bool accepted = ReadAchievementFile(text.data(), cut, read, error);
            if (accepted != (cut == text.size()) || (!accepted && !read.empty()))
            {
                std::fprintf(stderr, "AchievementFileSeeds: set %zu cut at %zu was %s\n", s, cut,
                             accepted ? "accepted" : "refused");
                return 1;
            }
            // The whole files and a few cuts of each are the seeds.
            if (cut == text.size() || cut % 7 == 0)
            {
                const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(s) + "-" + std::to_string(cut);
                if (std::FILE* file = std::fopen(path.c_str(), "wb"))
                {
                    std::fwrite(text.data(), 1, cut, file);
                    std::fclose(file);
                    ++written;
                }
            }
        }
    }
    std::printf("AchievementFileSeeds: %d seeds, every cut refused\n", written);
    return 0;
}
