// Seed-corpus generator of the archive and block-codec fuzz targets: writes bundle archives of every current
// layout (stored, LZ4 and LZMA blocks, compressed tables, tables at the end, the "QuarnWeb" form, one streamed
// LZMA block), asset-bundle-like archives holding a real serialized file and its resource file, and the
// legacy "QuarnRaw" and "QuarnWeb" containers, plus LZ4 and LZMA blocks in the block targets' input layout,
// into the three folders given as arguments.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "fuzz/BlockFuzzInput.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/SerializedFileSeed.h"

namespace
{
struct ArchiveSeed
{
    const char* name;
    ArchiveTestLayout layout;
};

const ArchiveSeed kArchiveSeeds[] = {
    {"stored", {kCompressionNone, false, 1024, kCompressionNone, false, false}},
    {"lz4", {kCompressionLz4, false, 1024, kCompressionNone, false, false}},
    {"lz4-info-lz4-at-end", {kCompressionLz4, false, 2048, kCompressionLz4, true, false}},
    {"lzma-info-lzma", {kCompressionLzma, false, 1500, kCompressionLzma, false, false}},
    {"lzma-streamed", {kCompressionLzma, true, 0, kCompressionNone, false, false}},
    {"web-lz4", {kCompressionLz4, false, 1024, kCompressionNone, false, true}},
};

/// An archive holding a serialized file of the given kind, the way asset bundles hold theirs.
struct BundleSeed
{
    const char* name;
    ArchiveTestLayout layout;
    SerializedFileSeedKind file;
};

const BundleSeed kBundleSeeds[] = {
    {"bundle-v15-lz4", {kCompressionLz4, false, 1024, kCompressionNone, false, false}, {15, false, true}},
    {"bundle-v15-big-lzma-streamed", {kCompressionLzma, true, 0, kCompressionNone, false, false}, {15, true, true}},
    {"bundle-v9-notrees-lzma-info-web", {kCompressionNone, false, 4096, kCompressionLzma, false, true}, {9, true, false}},
};

std::vector<ArchiveTestFile> SeedFiles()
{
    return {{"CAB-seed", PatternData(3000, 1)}, {"CAB-seed.resS", PatternData(1200, 2), 0}, {"tiny", "x"}};
}

bool WriteSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/" + name + ".seed";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && ok;
    }
    return false;
}

/// The directory of the legacy containers: count, then path, offset and size of each file, with the
/// offsets counted from the directory's start.
std::vector<uint8_t> LegacyDirectory(const std::string& first, const std::string& second)
{
    auto build = [&](uint32_t dirSize) {
        ByteBuilder directory;
        directory.U32(2).Str("CAB-x").U32(dirSize).U32(uint32_t(first.size()));
        directory.Str("CAB-x.resource").U32(dirSize + uint32_t(first.size())).U32(uint32_t(second.size()));
        return directory.bytes;
    };
    std::vector<uint8_t> data = build(uint32_t(build(0).size()));
    data.insert(data.end(), first.begin(), first.end());
    data.insert(data.end(), second.begin(), second.end());
    return data;
}

/// A legacy container with one level whose stored bytes are `stored` and whose data is `size` bytes.
std::vector<uint8_t> LegacyContainer(const char* signature, uint32_t version, bool hashes,
                                     const std::vector<uint8_t>& stored, size_t size)
{
    ByteBuilder header;
    header.Str(signature).U32(version).Str("5.x.x").Str("5.3.3f1");
    if (hashes)
        header.Zeros(16).U32(0);
    header.U32(0);
    const uint32_t headerSize = uint32_t(header.bytes.size() + 4 * 3 + 8 + 8);
    header.U32(headerSize).U32(1).U32(1).U32(uint32_t(stored.size())).U32(uint32_t(size));
    header.U32(headerSize + uint32_t(stored.size())).U32(0);
    header.Raw(stored.data(), stored.size());
    return header.bytes;
}

int WriteArchiveSeeds(const std::string& folder)
{
    int failures = 0;
    for (const ArchiveSeed& seed : kArchiveSeeds)
        failures += !WriteSeed(folder, seed.name, BuildTestArchive(SeedFiles(), seed.layout));
    for (const BundleSeed& seed : kBundleSeeds)
    {
        dynamic_array<uint8_t> serialized(kMemSerialization);
        if (!BuildSerializedFileSeed(seed.file, serialized))
        {
            ++failures;
            continue;
        }
        const std::vector<ArchiveTestFile> files = {
            {"CAB-5eed0123456789abcdef5eed0123", std::string(serialized.begin(), serialized.end())},
            {"CAB-5eed0123456789abcdef5eed0123.resS", PatternData(1500, 9), 0}};
        failures += !WriteSeed(folder, seed.name, BuildTestArchive(files, seed.layout));
    }

    const std::vector<uint8_t> data = LegacyDirectory("first file", PatternData(700, 3));
    failures += !WriteSeed(folder, "legacy-raw", LegacyContainer("QuarnRaw", 3, false, data, data.size()));
    // The legacy LZMA form: 5 property bytes, an 8-byte size, then the stream.
    const std::vector<uint8_t> lzma = EncodeLzmaBlock(data.data(), data.size());
    std::vector<uint8_t> stored(lzma.begin(), lzma.begin() + std::min<size_t>(5, lzma.size()));
    ByteBuilder size;
    size.U64(data.size());
    stored.insert(stored.end(), size.bytes.begin(), size.bytes.end());
    if (lzma.size() > 5)
        stored.insert(stored.end(), lzma.begin() + 5, lzma.end());
    failures += !WriteSeed(folder, "legacy-web-lzma", LegacyContainer("QuarnWeb", 4, true, stored, data.size()));
    return failures;
}

int WriteBlockSeeds(const std::string& lz4Folder, const std::string& lzmaFolder)
{
    int failures = 0;
    const size_t sizes[] = {1, 100, 5000, 40000};
    for (size_t size : sizes)
    {
        const std::string text = PatternData(size, uint32_t(size));
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const std::string name = "pattern-" + std::to_string(size);
        const std::vector<uint8_t> lz4 = CompressForTest(kCompressionLz4, bytes, size);
        failures += !WriteSeed(lz4Folder, name, MakeBlockFuzzInput(uint32_t(size), 1, 1, lz4));
        failures += !WriteSeed(lz4Folder, name + "-short", MakeBlockFuzzInput(uint32_t(size / 2), 1, 1, lz4));
        const std::vector<uint8_t> lzma = EncodeLzmaBlock(bytes, size);
        failures += !WriteSeed(lzmaFolder, name, MakeBlockFuzzInput(uint32_t(size), 7, 13, lzma));
        failures += !WriteSeed(lzmaFolder, name + "-short", MakeBlockFuzzInput(uint32_t(size / 2), 1, 200, lzma));
        failures += !WriteSeed(lzmaFolder, name + "-preset6", MakeBlockFuzzInput(uint32_t(size), 64, 256,
                                                                                  EncodeLzmaBlock(bytes, size, 6)));
    }
    return failures;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <archive folder> <lz4 block folder> <lzma block folder>\n", argv[0]);
        return 2;
    }
    // Quiet: the runtime's start-up notes are not this program's output; it reports its own failures.
    StartFuzzRuntime(true);
    const int failures = WriteArchiveSeeds(argv[1]) + WriteBlockSeeds(argv[2], argv[3]);
    if (failures != 0)
        std::fprintf(stderr, "could not write %d seeds\n", failures);
    return failures == 0 ? 0 : 1;
}
