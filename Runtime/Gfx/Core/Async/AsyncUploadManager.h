// Asynchronous texture upload: requests queued by the texture code are read from their files into a ring
// buffer by the asynchronous file reader, optionally converted on a job worker, and uploaded a few at a
// time within a per-frame time budget.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GfxDevice;
class LockFreeQueue;

/// One texture's upload, filled by the texture code.
struct AsyncUploadRequest
{
    /// Layout of a converted image inside `convertedData` (main image first, then the second).
    struct ImageDesc
    {
        int32_t format = 0;
        int32_t size = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    TextureID textureID = 0;
    TextureID secondTextureID = 0;
    int32_t imageDataSize = 0;
    int32_t faceDataSize = 0;
    int32_t imageCount = 1;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t uploadFlags = 0;
    float mipBias = 0.0f;
    int32_t textureFormat = 0;
    uint32_t flags = 0; ///< see the accessors
    uint8_t* data = nullptr;
    uint8_t* convertedData = nullptr; ///< label 2, freed after upload
    ImageDesc mainImage;
    ImageDesc secondImage;
    void* texture = nullptr;
    uint64_t fileOffset = 0;
    std::atomic<int32_t> completionCounter{1};
    uint32_t ringBytes = 0;
    JobFence jobFence;
    bool jobStarted = false;
    bool conversionFailed = false;
    std::string path;
    std::string name;

    int MipCount() const { return int(flags & 0xFF); }
    int AnisoLevel() const { return int(flags >> 8 & 0x3F); }
    TextureDimension Dimension() const { return TextureDimension(flags >> 14 & 0xF); }
    int UsageMode() const { return int(flags >> 18 & 0xF); }
    int FilterMode() const { return int(flags >> 22 & 0x7); }
    int WrapMode() const { return int(flags >> 25 & 0x3); }
    int ColorSpace() const { return int(flags >> 27 & 0x3); }
    bool NeedsConversion() const { return (flags >> 29 & 1) != 0; }
    bool HasSecondImage() const { return (flags >> 30 & 1) != 0; }
    bool HasMipMaps() const { return (flags >> 31 & 1) != 0; }
};

/// The texture code's part of an upload, installed by the texture module; the defaults upload straight
/// through the device, allow no padding pixel and have no converter (a request needing one fails).
struct AsyncUploadTextureOps
{
    /// Bytes of one pixel of `format` (0 for block-compressed formats).
    int (*bytesPerPixel)(int format) = nullptr;
    bool (*upload2D)(GfxDevice& device, const AsyncUploadRequest& request, TextureID texture, const uint8_t* data,
                     int size, int width, int height, int format) = nullptr;
    bool (*uploadCube)(GfxDevice& device, const AsyncUploadRequest& request, const uint8_t* data) = nullptr;
    /// Fills `convertedData` from `data` (on a job worker); false when it could not.
    bool (*convert)(AsyncUploadRequest& request) = nullptr;
};
void SetAsyncUploadTextureOps(const AsyncUploadTextureOps& ops);

/// The byte ring the file data is read into: capacity a power of two, space handed out in order.
class AsyncUploadRingBuffer
{
public:
    explicit AsyncUploadRingBuffer(uint32_t capacity);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    /// The offset of `bytes` free bytes, or false when they do not fit now.
    bool Allocate(uint32_t bytes, uint32_t& offset);
    /// Hands back the oldest `bytes` allocated.
    void Release(uint32_t bytes);
    bool IsEmpty() const;
    uint8_t* GetData() const { return m_Data; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    uint8_t* m_Data;
    uint32_t m_Capacity;
    std::atomic<uint32_t> m_Read{0};
    std::atomic<uint32_t> m_Write{0};
    std::atomic<uint32_t> m_Wrapped{0};
    uint32_t m_EndMark = 0;
};

class AsyncUploadManager
{
public:
    static constexpr int kReadSlotCount = 32;

    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    /// A request from the pool (or new), its completion counter at least 1.
    AsyncUploadRequest* AcquireRequest();
    /// Queues the request (any thread); the fence tells when it is done.
    AsyncUploadFence QueueRequest(AsyncUploadRequest* request);
    /// One frame's work: finished reads, uploads within the time slice, the ring size, new reads.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB);
    bool IsRequestPending(const AsyncUploadRequest* request, int32_t fenceValue) const;

    int32_t GetReadsStarted() const { return m_ReadsStarted; }
    int32_t GetUploadsCompleted() const { return m_UploadsCompleted; }
    int32_t GetBufferSize() const { return m_BufferSize; }
    int32_t GetPeakBufferSize() const { return m_PeakBufferSize; }
    const AsyncUploadRingBuffer* GetRingBuffer() const { return m_Ring; }

private:
    struct ReadSlot
    {
        AsyncReadCommand command;
        AsyncUploadRequest* request = nullptr;
        bool inUse = false;
        int State() const;
    };
    enum StartResult
    {
        kReadStarted,
        kNoSpace,
        kRequestFailed,
    };

    void ProcessFinishedReads();
    void ScheduleReads();
    StartResult StartRead(AsyncUploadRequest* request, ReadSlot& slot);
    void ResizeBuffer(int bufferSizeMB);
    bool Upload(GfxDevice& device, AsyncUploadRequest& request);
    /// Counts the request done, raises its counter and returns it to the pool.
    void Complete(AsyncUploadRequest* request);
    void FailRequest(AsyncUploadRequest* request);
    AsyncUploadRequest* PopPending();
    void ReturnRequest(AsyncUploadRequest* request);

    int32_t m_ReadsStarted = 0;
    int32_t m_UploadsCompleted = 0;
    std::atomic<int32_t> m_RequestsQueued{0};
    int32_t m_BufferSize = 0;
    int32_t m_LargestPendingRequest = 0;
    int32_t m_ReadSlotIndex = 0;
    int32_t m_IssueSlotIndex = 0;
    int32_t m_PeakBufferSize = 0;
    LockFreeQueue* m_Pending;
    std::deque<AsyncUploadRequest*> m_Ready;
    AsyncUploadRequest* m_Waiting = nullptr;
    ReadSlot m_Slots[kReadSlotCount];
    AsyncUploadRingBuffer* m_Ring = nullptr;
    Mutex m_PoolMutex;
    std::vector<AsyncUploadRequest*> m_FreeRequests;
    std::vector<AsyncUploadRequest*> m_AllRequests;
};

/// The process-wide manager (a runtime static); null before the statics are created and after shutdown.
AsyncUploadManager* GetAsyncUploadManager();
/// The device's upload with the current quality level's time slice and buffer size.
void UploadAsyncForFrame();
