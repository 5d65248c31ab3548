// Archive read throughput through the archive file system, side by side with the bare block decoders over the
// same blocks: LZ4 blocks of 128 KiB against LZ4_decompress_safe in a loop (into a buffer of the reads' 1 MiB),
// and one streamed LZMA block against liblzma's raw decoder alone.
//
// The archives are written to a fresh temporary folder (removed at exit) and read once before measuring, so
// every run reads page-cached files. Sizes: 256 MiB of LZ4 data and 32 MiB of LZMA data, or the MiB counts in
// QUARN_BENCH_LZ4_MIB and QUARN_BENCH_LZMA_MIB.
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <lz4.h>
#include <lzma.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"

namespace
{
constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kBlockSize = 128 * 1024;
constexpr size_t kReadSize = kMiB;

// main sets this once before the first Build. Both archives, both file systems and the read path
// hang from it, and main deletes the whole folder at the end.
std::string g_Folder;

// What the two benchmarks of one codec share. Build fills it before any benchmark runs, the
// benchmarks only read it, and main deletes fs.
struct BenchArchive
{
    std::string path;
    // The decoded size, not the length of the archive on disk. Each benchmark compares its total
    // with it and bases its throughput on it.
    size_t size = 0;
    std::vector<std::vector<uint8_t>> blocks; ///< the stored blocks, for the bare loops
    ArchiveFileSystem* fs = nullptr;
};
BenchArchive g_Lz4, g_Lzma;

// Unset, non-numeric, zero and negative values all give the fallback, as strtol yields 0 for text
// without leading digits: "64" gives 64, "abc" and "-5" give the fallback.
size_t MiBFromEnvironment(const char* name, size_t fallback)
{
    const char* text = getenv(name);
    long value = text != nullptr ? strtol(text, nullptr, 10) : 0;
    return value > 0 ? size_t(value) : fallback;
}

/// Text-like data: words from a small vocabulary in a repeatable random order (about 2:1 for LZ4).
std::string MakeData(size_t size)
{
    static const char* const kWords[] = {"transform ", "position ", "rotation ", "m_Name ", "0.000 ", "1.000 ",
                                         "GameObject ", "component ", "fileID: ", "guid ", "\n", "m_Enabled: 1 ",
                                         "material ", "mesh ", "-12.5 ", "Light "};
    std::string s;
    // The loop overshoots by at most 13 bytes: from size - 1, the longest word adds 13 and the
    // extra letter 1. The 16 spare bytes therefore prevent a reallocation, and resize then trims
    // the excess.
    s.reserve(size + 16);
    uint32_t x = 12345;
    while (s.size() < size)
    {
        // The fixed seed and the wrap-around of unsigned arithmetic make the same bytes on every
        // run. The word, the one-in-32 chance of an extra letter and the letter itself come from
        // separate bits of x.
        x = x * 1103515245u + 12345u;
        s += kWords[(x >> 16) & 15];
        if (((x >> 8) & 31) == 0)
            s += char('A' + (x >> 24) % 26);
    }
    s.resize(size);
    return s;
}

// Callback for nftw. A non-zero result, which remove gives on failure, ends the walk and leaves
// the rest of the folder in place.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// Fills one BenchArchive: makes the data, writes it as an archive with the single entry "data",
// compresses the same data again for the bare loop and mounts the archive. Returns whether the
// mount succeeded.
bool Build(BenchArchive& archive, const char* name, size_t size, int codec, bool streamed)
{
    const std::string data = MakeData(size);
    ArchiveTestLayout layout;
    layout.blockCodec = codec;
    layout.streamed = streamed;
    layout.blockSize = kBlockSize;
    std::vector<uint8_t> bytes = BuildTestArchive({{"data", data}}, layout);
    archive.path = WriteBytes(g_Folder + "/" + name, bytes);
    archive.size = size;
    // The same stored blocks for the bare loops.
    for (size_t at = 0; at < size; at += streamed ? size : kBlockSize)
    {
        // A streamed archive gives one block holding all the data, as the step equals size.
        // Otherwise the last block takes what is left: 300 KiB would split into 128, 128 and 44
        // KiB.
        size_t n = streamed ? size : std::min(kBlockSize, size - at);
        archive.blocks.push_back(CompressForTest(codec, reinterpret_cast<const uint8_t*>(data.data()) + at, n));
    }
    archive.fs = QUARN_NEW(ArchiveFileSystem, kMemFile)(g_Folder.c_str());
    return archive.fs->MountArchive(archive.path.c_str(), "");
}

// Shared body of the two archive benchmarks. Opening the file is timed along with reading it,
// while the buffer is allocated once outside the loop.
void ReadThroughArchive(benchmark::State& state, BenchArchive& archive)
{
    std::vector<uint8_t> buffer(kReadSize);
    const std::string path = g_Folder + "/data";
    for (auto _ : state)
    {
        FileEntry entry(path.c_str());
        // Both archives hold an entry of the same name under the same folder, so the path alone
        // does not tell them apart. The file system attached here decides which one is read.
        archive.fs->AttachEntry(entry);
        FileAccessor accessor;
        if (!accessor.Open(entry, kFileOpenRead))
        {
            state.SkipWithError("archive open failed");
            return;
        }
        uint64_t total = 0, read = 0;
        // The loop ends at the end of the data and also on a failed read. The comparison of total
        // with the expected size below tells the two apart.
        while (accessor.Read(buffer.size(), buffer.data(), read) && read != 0)
            total += read;
        benchmark::DoNotOptimize(buffer.data());
        if (total != archive.size)
        {
            state.SkipWithError("short archive read");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.size));
}

void BM_ArchiveLz4Read(benchmark::State& state)
{
    ReadThroughArchive(state, g_Lz4);
}

void BM_BareLz4Decode(benchmark::State& state)
{
    // Blocks land one after another in a buffer of the archive reads' size, as they do there.
    std::vector<char> out(kReadSize);
    for (auto _ : state)
    {
        size_t total = 0;
        for (const std::vector<uint8_t>& block : g_Lz4.blocks)
        {
            // The offset steps through the buffer in 128 KiB slots and starts again after eight.
            // It is at most 896 KiB, so a whole block fits behind it.
            char* target = out.data() + total % kReadSize;
            int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), target, int(block.size()),
                                        int(kBlockSize));
            // A negative result means a damaged block. It adds nothing, so the total falls short
            // and the check after the loop reports it.
            total += size_t(n > 0 ? n : 0);
        }
        benchmark::DoNotOptimize(out.data());
        if (total != g_Lz4.size)
        {
            state.SkipWithError("bare decode failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Lz4.size));
}

void BM_ArchiveLzmaRead(benchmark::State& state)
{
    ReadThroughArchive(state, g_Lzma);
}

void BM_BareLzmaDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& block = g_Lzma.blocks[0];
    std::vector<uint8_t> out(kBlockSize);
    for (auto _ : state)
    {
        // liblzma reads the filter chain up to the LZMA_VLI_UNKNOWN entry, so that terminator has
        // to stay last.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream stream = LZMA_STREAM_INIT;
        // A raw LZMA stream carries no header of its own, so the decoder's settings come from the
        // 5 property bytes at the front of the block. The compressed data starts right behind
        // them.
        if (lzma_properties_decode(&filters[0], nullptr, block.data(), 5) != LZMA_OK ||
            lzma_raw_decoder(&stream, filters) != LZMA_OK)
        {
            state.SkipWithError("decoder set-up failed");
            return;
        }
        // With a null allocator liblzma takes the options from malloc, which leaves them to the
        // caller. They are needed until lzma_raw_decoder has returned, so they are freed only
        // here.
        free(filters[0].options);
        stream.next_in = block.data() + 5;
        stream.avail_in = block.size() - 5;
        size_t total = 0;
        lzma_ret result = LZMA_OK;
        // Stops at the known size, so the stream need not carry an end marker. Input that runs out
        // early makes lzma_code return something other than LZMA_OK, which ends the loop with a
        // short total.
        while (result == LZMA_OK && total < g_Lzma.size)
        {
            stream.next_out = out.data();
            // The output buffer is reused for each 128 KiB piece, and the last piece is capped so
            // that the total cannot pass the expected size. 32 MiB takes at least 256 passes.
            stream.avail_out = std::min(out.size(), g_Lzma.size - total);
            size_t before = stream.avail_out;
            result = lzma_code(&stream, LZMA_RUN);
            total += before - stream.avail_out;
        }
        lzma_end(&stream);
        benchmark::DoNotOptimize(out.data());
        if (total != g_Lzma.size)
        {
            state.SkipWithError("bare decode failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_Lzma.size));
}

// Rates are taken from wall time, which also counts waiting and work on other threads. The main
// thread's CPU time would miss both.
BENCHMARK(BM_ArchiveLz4Read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLz4Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveLzmaRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLzmaDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    g_Folder = pattern;
    CreateFileSystem();
    // The second archive is built only if the first one mounted. On a failure no benchmark runs
    // and the exit code stays 1, but the clean-up below is still reached.
    bool ok = Build(g_Lz4, "lz4.archive", MiBFromEnvironment("QUARN_BENCH_LZ4_MIB", 256) * kMiB, kCompressionLz4,
                    false) &&
              Build(g_Lzma, "lzma.archive", MiBFromEnvironment("QUARN_BENCH_LZMA_MIB", 32) * kMiB, kCompressionLzma,
                    true);
    int result = 1;
    if (ok)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    }
    // The archive file systems go before the global one, and the folder goes last, when nothing
    // has its archives mounted any more.
    QuarnDelete(g_Lz4.fs, kMemFile);
    QuarnDelete(g_Lzma.fs, kMemFile);
    DestroyFileSystem();
    // FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is
    // not empty. FTW_PHYS keeps the walk from following symbolic links out of it.
    nftw(g_Folder.c_str(), &RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    return result;
}
