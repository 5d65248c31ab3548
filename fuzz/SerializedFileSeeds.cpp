// Seed-corpus generator of the serialized-file fuzz target: writes valid files of several versions, byte
// orders and type-tree settings, each holding a preload data object, a small game-object hierarchy, the 2D
// physics objects, the 3D physics manager and a rigidbody, an external reference, a script type, a small
// texture, a renderer and a camera, the project's connect settings, and the broken forms of the texture, physics
// and renderer readers (the texture's stored width or mip count made hostile; values that are not numbers or
// infinite, layer matrices of 0 and 40 rows in both physics managers, a path of 0x7FFFFFFF points; a renderer's
// material or subset count of 0x7FFFFFFF, its game object in layer 40; a light's type, culling mask, cookie and
// class version and the sun and sky material of the render settings), into the folder given as the only
// argument.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/SerializedFileSeed.h"

namespace
{
const SerializedFileSeedKind kSeedKinds[] = {
    {15, false, true}, {15, true, true}, {15, false, false}, {14, true, true}, {13, false, true}, {12, false, true},
    {11, true, true},  {10, false, true}, {9, false, true},  {9, true, false}, {8, false, true}, {8, true, true},
    {7, false, true},  {6, true, true},   {5, false, true},
};

bool WriteBytes(const uint8_t* data, size_t size, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

/// Little-endian seeds also come with the texture's stored shape made hostile: width 16385 or -1, mip count
/// 0x7FFFFFFF. The texture's width, height and image size (4, 4, 84) are found after its name.
bool WriteHostileTextureSeeds(const dynamic_array<uint8_t>& bytes, const std::string& stem)
{
    static const char kName[] = "Seed/Texture";
    static const uint8_t kShape[12] = {4, 0, 0, 0, 4, 0, 0, 0, 84, 0, 0, 0};
    const uint8_t* begin = bytes.data();
    const uint8_t* end = begin + bytes.size();
    const uint8_t* name = std::search(begin, end, kName, kName + sizeof(kName) - 1);
    const uint8_t* shape = std::search(name, end, kShape, kShape + sizeof(kShape));
    if (name == end || shape == end)
        return false;
    const size_t at = size_t(shape - begin);
    const struct
    {
        size_t offset;
        uint32_t value;
        const char* suffix;
    } hostile[] = {{0, 16385u, "-width16385"}, {0, 0xFFFFFFFFu, "-widthminus1"}, {16, 0x7FFFFFFFu, "-mips"}};
    for (const auto& h : hostile)
    {
        std::vector<uint8_t> patched(begin, end);
        for (int i = 0; i < 4; ++i)
            patched[at + h.offset + size_t(i)] = uint8_t(h.value >> (8 * i));
        if (!WriteBytes(patched.data(), patched.size(), stem + h.suffix + ".seed"))
            return false;
    }
    return true;
}

/// Little-endian seeds also come with hostile shapes of the render texture (colour format -1 and 1000), the
/// cube map (one image) and the volume (format -1 and 1000, its image bytes one short), each found after its
/// name by the values written for it.
bool WriteHostileTextureKindSeeds(const dynamic_array<uint8_t>& bytes, const std::string& stem)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> shape;
        size_t offset;
        uint32_t value;
        const char* suffix;
    } hostile[] = {
        {"Seed/RenderTexture", {64, 0, 0, 0, 32, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 16, 0xFFFFFFFFu,
         "-rtformatminus1"},
        {"Seed/RenderTexture", {64, 0, 0, 0, 32, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 16, 1000u,
         "-rtformat1000"},
        {"Seed/Cubemap", {4, 0, 0, 0, 4, 0, 0, 0, 64, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}, 24, 1u, "-cubeimages1"},
        {"Seed/Volume", {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}, 12, 0xFFFFFFFFu,
         "-volumeformatminus1"},
        {"Seed/Volume", {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}, 12, 1000u, "-volumeformat1000"},
        {"Seed/Volume", {4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0}, 40, 147u, "-volumeshort"},
    };
    const uint8_t* begin = bytes.data();
    const uint8_t* end = begin + bytes.size();
    for (const auto& h : hostile)
    {
        const size_t length = std::char_traits<char>::length(h.name);
        const uint8_t* name = std::search(begin, end, h.name, h.name + length);
        const uint8_t* shape = std::search(name, end, h.shape.begin(), h.shape.end());
        if (name == end || shape == end)
            return false;
        std::vector<uint8_t> patched(begin, end);
        const size_t at = size_t(shape - begin) + h.offset;
        for (int i = 0; i < 4; ++i)
            patched[at + size_t(i)] = uint8_t(h.value >> (8 * i));
        if (!WriteBytes(patched.data(), patched.size(), stem + h.suffix + ".seed"))
            return false;
    }
    return true;
}

bool WriteSeed(const SerializedFileSeedKind& kind, const std::string& folder)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!BuildSerializedFileSeed(kind, bytes))
        return false;
    char name[64];
    std::snprintf(name, sizeof(name), "/v%d-%s-%s", int(kind.version), kind.bigEndian ? "big" : "little",
                  kind.typeTrees ? "trees" : "notrees");
    if (!WriteBytes(bytes.data(), bytes.size(), folder + name + ".seed"))
        return false;
    return kind.bigEndian ||
           (WriteHostileTextureSeeds(bytes, folder + name) && WriteHostileTextureKindSeeds(bytes, folder + name));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(false);
    int failures = 0;
    for (const SerializedFileSeedKind& kind : kSeedKinds)
        if (!WriteSeed(kind, argv[1]))
        {
            std::fprintf(stderr, "could not write the seed of version %d\n", int(kind.version));
            ++failures;
        }
    std::vector<std::pair<std::string, dynamic_array<uint8_t>>> broken;
    if (!BuildPhysics2DBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the 2D physics seeds\n");
        ++failures;
    }
    if (!BuildRendererBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the renderer seeds\n");
        ++failures;
    }
    if (!BuildSpriteBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the sprite seeds\n");
        ++failures;
    }
    if (!BuildGUITextureBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the GUI texture seeds\n");
        ++failures;
    }
    if (!BuildGUITextBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the GUI text seeds\n");
        ++failures;
    }
    if (!BuildLightBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the light seeds\n");
        ++failures;
    }
    if (!BuildParticleBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the particle system seeds\n");
        ++failures;
    }
    if (!BuildFlareBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the flare seeds\n");
        ++failures;
    }
    if (!BuildLegacyParticleBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the legacy particle seeds\n");
        ++failures;
    }
    if (!BuildJointVersionSeeds(broken))
    {
        std::fprintf(stderr, "could not write the joint version seeds\n");
        ++failures;
    }
    for (const auto& [name, bytes] : broken)
    {
        FILE* file = std::fopen((std::string(argv[1]) + "/" + name + ".seed").c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file == nullptr || std::fclose(file) != 0 || !written)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
