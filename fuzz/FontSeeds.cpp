// Writes the font target's seeds: the installed DejaVu files whole, cut at a few lengths (the tables' headers,
// half the file) and with a byte spoiled every few kilobytes, as the font data a dynamic font opens.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void WriteSeed(const std::string& path, const std::vector<char>& bytes, size_t length)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, length, file);
    std::fclose(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: FontSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const char* const files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    int written = 0;
    for (const char* name : files)
    {
        std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty())
            continue;
        const std::string base = folder + "/" + name;
        WriteSeed(base, bytes, bytes.size());
        for (size_t cut : {size_t(12), size_t(256), size_t(4096), bytes.size() / 2, bytes.size() - 1})
            WriteSeed(base + ".cut" + std::to_string(cut), bytes, cut);
        std::vector<char> spoiled = bytes;
        for (size_t i = 7; i < spoiled.size(); i += 4093)
            spoiled[i] = char(spoiled[i] ^ 0x5A);
        WriteSeed(base + ".spoiled", spoiled, spoiled.size());
        written += 7;
    }
    std::printf("FontSeeds: %d seeds\n", written);
    return written > 0 ? 0 : 1;
}
