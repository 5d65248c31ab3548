// The Online Center achievement file reader fed arbitrary bytes: a refused file leaves no records and says
// why; an accepted one writes back to a file that reads as the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/OnlineCenter/AchievementFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<AchievementProgressRecord> records;
    std::string error;
    if (!ReadAchievementFile(reinterpret_cast<const char*>(data), size, records, error))
    {
        if (error.empty() || !records.empty())
            __builtin_trap();
        return 0;
    }
    const std::string written = WriteAchievementFile(records);
    std::vector<AchievementProgressRecord> again;
    if (!ReadAchievementFile(written.data(), written.size(), again, error) || again.size() != records.size())
        __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i)
        if (again[i].identifier != records[i].identifier || again[i].percentCompleted != records[i].percentCompleted)
            __builtin_trap();
    return 0;
}
