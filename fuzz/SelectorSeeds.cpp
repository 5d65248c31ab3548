/*
 * Writes growing prefixes of a record, each behind its selector byte in its own file, and hands
 * each prefix to the caller's reader, stopping at the first failed write.
 */
#include "fuzz/SelectorSeeds.h"

#include <cstdio>

namespace
{
bool WriteSeed(const std::string& path, uint8_t selector, const std::vector<uint8_t>& bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(&selector, 1, 1, file) == 1;
    written = written && (size == 0 || std::fwrite(bytes.data(), 1, size, file) == size);
    // Closing comes first in the condition so that the file is closed even after a failed write.
    return std::fclose(file) == 0 && written;
}
} // namespace

bool WriteSelectorSeeds(const std::string& folder, uint8_t selector, const std::vector<uint8_t>& bytes,
                        const std::function<void(const uint8_t* bytes, size_t size)>& readBack, size_t stride)
{
    std::vector<size_t> sizes;
    for (size_t size = 0; size < bytes.size(); size += stride > 0 ? stride : 4)
        sizes.push_back(size);
    // The loop stays below the full size: with stride 4, 10 bytes give 0, 4, 8, then 10 here.
    sizes.push_back(bytes.size());
    for (size_t size : sizes)
    {
        const std::string path = folder + "/s" + std::to_string(selector) + "-" + std::to_string(size) + ".seed";
        if (!WriteSeed(path, selector, bytes, size))
            return false;
        // Each cut must read without harm here too.
        readBack(bytes.data(), size);
    }
    return true;
}
