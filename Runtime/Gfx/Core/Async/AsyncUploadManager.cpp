/*
 * Streams texture data from files to the graphics device, a little each frame. A caller takes a
 * pooled request, fills it and queues it for a fence. AsyncResourceUpload then works in a fixed
 * order: collect finished reads and run their conversions, upload what is ready within the time
 * slice, adjust the ring buffer, start new reads. File data stays in the ring from StartRead until
 * the request is uploaded or fails. Reads are issued and collected around the same circle of slots
 * in the same order, so one unfinished read holds back those behind it.
 */
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"

#include <algorithm>
#include <climits>
#include <thread>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
constexpr int kPooledRequests = 32;
constexpr uint64_t kMiB = 1024 * 1024;

// Optional replacements for the texture work. Without them uploads go straight to the device, a
// pixel size counts as 0 and a conversion counts as failed.
AsyncUploadTextureOps g_UploadTextureOps;
AsyncUploadManager* g_Manager = nullptr;

void CreateManager(void*)
{
    if (g_Manager == nullptr)
        g_Manager = QUARN_NEW(AsyncUploadManager, kMemDefault)();
}
void DestroyManager(void*)
{
    if (g_Manager != nullptr)
        QuarnDelete(g_Manager, kMemDefault);
    g_Manager = nullptr;
}
// The comma expression registers the two functions during static initialisation; the value true
// only gives the variable something to hold.
const bool g_Registered = (RegisterRuntimeStatic(&CreateManager, &DestroyManager, 0, nullptr), true);

int BytesPerPixel(int format)
{
    return g_UploadTextureOps.bytesPerPixel != nullptr ? g_UploadTextureOps.bytesPerPixel(format) : 0;
}

bool Upload2D(GfxDevice& device, const AsyncUploadRequest& request, TextureID texture, const uint8_t* data, int size,
              int width, int height, int format)
{
    if (g_UploadTextureOps.upload2D != nullptr)
        return g_UploadTextureOps.upload2D(device, request, texture, data, size, width, height, format);
    // The device call yields no result here, so this path reports success.
    device.UploadTexture2D(texture, kTexDim2D, data, size, width, height, format, request.MipCount(),
                           request.uploadFlags, request.UsageMode(), request.ColorSpace());
    return true;
}

bool UploadCube(GfxDevice& device, const AsyncUploadRequest& request, const uint8_t* data)
{
    if (g_UploadTextureOps.uploadCube != nullptr)
        return g_UploadTextureOps.uploadCube(device, request, data);
    device.UploadTextureCube(request.textureID, data, request.imageDataSize * request.imageCount,
                             request.faceDataSize, request.width, request.textureFormat, request.MipCount(),
                             request.uploadFlags, request.ColorSpace());
    return true;
}

// Runs on a worker, or directly in ProcessFinishedReads when there are no workers. The outcome is
// left in the request, where Upload reads it after the fence has been synced.
void ConvertJob(void* userData)
{
    AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(userData);
    request->conversionFailed = g_UploadTextureOps.convert == nullptr || !g_UploadTextureOps.convert(*request);
}

void SetParams(GfxDevice& device, const AsyncUploadRequest& request, TextureID texture)
{
    device.SetTextureParams(texture, request.Dimension(), request.FilterMode(), request.WrapMode(),
                            request.AnisoLevel(), request.mipBias, request.HasMipMaps(), request.ColorSpace(), 2);
}
} // namespace

void SetAsyncUploadTextureOps(const AsyncUploadTextureOps& ops)
{
    g_UploadTextureOps = ops;
}

// Null before CreateManager has run and again after DestroyManager.
AsyncUploadManager* GetAsyncUploadManager()
{
    (void)g_Registered;
    return g_Manager;
}

void UploadAsyncForFrame()
{
    // The time slice in milliseconds and the buffer size in megabytes used while there are no
    // quality settings.
    int timeSlice = 2, bufferSize = 4;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        timeSlice = quality->GetCurrent().asyncUploadTimeSlice;
        bufferSize = quality->GetCurrent().asyncUploadBufferSize;
    }
    GetGfxDevice().AsyncResourceUpload(timeSlice, bufferSize);
}

// The ring buffer.

AsyncUploadRingBuffer::AsyncUploadRingBuffer(uint32_t capacity)
    : m_Data(static_cast<uint8_t*>(AllocateLabelled(capacity, 16, kMemGfxDevice, kAllocateOptionNone, "", __LINE__))),
      m_Capacity(m_Data != nullptr ? capacity : 0)
{
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    // A failed allocation leaves the data null and the capacity 0, so there is nothing to free.
    if (m_Data != nullptr)
        FreeLabelled(m_Data, kMemGfxDevice);
}

// Hands out one contiguous block, never one split across the end. On failure nothing changes and
// the caller may try again after a Release.
bool AsyncUploadRingBuffer::Allocate(uint32_t bytes, uint32_t& offset)
{
    const uint32_t r = m_Read.load(std::memory_order_acquire);
    const uint32_t w = m_Write.load(std::memory_order_relaxed);
    uint32_t at = w;
    uint64_t space = 0;
    // After a wrap the free bytes lie between write and read. One is held back so that this branch
    // never moves write onto read: write 24 and read 32 leave 7.
    if (m_Wrapped.load(std::memory_order_acquire) != 0)
        space = w < r ? uint64_t(r - w - 1) : 0;
    else if (w >= r)
    {
        // The tail is too short but the released front is large enough, so the tail is skipped and
        // the end mark notes where the data stops. With capacity 64, write 48, read 32 and 24
        // bytes wanted, the tail has 16, so the block goes to offset 0, the mark is 48 and write
        // becomes 24.
        if (m_Capacity - w < bytes && r >= bytes)
        {
            m_EndMark = w;
            at = 0;
            space = r;
            m_Wrapped.store(1, std::memory_order_release);
        }
        else
            space = m_Capacity - w;
    }
    if (space < bytes)
        return false;
    offset = at;
    m_Write.store(at + bytes, std::memory_order_release);
    return true;
}

// Takes no offset: it only moves the read position on by a count, so space comes free in the order
// it was allocated.
void AsyncUploadRingBuffer::Release(uint32_t bytes)
{
    uint32_t r = m_Read.load(std::memory_order_relaxed) + bytes;
    // Reaching the end mark means the data before the wrap is gone, and reading goes on at the
    // front. With mark 48 and read 32, releasing 16 bytes gives 48, which becomes 0.
    if (m_Wrapped.load(std::memory_order_acquire) != 0 && r >= m_EndMark)
    {
        r = 0;
        m_Wrapped.store(0, std::memory_order_release);
    }
    m_Read.store(r, std::memory_order_release);
}

bool AsyncUploadRingBuffer::IsEmpty() const
{
    // Equal positions are not enough: a block that fills the whole front puts write on read while
    // the ring is full, and only the wrapped flag tells the two apart.
    return m_Wrapped.load(std::memory_order_acquire) == 0 &&
           m_Read.load(std::memory_order_acquire) == m_Write.load(std::memory_order_acquire);
}

// The manager.

int AsyncUploadManager::ReadSlot::State() const
{
    // Gives 0 for a finished read, 1 for a queued one, 2 for any other status, which is handled as
    // a failure, and 3 for an unused slot. Use is tested first because the command keeps its old
    // status after the slot is let go.
    if (!inUse)
        return 3;
    switch (command.GetStatus())
    {
    case kAsyncReadDone:
        return 0;
    case kAsyncReadQueued:
        return 1;
    default:
        return 2;
    }
}

AsyncUploadManager::AsyncUploadManager() : m_Pending(CreateLockFreeQueue())
{
    for (int i = 0; i < kPooledRequests; ++i)
    {
        AsyncUploadRequest* request = new AsyncUploadRequest();
        m_AllRequests.push_back(request);
        m_FreeRequests.push_back(request);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads in flight write into the ring, so they must end before it is deleted below.
    for (ReadSlot& slot : m_Slots)
        if (slot.inUse)
            AsyncReadManager::WaitDone(slot.command);
    for (AsyncUploadRequest* request : m_AllRequests)
    {
        // A conversion job may still be using the request and its converted data.
        if (!request->jobFence.IsEmpty())
            SyncJobFence(request->jobFence);
        if (request->convertedData != nullptr)
            FreeLabelled(request->convertedData, kMemTempJobAlloc);
        delete request;
    }
    // Only the nodes are freed here; the requests they point to belong to `m_AllRequests` and are
    // already gone.
    while (LockFreeQueueNode* node = m_Pending->Dequeue())
        delete node;
    DestroyLockFreeQueue(m_Pending);
    delete m_Ring;
}

// Takes a free request or adds a new one to the pool. Requests are deleted only with the manager,
// so a fence may keep its pointer after the request has been reused.
AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    m_PoolMutex.Lock();
    AsyncUploadRequest* request = nullptr;
    if (!m_FreeRequests.empty())
    {
        request = m_FreeRequests.back();
        m_FreeRequests.pop_back();
    }
    else
    {
        request = new AsyncUploadRequest();
        m_AllRequests.push_back(request);
    }
    m_PoolMutex.Unlock();
    // A request leaves here with a counter other than 0. The lock is no longer needed, as the
    // request now belongs to this caller alone.
    if (request->completionCounter.load() == 0)
        request->completionCounter.store(1);
    return request;
}

void AsyncUploadManager::ReturnRequest(AsyncUploadRequest* request)
{
    const int32_t counter = request->completionCounter.load();
    request->data = nullptr;
    request->ringBytes = 0;
    request->jobStarted = false;
    request->conversionFailed = false;
    request->jobFence = JobFence();
    // The fields are reset before this point, because once the request is in the free list another
    // thread may take it.
    m_PoolMutex.Lock();
    m_FreeRequests.push_back(request);
    m_PoolMutex.Unlock();
    (void)counter;
}

AsyncUploadFence AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    AsyncUploadFence fence;
    if (request == nullptr)
        return fence;
    LockFreeQueueNode* node = new LockFreeQueueNode();
    __atomic_store_n(&node->payload[0], static_cast<void*>(request), __ATOMIC_RELAXED);
    fence.request = request;
    // Read before the request is queued. Afterwards it could complete at any moment, and a fence
    // taken then would hold the next use's value and look pending.
    fence.fenceValue = request->completionCounter.load();
    m_Pending->Enqueue(node);
    m_RequestsQueued.fetch_add(1);
    return fence;
}

// Complete raises the counter, so a fence holding 5 is pending while the counter is 5 and done
// from 6 on, even when the request is already serving someone else.
bool AsyncUploadManager::IsRequestPending(const AsyncUploadRequest* request, int32_t fenceValue) const
{
    return request != nullptr && request->completionCounter.load() == fenceValue;
}

AsyncUploadRequest* AsyncUploadManager::PopPending()
{
    LockFreeQueueNode* node = m_Pending->Dequeue();
    if (node == nullptr)
        return nullptr;
    AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(__atomic_load_n(&node->payload[0], __ATOMIC_RELAXED));
    delete node;
    return request;
}

void AsyncUploadManager::Complete(AsyncUploadRequest* request)
{
    ++m_UploadsCompleted;
    // Raised before the request goes back to the pool, so its next user starts with the new value
    // and old fences stay done.
    request->completionCounter.fetch_add(1);
    ReturnRequest(request);
}

void AsyncUploadManager::FailRequest(AsyncUploadRequest* request)
{
    ConsolePrintf("async texture load: failed to load %s from %s\n", request->name.c_str(), request->path.c_str());
    Complete(request);
}

// Walks the slots from the oldest read onwards and stops at the first that is still queued, still
// converting or unused. Finished requests move to `m_Ready`, failed ones are completed at once.
void AsyncUploadManager::ProcessFinishedReads()
{
    for (int i = 0; i < kReadSlotCount; ++i)
    {
        ReadSlot& slot = m_Slots[m_ReadSlotIndex];
        const int state = slot.State();
        if (state == 0)
        {
            AsyncUploadRequest* request = slot.request;
            if (request->NeedsConversion())
            {
                // The slot is visited again each frame until its conversion is done; the flag
                // keeps the job from being started twice.
                if (!request->jobStarted)
                {
                    request->jobStarted = true;
                    if (GetJobQueue() != nullptr && GetJobWorkerThreadCount() > 0)
                        ScheduleJob(request->jobFence, &ConvertJob, request);
                    else
                        ConvertJob(request);
                }
                if (!IsJobFenceDone(request->jobFence))
                    return;
                SyncJobFence(request->jobFence);
            }
            m_Ready.push_back(request);
        }
        else if (state == 2)
        {
            AsyncUploadRequest* request = slot.request;
            // Must come before FailRequest, which resets `ringBytes` to 0 on the way back to the
            // pool.
            if (m_Ring != nullptr)
                m_Ring->Release(request->ringBytes);
            if (!request->jobFence.IsEmpty())
                SyncJobFence(request->jobFence);
            FailRequest(request);
        }
        else
            return;
        // Frees the slot for ScheduleReads. The file data of a ready request remains in the ring.
        slot.inUse = false;
        slot.request = nullptr;
        m_ReadSlotIndex = (m_ReadSlotIndex + 1) % kReadSlotCount;
    }
}

// Returns false for a failed conversion, a failed upload or a dimension other than 2D and cube.
// The caller completes the request either way.
bool AsyncUploadManager::Upload(GfxDevice& device, AsyncUploadRequest& request)
{
    if (request.NeedsConversion() && (request.conversionFailed || request.convertedData == nullptr))
        return false;
    const TextureDimension dimension = request.Dimension();
    if (dimension == kTexDim2D)
    {
        const bool converted = request.NeedsConversion();
        const uint8_t* main = converted ? request.convertedData : request.data;
        const int mainSize = converted ? request.mainImage.size : request.imageDataSize;
        const int mainWidth = converted ? request.mainImage.width : request.width;
        const int mainHeight = converted ? request.mainImage.height : request.height;
        const int mainFormat = converted ? request.mainImage.format : request.textureFormat;
        bool ok = Upload2D(device, request, request.textureID, main, mainSize, mainWidth, mainHeight, mainFormat);
        SetParams(device, request, request.textureID);
        // A converted request with usage mode 6 has its second image left out.
        if (request.HasSecondImage() && !(converted && request.UsageMode() == 6))
        {
            // The second image directly follows the first: after `mainImage.size` bytes of
            // converted data, or after `imageDataSize` bytes of file data.
            const uint8_t* second = converted ? request.convertedData + request.mainImage.size
                                              : request.data + size_t(request.imageDataSize);
            const int secondSize = converted ? request.secondImage.size : request.imageDataSize;
            const int secondFormat = converted ? request.secondImage.format : request.textureFormat;
            const int secondWidth = converted ? request.secondImage.width : request.width;
            const int secondHeight = converted ? request.secondImage.height : request.height;
            // The call stands before `ok`, so the second image is uploaded even when the first one
            // failed.
            ok = Upload2D(device, request, request.secondTextureID, second, secondSize, secondWidth, secondHeight,
                          secondFormat) &&
                 ok;
            SetParams(device, request, request.secondTextureID);
        }
        return ok;
    }
    if (dimension == kTexDimCube)
    {
        const bool ok = UploadCube(device, request, request.data);
        SetParams(device, request, request.textureID);
        return ok;
    }
    return false;
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    const double start = GetMonotonicSeconds();
    const double budget = double(timeSliceMs) / 1000.0;
    ProcessFinishedReads();
    // The clock is read before each upload, so one upload may run past the slice, and a slice of 0
    // uploads nothing.
    while (GetMonotonicSeconds() - start < budget && !m_Ready.empty())
    {
        AsyncUploadRequest* request = m_Ready.front();
        m_Ready.pop_front();
        if (!request->jobFence.IsEmpty())
            SyncJobFence(request->jobFence);
        const bool ok = Upload(device, *request);
        if (request->convertedData != nullptr)
        {
            FreeLabelled(request->convertedData, kMemTempJobAlloc);
            request->convertedData = nullptr;
        }
        // A failed upload is logged but still completed below; otherwise its fence would stay
        // pending.
        if (!ok)
            ErrorString("AsyncResourceUpload failed.");
        if (!request->name.empty())
            device.SetTextureName(request->textureID, request->name.c_str());
        // Only now, because the upload reads its data from the ring.
        if (m_Ring != nullptr)
            m_Ring->Release(request->ringBytes);
        // Last, since the request may be reused as soon as it is back in the pool.
        Complete(request);
    }
    // Comes before ScheduleReads, which does nothing without a ring.
    ResizeBuffer(bufferSizeMB);
    ScheduleReads();
}

// Drops the ring when all queued work is done, otherwise creates it or lets it grow. It never
// shrinks a ring while there is work.
void AsyncUploadManager::ResizeBuffer(int bufferSizeMB)
{
    int32_t started = m_ReadsStarted;
    // Idle means that the queued, started and completed counts agree and no request is waiting.
    // The exchange resets the queued count only if it still equals the started count: with 3
    // started and completed, a fourth request queued meanwhile makes it 4, and the ring is kept.
    if (started == m_UploadsCompleted && m_Waiting == nullptr &&
        m_RequestsQueued.compare_exchange_strong(started, 0))
    {
        delete m_Ring;
        m_Ring = nullptr;
        m_ReadsStarted = 0;
        m_UploadsCompleted = 0;
        m_LargestPendingRequest = 0;
        m_BufferSize = 0;
        return;
    }
    const uint64_t wanted =
        std::max<uint64_t>(uint64_t(bufferSizeMB < 0 ? 0 : bufferSizeMB) * kMiB, uint64_t(m_LargestPendingRequest));
    // At least 16 bytes and at most what the signed `m_BufferSize` can hold.
    const uint64_t capped = std::min<uint64_t>(std::max<uint64_t>(wanted, 16), uint64_t(INT32_MAX));
    if (m_Ring != nullptr && uint64_t(m_BufferSize) >= capped)
        return;
    // The ring holds the data of reads and uploads in flight: it is replaced only once it is empty.
    if (m_Ring != nullptr && !m_Ring->IsEmpty())
        return;
    // A read that has not been collected yet still points into the ring.
    for (const ReadSlot& slot : m_Slots)
        if (slot.inUse)
            return;
    // Rounds up to a power of two: 5,000,000 bytes give a capacity of 8,388,608.
    uint64_t capacity = 16;
    while (capacity < capped)
        capacity <<= 1;
    delete m_Ring;
    m_Ring = new AsyncUploadRingBuffer(uint32_t(capacity));
    // Holds the size asked for, not the rounded capacity, and is what later calls compare with.
    m_BufferSize = int32_t(capped);
    m_PeakBufferSize = std::max(m_PeakBufferSize, m_BufferSize);
}

// Checks the request, reserves ring space and issues the read. kRequestFailed means the request
// has already been completed and must not be touched again; kNoSpace leaves it with the caller for
// a later try.
AsyncUploadManager::StartResult AsyncUploadManager::StartRead(AsyncUploadRequest* request, ReadSlot& slot)
{
    // Sizes come from file data: they are summed wide, and a request whose bytes pass 32 bits (or are
    // negative) fails as a failed read does.
    int64_t bytes = int64_t(request->imageDataSize) * int64_t(request->imageCount) +
                    BytesPerPixel(request->textureFormat);
    if (request->NeedsConversion())
        bytes += int64_t(request->mainImage.size) + BytesPerPixel(request->mainImage.format) +
                 int64_t(request->secondImage.size) + BytesPerPixel(request->secondImage.format);
    // Rounds up to a multiple of 4, so 2006 becomes 2008, which keeps the blocks in the ring
    // 4-byte aligned.
    bytes = (bytes + 3) & ~int64_t(3);
    const int64_t readBytes = int64_t(request->imageDataSize) * int64_t(request->imageCount);
    if (request->imageDataSize < 0 || request->imageCount < 0 || request->mainImage.size < 0 ||
        request->secondImage.size < 0 || bytes > int64_t(INT32_MAX))
    {
        // Counted as started although no read is issued, because FailRequest counts it as
        // completed and ResizeBuffer needs the two counts to meet.
        ++m_ReadsStarted;
        FailRequest(request);
        return kRequestFailed;
    }
    // The stated size comes from file data too: a read of more bytes than the file holds past the offset
    // fails here, before the ring is grown to hold it.
    const uint64_t fileBytes = GetFileLength(request->path.c_str());
    // The offset is tested first so that the unsigned subtraction cannot wrap. A file of 1000
    // bytes with offset 900 has 100 left, so a read of 200 fails.
    if (request->fileOffset > fileBytes || uint64_t(readBytes) > fileBytes - request->fileOffset)
    {
        ++m_ReadsStarted;
        FailRequest(request);
        return kRequestFailed;
    }
    // Noted for the next ResizeBuffer. With a 4 MiB buffer a request of 5,000,000 bytes gets no
    // space now and waits until the ring has emptied and been replaced by a larger one.
    if (bytes >= m_BufferSize)
        m_LargestPendingRequest = std::max(m_LargestPendingRequest, int32_t(bytes));
    uint32_t offset = 0;
    if (!m_Ring->Allocate(uint32_t(bytes), offset))
        return kNoSpace;
    request->data = m_Ring->GetData() + offset;
    request->ringBytes = uint32_t(bytes);
    slot.request = request;
    slot.inUse = true;
    slot.command.path = LabelledString(request->path.c_str(), request->path.size());
    slot.command.buffer = request->data;
    // Only the file's bytes are read; the reserved block may be larger.
    slot.command.size = uint64_t(readBytes);
    slot.command.offset = request->fileOffset;
    slot.command.kind = kAsyncReadFile;
    ++m_ReadsStarted;
    AsyncReadManager::Request(slot.command);
    return kReadStarted;
}

// Starts reads in queue order until the queue, the slots or the ring space runs out. A request
// that cannot start is kept in `m_Waiting` and goes first next time, so smaller ones do not
// overtake it.
void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    AsyncUploadRequest* request = m_Waiting;
    m_Waiting = nullptr;
    if (request == nullptr)
        request = PopPending();
    while (request != nullptr)
    {
        ReadSlot& slot = m_Slots[m_IssueSlotIndex];
        // The next slot being taken means that the whole circle is in flight.
        if (slot.inUse)
        {
            m_Waiting = request;
            return;
        }
        const StartResult result = StartRead(request, slot);
        if (result == kNoSpace)
        {
            m_Waiting = request;
            return;
        }
        // A failed request leaves its slot unused, so the index stays. Moving on would leave a gap
        // at which ProcessFinishedReads stops.
        if (result == kReadStarted)
            m_IssueSlotIndex = (m_IssueSlotIndex + 1) % kReadSlotCount;
        request = PopPending();
    }
}
