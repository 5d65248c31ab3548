// GI data files: names from hashes, the archive fallback folder, the stream's page cache, and the engine's own
// records read from whole, short and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/GI/Data/QuarnGIStream.h"
#include "Runtime/GI/Tests/GITestSupport.h"

namespace
{
/// A memory file system that counts the reads its files get.
class CountingFiles : public MemoryFileSystem
{
public:
    using MemoryFileSystem::MemoryFileSystem;
    // The request is noted before it is passed on, so a read that fails or comes back short is
    // counted too, with the size asked for and not the size delivered.
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        reads.push_back({position, size});
        return MemoryFileSystem::ReadAt(entry, position, size, buffer, bytesRead);
    }
    struct Read
    {
        uint64_t position, size;
    };
    std::vector<Read> reads;
};

// Two counting memory file systems are mounted under gi:/ and archive:/, so tests write and read
// through the same file layer as the code they call. The two differ only in their prefix, which
// lets a test show what depends on the path alone.
class GIDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file system has to exist before GetFileSystem can mount anything on it.
        CreateFileSystem();
        GetFileSystem().MountHandler(&files);
        GetFileSystem().MountHandler(&archive);
    }
    void TearDown() override
    {
        // Handlers are unmounted in reverse order and before the file system is destroyed. They
        // are members of the fixture, so they are still alive here.
        GetFileSystem().UnmountHandler(&archive);
        GetFileSystem().UnmountHandler(&files);
        DestroyFileSystem();
    }
    // A failed ASSERT returns from this helper only; the calling test carries on and shows the
    // trouble at its own read.
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        FileAccessor file;
        // Loops below write the same path again with shorter contents and count on the older bytes
        // being gone: the 20 byte image would read as a full 24 byte one if the last word of the
        // case before it stayed.
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenWrite));
        uint64_t written = 0;
        ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), written));
        ASSERT_TRUE(file.Close());
    }
    // Appends the value's four bytes in the machine's own order. memcpy is used because the
    // vector's bytes need not be aligned for an int32_t.
    static void Put(std::vector<uint8_t>& bytes, int32_t value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &value, 4);
    }
    CountingFiles files{"gi:/"};
    CountingFiles archive{"archive:/"};
    const Hash128 hash = MakeHash(0x3f, 0xa0);
};
} // namespace

TEST_F(GIDataFileTest, NamesComeFromTheHashTextAndThePlatformTag)
{
    // The first two digits of the hash text name the subfolder, and the full 32 digits name the
    // file.
    EXPECT_EQ(std::string(GIDataFileName(hash, "vis")), "3f/3fa00000000000000000000000000000.vis");
    // A third argument adds a platform tag after the extension; without it, as above, the name has
    // none.
    EXPECT_EQ(std::string(GIDataFileName(hash, "rsc", -1)), "3f/3fa00000000000000000000000000000.rsc.neo");
    EXPECT_EQ(std::string(GIDataFileName(hash, "rsc", 7)), "3f/3fa00000000000000000000000000000.rsc.nil");
    // Tags repeat: 2 and 4 give the same tag as the out-of-range 7 above, and 5 gives the same as
    // -1.
    const char* const tags[] = {"ref", "sse", "nil", "ps3", "nil", "neo"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(GIPlatformTag(i), tags[i]) << i;
}

TEST_F(GIDataFileTest, ArchiveFoldersFallBackToTheirLightmapsFolderAndMissingFilesAreLogged)
{
    const std::string name = std::string(GIDataFileName(hash, "ecm"));
    std::vector<uint8_t> empty;
    // Width 0 and height 5 with no pixels after them: a complete file, read successfully with a
    // null pixel pointer.
    Put(empty, 0);
    Put(empty, 5);
    Write("archive:/A/B/Lightmaps/" + name, empty);
    Write("gi:/A/B/Lightmaps/" + name, empty);

    GIImage* image = nullptr;
    // Neither mount has the file under GI/Scene, and both have it under Lightmaps. The archive
    // path swaps its last two folders for it: archive:/A/B/GI/Scene becomes
    // archive:/A/B/Lightmaps.
    ASSERT_TRUE(ReadGIImage(image, "archive:/A/B/GI/Scene", hash, false));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 0);
    EXPECT_EQ(image->height, 5);
    EXPECT_EQ(image->pixels, nullptr);
    DestroyGIImage(image);

    GILogCapture log;
    EXPECT_FALSE(ReadGIImage(image, "gi:/A/B/GI/Scene", hash, false)) << "a local folder is not retried";
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(log.Contains("Failed opening GI file: '" + name + "'.\n"));
    // Emptied so that the check below concerns the quiet read alone.
    log.Messages().clear();
    EXPECT_FALSE(ReadGIImage(image, "gi:/nowhere", hash, true));
    EXPECT_TRUE(log.Messages().empty()) << "quiet";
}

TEST_F(GIDataFileTest, ThePageCacheServesSmallReadsAndBlocksAcrossPagesGoStraightThrough)
{
    // 5000 bytes make one full page of 4096 and a tail of 904.
    std::vector<uint8_t> bytes(5000);
    // 7 is odd, so any 256 bytes in a row all differ, and data taken from a slightly wrong offset
    // fails the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    Write("gi:/data.bin", bytes);
    FileAccessor file;
    ASSERT_TRUE(file.Open("gi:/data.bin", kFileOpenRead));
    QuarnGIStream stream(file);
    // Drops whatever opening the file and building the stream may have read, so the counts below
    // start at zero.
    files.reads.clear();

    uint32_t a = 0, b = 0;
    // Read takes an element size and a count and returns whole elements, not bytes. This 4 byte
    // request makes the stream fetch a full page.
    EXPECT_EQ(stream.Read(&a, 4, 1), 1u);
    EXPECT_EQ(stream.Read(&b, 4, 1), 1u);
    ASSERT_EQ(files.reads.size(), 1u);
    EXPECT_EQ(files.reads[0].size, QuarnGIStream::kPageSize);
    EXPECT_EQ(std::memcmp(&b, bytes.data() + 4, 4), 0);
    EXPECT_EQ(stream.GetPosition(), 8u);

    uint8_t block[16] = {};
    // 4090 + 16 = 4106 passes the page end at 4096, so the request goes to the file with its exact
    // position and size, and the cached page is left as it was.
    stream.SetPosition(4090);
    EXPECT_EQ(stream.Read(block, 1, 16), 16u);
    ASSERT_EQ(files.reads.size(), 2u);
    EXPECT_EQ(files.reads[1].position, 4090u);
    EXPECT_EQ(files.reads[1].size, 16u);
    EXPECT_EQ(std::memcmp(block, bytes.data() + 4090, 16), 0);
    EXPECT_EQ(stream.GetPageStart(), 0u) << "the page still holds its bytes";
    EXPECT_EQ(stream.GetPageLength(), 4096u);

    // The second page is shorter at the end of the file; 8 bytes where 5 remain.
    stream.SetPosition(4995);
    uint32_t two[2] = {};
    // From 4995 to 5000 only 5 bytes remain, so one whole 4 byte element counts and the second
    // does not. The stream stops being ok, and its position stays at the start of the failed read.
    EXPECT_EQ(stream.Read(two, 4, 2), 1u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 4995u);
    EXPECT_EQ(stream.Read(two, 4, 0), 0u);
}

TEST_F(GIDataFileTest, ImagesAndProbePositionsReadOnlyWhatTheFileHolds)
{
    // Header and payload share one list of 32-bit words, so a case spells out the whole file.
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        bool reads;
    };
    // Words are width, height, then one per pixel: 2 x 2 needs 6 words. -2 x -3 = 6 with six words
    // following, so a check of the product alone would accept it. 32768 x 8192 x 4 bytes is 2^30.
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would look like an empty image.
    const Case images[] = {
        {"2 x 2", {2, 2, 1, 2, 3, 4}, true},
        {"2 x 2 with 12 pixel bytes", {2, 2, 1, 2, 3}, false},
        {"0 x 5", {0, 5}, true},
        {"negative x negative", {-2, -3, 1, 2, 3, 4, 5, 6}, false},
        {"a gigabyte asked of a few bytes", {32768, 8192, 1, 2}, false},
        {"an int32 product overflow", {65536, 65536, 1}, false},
        {"no height", {2}, false},
    };
    for (const Case& c : images)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (int32_t word : c.words)
            Put(bytes, word);
        Write("gi:/GI/" + std::string(GIDataFileName(hash, "ecm")), bytes);
        GIImage* image = nullptr;
        GILogCapture log;
        EXPECT_EQ(ReadGIImage(image, "gi:/GI", hash, false), c.reads);
        EXPECT_EQ(image != nullptr, c.reads);
        if (!c.reads)
        {
            // The file opens here and its contents fall short, hence the reading message and not
            // the opening one.
            EXPECT_TRUE(log.Contains("Failed reading from: '"));
        }
        if (image != nullptr && image->pixels != nullptr)
        {
            EXPECT_EQ(image->pixels[3], 4u);
        }
        // Runs after failed reads too, with a null image.
        DestroyGIImage(image);
    }

    // A count, then four words per position: two positions need 1 + 8 words. As an unsigned number
    // -1 would be over four billion positions.
    const Case positions[] = {
        {"none", {0}, true},
        {"two", {2, 1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"two short of a word", {2, 1, 2, 3, 4, 5, 6, 7}, false},
        {"a hostile count", {-1, 1, 2, 3, 4}, false},
        {"no count", {}, false},
    };
    for (const Case& c : positions)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (int32_t word : c.words)
            Put(bytes, word);
        Write("gi:/GI/" + std::string(GIDataFileName(hash, "pos")), bytes);
        ProbeSetPositions* read = nullptr;
        EXPECT_EQ(ReadGIProbeSetPositions(read, "gi:/GI", hash, false), c.reads);
        if (read != nullptr && read->size() == 2)
        {
            // The words were written as integers, so w holds the bit pattern of the int 8 and not
            // 8.0f. The lambda builds the same bits for an exact comparison.
            EXPECT_EQ((*read)[1].w, [] { float f; int32_t v = 8; std::memcpy(&f, &v, 4); return f; }());
        }
        DestroyGIProbeSetPositions(read);
    }
}
