/*
 * Checks the pieces of a web request that work without a network: header text and header name
 * order, status code classes, the upload handler's data source and the download handler's growing
 * buffer. Header and status rules are run as tables of cases. The handler tests take the
 * transport's place and call the handlers in the order of a transfer: read until the data ends, or
 * announce a length, deliver chunks and complete. Handlers are reference counted, so each test
 * gives up its references through Release instead of deleting the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/HeaderMaps.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"

namespace
{
using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies the map in its own order, so a comparison covers the order of the entries and the exact
// spelling of the names.
Entries EntriesOf(const CaseInsensitiveHeaderMap& map)
{
    return Entries(map.begin(), map.end());
}

TEST(HeaderText, ParsesLinesLastValueWinningAndFormatsInNameOrder)
{
    const struct
    {
        const char* text;
        // Listed in the map's name order, not in the order of the text. When names differ only in
        // case, the first spelling stays as the key while the last value wins.
        Entries entries;
    } cases[] = {
        {"A: 1\nB:\nA: 2", {{"A", "2"}, {"B", ""}}},
        {"Status: HTTP/1.1 404 Not Found\nETag: \"x\"\n", {{"ETag", "\"x\""}, {"Status", "HTTP/1.1 404 Not Found"}}},
        // Names equal but for case are one entry; a line without a colon between them is skipped.
        {"Content-Type: a\r\nno colon here\r\ncontent-type: b\r\n", {{"Content-Type", "b"}}},
        // Blanks after the colon go, trailing ones and blanks before the colon stay.
        {"Name :  v  \r\n\r\n", {{"Name ", "v  "}}},
        {"A: 1\r\nrest without colon", {{"A", "1"}}},
        {"", {}},
        {" \r\n \t", {}},
        {"\r\n\r\nX:y", {{"X", "y"}}},
    };
    for (const auto& c : cases)
    {
        // A new map for each case keeps entries of one text out of the next.
        CaseInsensitiveHeaderMap map;
        // The result is 0 even for empty text and for lines that are skipped.
        EXPECT_EQ(ParseHeaderText(map, c.text), 0);
        EXPECT_EQ(EntriesOf(map), c.entries) << c.text;
    }
    CaseInsensitiveHeaderMap map;
    ParseHeaderText(map, "A: 1\nB:\nA: 2");
    // Formatting does not restore the input: lines end in "\r\n" although the text used "\n", and
    // the empty value still gets the blank after its colon.
    EXPECT_EQ(FormatHeaderText(map), "A: 2\r\nB: \r\n");
    EXPECT_EQ(FormatHeaderText(CaseInsensitiveHeaderMap{}), "");
    EXPECT_EQ(ParseHeaderText(map, nullptr), 0);
}

TEST(HeaderText, NamesCompareWithoutAsciiCaseAndRequestHeadersKeepTheFirstInByteOrder)
{
    const CaseInsensitiveLess less;
    // By plain byte values "a" (0x61) would come after "A" (0x41); only with case ignored is it a
    // prefix of "AB".
    EXPECT_TRUE(less("a", "AB"));  // a prefix sorts first
    EXPECT_TRUE(less("ETAG", "f"));
    // Neither name is less than the other, which is how an ordered map recognises the same key.
    EXPECT_FALSE(less("ETag", "etag"));
    EXPECT_FALSE(less("etag", "ETag"));
    // "[" lies between the capitals and the small letters: a capital compares as its small letter.
    EXPECT_TRUE(less("[", "Z"));
    // "[" is 0x5B, between "Z" (0x5A) and "z" (0x7A). Folding to small letters puts it before "Z";
    // folding to capitals would reverse both results.
    EXPECT_FALSE(less("Z", "["));
    // Only ASCII letters fold.
    EXPECT_TRUE(less("\xC4", "\xE4"));

    // HeaderMap keeps both spellings as separate entries. "X" (0x58) sorts before "x" (0x78), so
    // the capital spelling is met first and its value survives, unlike in ParseHeaderText, where
    // the last value wins.
    const HeaderMap request = {{"X-Quarn-Version", "5.3.3f1"}, {"x-quarn-version", "other"}, {"Accept", "*/*"}};
    EXPECT_EQ(EntriesOf(FoldHeaderMap(request)), (Entries{{"Accept", "*/*"}, {"X-Quarn-Version", "5.3.3f1"}}));
}

TEST(StatusHelper, ClassesCodes)
{
    const struct
    {
        int64_t code;
        // Errors start at 400. Of the 3xx codes listed, 300 to 303, 305 and 307 are redirects,
        // while 304, 306, 308 and 399 are final. Codes 100 and 101 are neither final nor
        // redirects; 0 and -7 are final without being errors.
        bool error, final, redirect;
    } cases[] = {
        {0, false, true, false},     {100, false, false, false}, {101, false, false, false}, {200, false, true, false},
        {204, false, true, false},   {300, false, false, true},  {301, false, false, true},  {302, false, false, true},
        {303, false, false, true},   {304, false, true, false},  {305, false, false, true},  {306, false, true, false},
        {307, false, false, true},   {308, false, true, false},  {399, false, true, false},  {400, true, true, false},
        {404, true, true, false},    {500, true, true, false},   {-7, false, true, false},
    };
    for (const auto& c : cases)
    {
        StatusHelper status;
        EXPECT_EQ(status.SetStatusCode(c.code), 0);
        EXPECT_EQ(status.GetStatusCode(), c.code);
        EXPECT_EQ(status.IsError(), c.error) << c.code;
        EXPECT_EQ(status.IsFinalStatus(), c.final) << c.code;
        EXPECT_EQ(status.IsRedirect(), c.redirect) << c.code;
    }
    // Method 4 takes the custom verb passed as the second argument; numbers outside 0 to 4 give
    // "unknown".
    const std::pair<int32_t, const char*> verbs[] = {{0, "GET"}, {1, "POST"}, {2, "PUT"},   {3, "HEAD"},
                                                     {4, "MKCOL"}, {5, "unknown"}, {-1, "unknown"}};
    for (const auto& [method, verb] : verbs)
        EXPECT_STREQ(WebRequestMethodVerb(method, "MKCOL"), verb) << method;
}

TEST(UploadHandlerRaw, ReadsItsCopyOnceAndAnswersFailureWithoutData)
{
    // A null pointer with a length and a pointer with length 0 both make a handler without data.
    for (const auto& [data, length] : std::vector<std::pair<const char*, uint64_t>>{{nullptr, 5}, {"abc", 0}})
    {
        UploadHandlerRaw* empty = QUARN_NEW(UploadHandlerRaw, kMemWebRequest)(data, length);
        char buffer[8];
        // The largest 32-bit value reports failure, as distinct from the 0 that a handler with
        // data returns once it is used up.
        EXPECT_EQ(empty->Read(buffer, 1, sizeof(buffer)), 4294967295u);
        EXPECT_EQ(empty->GetRemaining(), 0u);
        // Nothing to send counts as finished, where dividing 0 by 0 would give no usable number.
        EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
        UploadHandler::Release(empty);
    }

    std::string source = "abcdef";
    UploadHandlerRaw* handler = QUARN_NEW(UploadHandlerRaw, kMemWebRequest)(source.data(), source.size());
    source[0] = 'z'; // the handler holds a copy
    // The handler now has two references, which the two Release calls at the end give back.
    handler->Retain();
    char buffer[8] = {};
    // The request is size times count, and the result is in bytes: 2 * 2 = 4 of the 6.
    EXPECT_EQ(handler->Read(buffer, 2, 2), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(handler->GetRemaining(), 2u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 4.0f / 6.0f);
    // Eight bytes are asked for but two are left, so the read is short rather than failed.
    EXPECT_EQ(handler->Read(buffer, 1, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(handler->Read(buffer, 1, 8), 0u);
    // Reset moves back to the start of the same copy, so all 6 bytes can be sent again.
    handler->Reset();
    EXPECT_EQ(handler->GetRemaining(), 6u);
    UploadHandler::Release(handler);
    UploadHandler::Release(handler);
}

TEST(DownloadHandlerBuffer, AnnouncedLengthsReserveABoundedRoomAndDriveProgress)
{
    DownloadHandlerBuffer* buffer = QUARN_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    // With no length and no data yet, progress stands at one half.
    EXPECT_FLOAT_EQ(buffer->GetProgress(), 0.5f);
    // A terabyte announced: the room stays a small step ahead of the data, the length is kept.
    constexpr uint64_t kAnnounced = uint64_t(1) << 40;
    buffer->OnReceiveContentLength(kAnnounced);
    // The announced length is only a claim, so it must not by itself cause an allocation of that
    // size.
    EXPECT_LE(buffer->GetCapacity(), DownloadHandlerBuffer::kReserveAhead);
    EXPECT_EQ(buffer->GetContentLength(), kAnnounced);
    EXPECT_EQ(buffer->OnReceiveData("0123456789", 10), 10u);
    EXPECT_EQ(buffer->GetDataLength(), 10u);
    EXPECT_EQ(buffer->GetTotalReceived(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), 10), "0123456789");
    EXPECT_FLOAT_EQ(buffer->GetProgress(), static_cast<float>(10.0 / static_cast<double>(kAnnounced)));
    buffer->OnCompleteContent();
    EXPECT_TRUE(buffer->IsContentComplete());
    // Completion sets progress to 1 although only 10 of the announced bytes arrived.
    EXPECT_FLOAT_EQ(buffer->GetProgress(), 1.0f);
    DownloadHandler::Release(buffer);

    // A small announced length is reserved whole; without one the room is what the chunks took.
    DownloadHandlerBuffer* known = QUARN_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    known->OnReceiveContentLength(100);
    EXPECT_GE(known->GetCapacity(), 100u);
    known->OnReceiveData("abcd", 4);
    // 4 of 100 announced bytes; the capacity plays no part once a length is known.
    EXPECT_FLOAT_EQ(known->GetProgress(), 0.04f);
    DownloadHandler::Release(known);
    DownloadHandlerBuffer* unknown = QUARN_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    unknown->OnReceiveData("abcd", 4);
    // Without an announcement the capacity stands in for the content length, so progress below is
    // 4 divided by the room.
    EXPECT_EQ(unknown->GetContentLength(), unknown->GetCapacity());
    EXPECT_FLOAT_EQ(unknown->GetProgress(), 4.0f / static_cast<float>(unknown->GetCapacity()));
    DownloadHandler::Release(unknown);
}
TEST(DownloadHandlerBuffer, TheRoomGrowsByDoublingUpToTheAnnouncedLength)
{
    // The transport announces the length again with every chunk: the room must still move only a few times.
    constexpr uint64_t kAnnounced = 3u << 20;
    // 3 MiB in chunks of 16384 bytes makes 192 deliveries.
    const std::vector<char> chunk(16384, 'x');
    DownloadHandlerBuffer* buffer = QUARN_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    int moves = 0;
    const uint8_t* last = nullptr;
    for (uint64_t received = 0; received < kAnnounced; received += chunk.size())
    {
        buffer->OnReceiveContentLength(kAnnounced);
        ASSERT_EQ(buffer->OnReceiveData(chunk.data(), chunk.size()), chunk.size());
        // Adds 1 when the data address changed. `last` starts as null, so the first allocation
        // counts as one of the moves allowed below.
        moves += buffer->GetData() != last;
        last = buffer->GetData();
    }
    EXPECT_LE(moves, 3);
    EXPECT_EQ(buffer->GetDataLength(), kAnnounced);
    // A length the data keeps to is the final room exactly.
    EXPECT_EQ(buffer->GetCapacity(), kAnnounced);
    DownloadHandler::Release(buffer);
}
} // namespace
