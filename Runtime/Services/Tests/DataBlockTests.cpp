/*
 * Exercises data blocks, which collect events under a session header, from their numbering to
 * storage, request bodies and deletion. A stored block is a folder named by its block id, with the
 * event lines in "e" and the session header in "s". The tests read these files directly as well as
 * loading them into a second block, so the format is checked apart from the code that parses it.
 * The fixture gives each test a file system, a fixed clock and a folder of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Services/Cloud/DataBlock.h"

namespace
{
using namespace QuarnEngine::CloudWebService;

// The time the blocks see. No test here changes it, so the numbers built from it can be predicted.
uint32_t gSeconds = 1700000000;
uint32_t FixedSeconds()
{
    return gSeconds;
}

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// file and an empty one look alike here.
std::string ReadStored(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        // Comes before a test makes its blocks, because block numbers are built from these
        // seconds.
        DataBlock::SetTimeSource(&FixedSeconds);
    }
    void TearDown() override
    {
        // The time source is static: left in place, the fixed clock would reach later tests of the
        // same program.
        DataBlock::SetTimeSource(nullptr);
        DestroyFileSystem();
    }
    /// Adds an event the block then holds alone.
    static void Add(DataBlock& block, const std::string& text, uint32_t flags = 0)
    {
        // Create gives the caller a reference and the block takes its own in AddEvent. Release
        // therefore comes last: without it the event leaks, and before AddEvent it would leave
        // nothing to add.
        EventRecord* event = EventRecord::Create(text, flags);
        block.AddEvent(event);
        event->Release();
    }

    // Built before SetUp and destroyed after TearDown, so the path exists for the whole test.
    TemporaryFolder folder;
};

TEST_F(DataBlockTest, BlocksOfOneSecondGetNumbersAndIdsOfTheirOwn)
{
    DataBlock first;
    DataBlock second;
    first.SetSessionHeader("{\"s\":1}");
    second.SetSessionHeader("{\"s\":1}");
    Add(first, "{}");
    Add(second, "{}");
    // A number is the seconds times 100000 plus a running part: this second covers 170000000000000
    // to 170000000099999.
    EXPECT_EQ(first.GetBlockNumber() / 100000, uint64_t(gSeconds));
    EXPECT_EQ(second.GetBlockNumber(), first.GetBlockNumber() + 1);
    const std::string a = DataBlock::MakeBlockId(first.GetBlockNumber(), first.GetSessionHeader());
    const std::string b = DataBlock::MakeBlockId(second.GetBlockNumber(), second.GetSessionHeader());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9]+\\.[0-9a-f]{8}"))) << a;
    EXPECT_EQ(a.substr(0, a.find('.')), std::to_string(first.GetBlockNumber()));
    // The hash part depends on the session header only.
    EXPECT_EQ(a.substr(a.find('.')), b.substr(b.find('.')));
    // Dropping the first character removes the number 1 and leaves the dot and the hash, so just
    // the hashes are compared.
    EXPECT_NE(DataBlock::MakeBlockId(1, "{\"s\":2}").substr(1), DataBlock::MakeBlockId(1, "{\"s\":1}").substr(1));
}

TEST_F(DataBlockTest, EventsStoreAsLinesAndReadBackWithTheirFlagsAndText)
{
    // Each case is an event and the line it must become. Flags other than 0 go in front in
    // parentheses, and flags of 0 are left out as long as the bare text cannot be misread.
    const struct
    {
        std::string text;
        uint32_t flags;
        std::string line;
    } cases[] = {
        {"{\"a\":1}", 0, "{\"a\":1}"},
        {"text", 3, "(3)text"},
        {"", 5, "(5)"},
        // A flags-0 text that begins like a prefix keeps it: written after its own "(0)".
        {"(12)looks flagged", 0, "(0)(12)looks flagged"},
        {"(x)not a number", 0, "(x)not a number"},
        // An empty flags-0 text is no empty line (those are skipped).
        {"", 0, "(0)"},
    };
    DataBlock block;
    block.SetFolder(folder.Path());
    block.SetSessionHeader("{\"session\":7}");
    std::string lines;
    for (const auto& c : cases)
    {
        Add(block, c.text, c.flags);
        lines += c.line + "\n";
    }
    // Store clears the dirty flag. RemoveFirstEvents sets it again further down, as the file then
    // holds more than the block.
    ASSERT_TRUE(block.Store());
    EXPECT_FALSE(block.IsDirty());
    const std::string id = block.GetBlockId();
    EXPECT_EQ(ReadStored(folder.Path() + "/" + id + "/e"), lines);
    EXPECT_EQ(ReadStored(folder.Path() + "/" + id + "/s"), "{\"session\":7}");

    DataBlock back;
    back.SetFolder(folder.Path());
    // A loaded block takes over the id it was loaded from, so its later Store rewrites the same
    // folder.
    ASSERT_TRUE(back.Load(id));
    EXPECT_EQ(back.GetSessionHeader(), "{\"session\":7}");
    ASSERT_EQ(back.Events().Count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(back.Events().At(i)->GetText(), cases[i].text) << i;
        EXPECT_EQ(back.Events().At(i)->GetFlags(), cases[i].flags) << i;
    }

    // Rewritten after the first two were delivered: exactly the rest.
    back.RemoveFirstEvents(2);
    EXPECT_TRUE(back.IsDirty());
    ASSERT_TRUE(back.Store());
    EXPECT_EQ(ReadStored(folder.Path() + "/" + id + "/e"), "(5)\n(0)(12)looks flagged\n(x)not a number\n(0)\n");

    EXPECT_FALSE(back.HasDeliveredMarker(id));
    back.WriteDeliveredMarker(id);
    EXPECT_TRUE(back.HasDeliveredMarker(id));
    EXPECT_TRUE(back.DeleteStored(id));
    // Once deleted, the id fails to load rather than giving an empty block.
    EXPECT_FALSE(back.Load(id));
}

TEST_F(DataBlockTest, ReadingSkipsEmptyLinesAndAnUnfinishedLast)
{
    const std::string path = folder.Path() + "/7.00000000";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // Load. Of the four pieces, "a" and "(1)b" are events; the empty one and the one without a
    // newline are not.
    std::ofstream(path + "/e") << "a\n\n(1)b\nunfinished";
    DataBlock block;
    block.SetFolder(folder.Path());
    ASSERT_TRUE(block.Load("7.00000000"));
    ASSERT_EQ(block.Events().Count(), 2u);
    EXPECT_EQ(block.Events().At(1)->GetText(), "b");
    // The folder has no session file: that gives an empty header, not a failed load.
    EXPECT_EQ(block.GetSessionHeader(), "");
    EXPECT_FALSE(block.Load("no-such-block"));
}

TEST_F(DataBlockTest, RequestBodiesHoldTheHeaderAndTheFirstEvents)
{
    DataBlock block;
    block.SetSessionHeader("{\"sid\":1}");
    Add(block, "{\"n\":1}");
    Add(block, "");
    Add(block, "{\"n\":3}");
    std::string body = "untouched";
    // Asking for no events returns 0 and does not touch the string.
    EXPECT_EQ(block.WriteRequestBody(0, "header", "events", body), 0u);
    EXPECT_EQ(body, "untouched");
    // An event without text is skipped but counted.
    EXPECT_EQ(block.WriteRequestBody(2, "header", "events", body), 2u);
    // The count tells how many events were taken from the front, not how many were written: 2
    // here, with one in the body. The earlier content of the string is replaced.
    EXPECT_EQ(body, "{\"header\":{\"sid\":1},\"events\":[{\"n\":1}]}");
    // Asking for more than the block holds gives what there is, 3 of 10.
    EXPECT_EQ(block.WriteRequestBody(10, "h", "e", body), 3u);
    EXPECT_EQ(body, "{\"h\":{\"sid\":1},\"e\":[{\"n\":1},{\"n\":3}]}");
    // The header goes into the body as raw JSON, so an empty one could not stand as a value; its
    // member is dropped to keep the body valid.
    block.SetSessionHeader("");
    block.WriteRequestBody(1, "header", "events", body);
    EXPECT_EQ(body, "{\"events\":[{\"n\":1}]}");
}

/// Sets or clears the immutable attribute (a file even its owner cannot delete); false where the file
/// system or the rights do not allow it.
bool SetImmutable(const std::string& path, bool immutable)
{
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    // The attributes are read first so that just the immutable bit changes and the others are
    // written back as they were.
    int attributes = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &attributes) == 0;
    if (done)
    {
        attributes = immutable ? (attributes | FS_IMMUTABLE_FL) : (attributes & ~FS_IMMUTABLE_FL);
        done = ioctl(descriptor, FS_IOC_SETFLAGS, &attributes) == 0;
    }
    // The attribute belongs to the file, not to the descriptor, so it stays after the close.
    close(descriptor);
    return done;
}

TEST_F(DataBlockTest, AFolderThatStaysIsProbedFileByFileAndReportedInTheDeleteFailedBody)
{
    DataBlock block;
    block.SetFolder(folder.Path());
    block.SetSessionHeader("{\"sid\":1}");
    Add(block, "{\"n\":1}");
    ASSERT_TRUE(block.Store());
    const std::string stored = folder.Path() + "/" + block.GetBlockId();
    if (!SetImmutable(stored + "/e", true))
        GTEST_SKIP() << "no immutable files here";
    // The events file can be neither emptied nor deleted; the session file goes.
    EXPECT_FALSE(block.DeleteStored(block.GetBlockId()));
    // Cleared right after the failed deletion and ahead of the checks, so the file can be removed
    // again whatever they find.
    EXPECT_TRUE(SetImmutable(stored + "/e", false));
    EXPECT_FALSE(block.GetDeleteResults().eventsDeleted);
    EXPECT_TRUE(block.GetDeleteResults().sessionDeleted);
    EXPECT_EQ(ReadStored(stored + "/e"), "{\"n\":1}\n");
    // Asks for the file itself, since ReadStored gives the same empty string for a missing file as
    // for an empty one.
    struct stat info;
    EXPECT_NE(stat((stored + "/s").c_str(), &info), 0);

    std::string body;
    block.WriteDeleteFailedBody("header", "events", body);
    // The results are those of the last DeleteStored: 0 for "e", which stayed, and 1 for "s",
    // which went.
    EXPECT_EQ(body, "{\"header\":{\"sid\":1},\"events\":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":"
                    "{\"path\":\"" + folder.Path() + "\",\"folder\":\"" + block.GetBlockId() +
                    "\",\"files\":[{\"name\":\"e\",\"result\":0,\"locked\":0},{\"name\":\"s\",\"result\":1,"
                    "\"locked\":0}]}}}");

    // Once the file lets go the folder is deleted, and a report of it says so; a path with a quote stays a
    // JSON string, and an empty session header leaves the header member out.
    EXPECT_TRUE(block.DeleteStored(block.GetBlockId()));
    block.SetSessionHeader("");
    // Used just as text for the report; nothing is stored under this path.
    block.SetFolder("/a\"b");
    block.WriteDeleteFailedBody("h", "ev", body);
    EXPECT_EQ(body, "{\"ev\":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"/a\\\"b\","
                    "\"folder\":\"" + block.GetBlockId() +
                    "\",\"files\":[{\"name\":\"e\",\"result\":0,\"locked\":0},{\"name\":\"s\",\"result\":0,"
                    "\"locked\":0}]}}}");
}
} // namespace
