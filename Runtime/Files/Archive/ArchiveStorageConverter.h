// ArchiveStorageConverter: takes a bundle archive arriving in pieces and stores it as it comes, either copied
// as it is or converted to another block compression through an ArchiveStorageWriter.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Archive/IArchiveStorageConverterListener.h"
#include "Runtime/Files/FileAccessor.h"
#include "Platform/Shell/Semaphore.h"

class ArchiveStorageReader;
class ArchiveStorageWriter;
class RingBufferMemoryFileData;

/// Feed runs on the downloading thread; the conversion step runs there (unthreaded) or on the converter's
/// own worker, woken for every fed piece. A failure is sticky.
class ArchiveStorageConverter
{
public:
    /// Block size of the received-data stream.
    static constexpr uint64_t kReceiveBlockSize = 65536;
    /// Piece size of plain copies.
    static constexpr size_t kCopyPieceSize = 32768;

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    /// Stops and joins the worker.
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    /// Appends a received piece: 0 accepted, -1 when it could not be stored or the conversion has failed.
    int Feed(const void* bytes, size_t length);
    /// Chooses the destination once the header is known (only once): the archive is converted to `codec`
    /// (0 stores a streamed uncompressed block) when its blocks need it, else copied as it is.
    bool BeginArchiveFile(const char* path, int codec, uint32_t chunkSize);
    /// Stops the worker, converts what is left and closes the destination; `crc` receives the CRC-32 of the
    /// converted data (0 for a plain copy).
    bool Finish(uint32_t& crc);

    /// The directory; empty while unknown.
    const ArchiveNodeList& GetNodes() const;
    /// Total uncompressed size; 0 until known.
    uint64_t GetTotalSize() const { return m_TotalUncompressed.load(std::memory_order_acquire); }
    /// Size of the converted archive: data, header, blocks info and directory.
    uint64_t GetExpectedArchiveSize() const;
    /// Converted share of the uncompressed data; 0 while unknown.
    float GetProgress() const;
    void SetWorkerPriority(int32_t priority);

    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    /// Whether the archive's tables have been parsed.
    bool IsHeaderRead() const { return m_HeaderRead.load(std::memory_order_acquire); }
    /// Processing steps run so far (diagnostics: an idle worker must not keep stepping).
    uint64_t GetStepCount() const { return m_StepCount.load(std::memory_order_acquire); }
    /// The worker has finished its step and waits for the next piece (diagnostics). Read after GetStepCount,
    /// it tells that the worker waits after the step counted.
    bool IsWorkerWaiting() const { return m_WorkerWaiting.load(std::memory_order_acquire); }

private:
    /// 0 all done, 1 more data needed, -1 failure.
    int ProcessStep();
    int ReadHeader(uint64_t received);
    int OpenReader(uint64_t received);
    int CopyReceived(uint64_t received);
    int ConvertReceived(uint64_t received);
    /// Uncompressed bytes whose blocks have arrived whole.
    uint64_t AvailableUncompressed(uint64_t received) const;
    void Fail();
    static void* WorkerEntry(void* self);
    void WorkerLoop();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Received = nullptr;
    std::atomic<uint64_t> m_ReceivedBytes{0};
    /// The size the received data reports to the reader: the archive's declared size once known.
    std::atomic<uint64_t> m_DeclaredSize{0};
    ArchiveStorageReader* m_Reader = nullptr;
    uint64_t m_BytesNeeded = 0;
    std::atomic<uint64_t> m_Converted{0};
    std::atomic<uint64_t> m_TotalUncompressed{0};
    std::atomic<bool> m_HeaderRead{false};
    bool m_DirectoryReported = false;
    FileAccessor m_CopyFile;
    ArchiveStorageWriter* m_Writer = nullptr;
    dynamic_array<uint8_t> m_Transfer{kMemFile};
    uint32_t m_ChunkSize = 0;
    Thread m_Worker;
    Semaphore m_Semaphore;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Failed{false};
    bool m_Threaded;
    bool m_WorkerStarted = false;
    bool m_FileBegun = false;
    std::atomic<uint64_t> m_StepCount{0};
    std::atomic<bool> m_WorkerWaiting{false};

    // Layout of the received archive, from its header.
    ArchiveStorageHeader m_Header;
    uint64_t m_ArchiveSize = 0;
    uint64_t m_DataOffset = 0;
    bool m_Legacy = false;
    /// Plain copy: bytes copied to the destination.
    uint64_t m_Copied = 0;
    /// Serialises the step with BeginArchiveFile and Finish.
    Mutex m_StepMutex;
};
