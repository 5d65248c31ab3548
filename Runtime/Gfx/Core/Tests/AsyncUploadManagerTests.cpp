/*
 * Drives AsyncUploadManager from queued request to texture upload with real files and a device
 * that records its uploads. A test fills in a request and queues it for a fence; repeated
 * AsyncResourceUpload calls then start the reads and upload what has arrived, until no fence is
 * pending. Failed requests must finish their fences as well, so those tests look for printed or
 * logged messages. The print and log hooks and the texture operations are global, so a test that
 * installs one removes it before asserting on the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
class UploadDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int size, int, int, TextureFormat,
                         int, uint32_t, TextureUsageMode, TextureColorSpace) override
    {
        // Copies at most the first 16 bytes, so the record does not depend on `data` outliving the
        // call.
        uploads.push_back({texture, std::string(reinterpret_cast<const char*>(data), size_t(size > 16 ? 16 : size))});
    }
    std::vector<std::pair<TextureID, std::string>> uploads;
};

// The read thread prints too (a missing file), so the capture takes a lock.
std::mutex g_PrintedMutex;
std::vector<std::string> g_Printed;
int CapturePrint(int, const char* format, va_list args)
{
    std::string line = FormatStringV(format, args);
    std::lock_guard<std::mutex> lock(g_PrintedMutex);
    g_Printed.push_back(std::move(line));
    return 0;
}

class AsyncUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The read manager is created after the file system and destroyed before it. The file name
        // contains the test's name, so the tests do not share a file.
        CreateFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
        path = ::testing::TempDir() + "async_upload_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        DestroyFileSystem();
        std::remove(path.c_str());
    }
    void WriteFile(size_t bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Byte i is 'a' + i % 26, so the start of an upload shows whether it came from the
        // beginning of the file.
        std::string data(bytes, 'x');
        for (size_t i = 0; i < bytes; ++i)
            data[i] = char('a' + i % 26);
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    AsyncUploadFence Queue(int size, TextureID id, const std::string& file)
    {
        AsyncUploadRequest* request = manager.AcquireRequest();
        request->textureID = id;
        request->imageDataSize = size;
        request->imageCount = 1;
        request->width = request->height = 4;
        request->flags = uint32_t(kTexDim2D) << 14;
        request->path = file;
        request->name = "Tex" + std::to_string(id);
        return manager.QueueRequest(request);
    }
    /// Runs frames until every fence is done (for at most ten seconds).
    bool RunUntilDone(const std::vector<AsyncUploadFence>& fences, int bufferMB)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            bool pending = false;
            for (const AsyncUploadFence& f : fences)
                pending |= manager.IsRequestPending(f.request, f.fenceValue);
            // Tested before the next frame runs, so no frame follows the one that finished the
            // last request, and the ring may still exist on return.
            if (!pending)
                return true;
            manager.AsyncResourceUpload(device, 50, bufferMB);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    UploadDevice device;
    AsyncUploadManager manager;
    std::string path;
};
} // namespace

TEST_F(AsyncUpload, WithNothingQueuedTheRingIsFreedAndTheCountersStayAtZero)
{
    manager.AsyncResourceUpload(device, 2, 4);
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
    EXPECT_EQ(manager.GetReadsStarted(), 0);
    EXPECT_EQ(manager.GetUploadsCompleted(), 0);
}

TEST_F(AsyncUpload, ARequestLargerThanTheBufferGrowsItToTheNextPowerOfTwo)
{
    // 3145728 bytes do not fit the 1 MB asked for; the next power of two is 4 MB. The peak check
    // itself only demands the request's size.
    const int size = 3 * 1024 * 1024;
    WriteFile(size_t(size));
    const AsyncUploadFence fence = Queue(size, 7, path);
    ASSERT_TRUE(RunUntilDone({fence}, 1));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].first, 7);
    EXPECT_EQ(device.uploads[0].second, "abcdefghijklmnop");
    EXPECT_GE(manager.GetPeakBufferSize(), size);
    manager.AsyncResourceUpload(device, 2, 1); // all done: the ring goes
    EXPECT_EQ(manager.GetRingBuffer(), nullptr);
}

TEST_F(AsyncUpload, ThirtyThreeRequestsIssueThirtyTwoReadsAndAZeroSliceUploadsNothing)
{
    WriteFile(64);
    std::vector<AsyncUploadFence> fences;
    // One request more than the 32 reads the first frame starts. The second frame gives finished
    // reads a chance to be uploaded, and with slice 0 none may be. Once frames get a real slice,
    // the remaining request is read as well and all 33 arrive.
    for (int i = 0; i < 33; ++i)
        fences.push_back(Queue(64, i + 1, path));
    manager.AsyncResourceUpload(device, 0, 1);
    EXPECT_EQ(manager.GetReadsStarted(), 32);
    manager.AsyncResourceUpload(device, 0, 1);
    EXPECT_TRUE(device.uploads.empty());
    ASSERT_TRUE(RunUntilDone(fences, 1));
    EXPECT_EQ(device.uploads.size(), 33u);
}

TEST_F(AsyncUpload, FailedReadsAndOversizedRequestsArePrintedAndStillComplete)
{
    {
        std::lock_guard<std::mutex> lock(g_PrintedMutex);
        g_Printed.clear();
    }
    SetConsolePrintHook(&CapturePrint);
    const AsyncUploadFence missing = Queue(64, 1, path + ".missing");
    AsyncUploadRequest* huge = manager.AcquireRequest();
    huge->imageDataSize = 0x7FFFFFFF; // from file data: times the count it passes 32 bits
    // The product is 8589934588 bytes, which would wrap to -4 in 32 bits.
    huge->imageCount = 4;
    huge->flags = uint32_t(kTexDim2D) << 14;
    huge->path = path;
    huge->name = "Huge";
    const AsyncUploadFence hugeFence = manager.QueueRequest(huge);
    // A size that fits 32 bits but is more than the file holds fails before the ring grows to hold it.
    WriteFile(64);
    const AsyncUploadFence pastEnd = Queue(1 << 30, 2, path);
    AsyncUploadRequest* offset = manager.AcquireRequest();
    offset->imageDataSize = 32;
    offset->flags = uint32_t(kTexDim2D) << 14;
    // 48 + 32 = 80 runs past the 64 bytes of the file, although the size alone would fit.
    offset->fileOffset = 48;
    offset->path = path;
    offset->name = "Offset";
    const AsyncUploadFence offsetFence = manager.QueueRequest(offset);
    const bool done = RunUntilDone({missing, hugeFence, pastEnd, offsetFence}, 1);
    // Removed before the assertion, which leaves the test on failure and would otherwise keep the
    // hook installed for later tests.
    SetConsolePrintHook(nullptr);
    ASSERT_TRUE(done);
    EXPECT_TRUE(device.uploads.empty());
    std::vector<std::string> failures;
    std::lock_guard<std::mutex> lock(g_PrintedMutex);
    // Other printed lines are ignored, and the matching ones sorted, so the check does not depend
    // on the order in which the requests fail.
    for (const std::string& line : g_Printed)
        if (line.rfind("async texture load: failed to load ", 0) == 0)
            failures.push_back(line);
    std::sort(failures.begin(), failures.end());
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "async texture load: failed to load Huge from " + path + "\n");
    EXPECT_EQ(failures[1], "async texture load: failed to load Offset from " + path + "\n");
    EXPECT_EQ(failures[2], "async texture load: failed to load Tex1 from " + path + ".missing\n");
    EXPECT_EQ(failures[3], "async texture load: failed to load Tex2 from " + path + "\n");
    // None of the rejected sizes may have grown the ring beyond the 1 MB asked for.
    EXPECT_LE(manager.GetPeakBufferSize(), 1024 * 1024);
}

namespace
{
std::vector<std::string> g_Errors;
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Errors.push_back(message);
}

// Replaces the image by 'Z' bytes, which the test file does not contain, so an upload shows which
// data it used. The result is true only when the file's first byte is already in `data`, so
// converting before the read has finished would not report success.
bool ConvertToZ(AsyncUploadRequest& request)
{
    request.convertedData = static_cast<uint8_t*>(
        AllocateLabelled(size_t(request.mainImage.size), 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    std::memset(request.convertedData, 'Z', size_t(request.mainImage.size));
    return request.data[0] == 'a'; // the file data was read before converting
}
} // namespace

TEST_F(AsyncUpload, ConvertedImagesAreUploadedAndUnuploadableDimensionsFail)
{
    WriteFile(64);
    AsyncUploadTextureOps ops;
    ops.convert = &ConvertToZ;
    SetAsyncUploadTextureOps(ops);
    AsyncUploadRequest* converted = manager.AcquireRequest();
    converted->textureID = 5;
    converted->imageDataSize = 64;
    converted->flags = uint32_t(kTexDim2D) << 14 | 1u << 29;
    converted->mainImage = {4, 32, 4, 2};
    converted->path = path;
    const AsyncUploadFence convertedFence = manager.QueueRequest(converted);
    AsyncUploadRequest* volume = manager.AcquireRequest();
    volume->textureID = 6;
    volume->imageDataSize = 64;
    volume->flags = 3u << 14; // a 3D texture: nothing uploads it
    volume->path = path;
    // This request must complete its fence although it cannot be uploaded; the failure shows as
    // exactly one logged error and no second upload.
    const AsyncUploadFence volumeFence = manager.QueueRequest(volume);

    g_Errors.clear();
    SetLogPreprocessHook(&CaptureLog);
    const bool done = RunUntilDone({convertedFence, volumeFence}, 1);
    SetLogPreprocessHook(nullptr);
    // Empty operations take the converter out again, so later tests run without it.
    SetAsyncUploadTextureOps({});
    ASSERT_TRUE(done);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].first, 5);
    EXPECT_EQ(device.uploads[0].second, std::string(16, 'Z'));
    EXPECT_EQ(std::count(g_Errors.begin(), g_Errors.end(), "AsyncResourceUpload failed."), 1);
}
