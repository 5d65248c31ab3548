// Seed-corpus generator of the settings fuzz target: the writer's output of a default input manager and of
// reset player settings, for each reader, whole and cut at every fourth byte.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PlayerSettingsFuzzInput.h"

namespace
{
bool WriteSeed(const std::string& path, uint8_t selector, const std::vector<uint8_t>& bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(&selector, 1, 1, file) == 1;
    written = written && (size == 0 || std::fwrite(bytes.data(), 1, size, file) == size);
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(true);
    for (uint8_t selector = 0; selector < 4; ++selector)
    {
        Object* manager = SettingsFuzz::MakeManager(selector);
        if (manager == nullptr)
            return 1;
        const std::vector<uint8_t> bytes = SettingsFuzz::WriteManager(*manager);
        // The truncation sweep: every fourth length, then the whole record.
        std::vector<size_t> sizes;
        for (size_t size = 0; size < bytes.size(); size += 4)
            sizes.push_back(size);
        sizes.push_back(bytes.size());
        for (size_t size : sizes)
        {
            const std::string path = std::string(argv[1]) + "/s" + std::to_string(selector) + "-" + std::to_string(size) + ".seed";
            if (!WriteSeed(path, selector, bytes, size))
                return 1;
            // Each cut must read without harm here too.
            Object* reader = SettingsFuzz::MakeManager(selector);
            SettingsFuzz::ReadManager(*reader, selector, bytes.data(), size);
            Object::DeleteObject(reader);
        }
        Object::DeleteObject(manager);
    }
    return 0;
}
