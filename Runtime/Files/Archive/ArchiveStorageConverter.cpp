// ArchiveStorageConverter: parsing a received archive as soon as its tables are in, and copying or
// converting its data while the rest arrives.
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Archive/ArchiveReadStream.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

namespace
{
/// Bytes that must have arrived before the signature and header are looked at.
constexpr uint64_t kMinimumHeaderBytes = 12;
/// A header that does not parse from this many bytes is damaged, not incomplete.
constexpr uint64_t kMaxHeaderProbe = 4096;
/// Longest signature; a longer text before the first NUL is no archive.
constexpr size_t kConverterMaxSignatureLength = 16;
/// Largest legacy header accepted.
constexpr uint64_t kMaxLegacyHeaderSize = 1u << 20;
/// Read piece of a conversion when no chunk size was given, and the largest one.
constexpr size_t kDefaultReadPiece = 131072;
constexpr size_t kMaxReadPiece = 4u << 20;

/// The received bytes as a file: its size is the archive's declared size once that is known, so that the
/// reader accepts tables that describe data still on its way.
class ReceivedArchiveFile : public MemoryFile
{
public:
    ReceivedArchiveFile(MemoryFileData* data, const std::atomic<uint64_t>& declaredSize)
        : MemoryFile(kMemFile, data, kFileOpenRead), m_DeclaredSize(declaredSize)
    {
    }
    uint64_t Size() override { return std::max(MemoryFile::Size(), m_DeclaredSize.load(std::memory_order_acquire)); }

private:
    const std::atomic<uint64_t>& m_DeclaredSize;
};

bool IsConvertibleSignature(const LabelledString& s)
{
    return s == kArchiveSignatureFS || s == kArchiveSignatureWeb || s == kArchiveSignatureRaw ||
           s == kArchiveSignatureArchive;
}
} // namespace

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Threaded(threaded)
{
    m_Received = QUARN_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, kReceiveBlockSize);
    m_Worker.SetName("ArchiveStorageConverter");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_Stop.store(true, std::memory_order_release);
    if (m_WorkerStarted)
    {
        m_Semaphore.Signal();
        m_Worker.WaitForExit();
    }
    QuarnDelete(m_Writer, kMemFile);
    m_Writer = nullptr;
    m_CopyFile.Close();
    if (m_Reader != nullptr)
        m_Reader->Release(kMemFile);
    m_Received->Release();
}

int ArchiveStorageConverter::Feed(const void* bytes, size_t length)
{
    if (HasFailed())
        return -1;
    if (length == 0)
        return 0;
    if (bytes == nullptr)
        return -1;
    const uint64_t received = m_ReceivedBytes.load(std::memory_order_relaxed);
    if (m_Received->WriteData(received, length, bytes) != length)
    {
        ErrorString("Unable to store received archive data");
        Fail();
        return -1;
    }
    m_ReceivedBytes.store(received + length, std::memory_order_release);

    if (!m_Threaded)
    {
        if (ProcessStep() < 0)
        {
            Fail();
            return -1;
        }
        return 0;
    }
    if (!m_WorkerStarted)
    {
        if (!m_Worker.Run(&ArchiveStorageConverter::WorkerEntry, this))
        {
            ErrorString("Unable to start the archive conversion thread");
            Fail();
            return -1;
        }
        m_WorkerStarted = true;
    }
    m_Semaphore.Signal();
    return 0;
}

void* ArchiveStorageConverter::WorkerEntry(void* self)
{
    static_cast<ArchiveStorageConverter*>(self)->WorkerLoop();
    return nullptr;
}

void ArchiveStorageConverter::WorkerLoop()
{
    while (!m_Stop.load(std::memory_order_acquire))
    {
        if (ProcessStep() < 0)
        {
            Fail();
            return;
        }
        // Whether more data is needed or all received data is handled, the next step waits for the next
        // piece (or the stop request) instead of spinning.
        if (!m_Stop.load(std::memory_order_acquire))
        {
            m_WorkerWaiting.store(true, std::memory_order_release);
            m_Semaphore.WaitForSignal();
            m_WorkerWaiting.store(false, std::memory_order_release);
        }
    }
}

void ArchiveStorageConverter::Fail()
{
    m_Failed.store(true, std::memory_order_release);
    // The received-data stream is finished: a writer waiting on it goes on.
    m_Received->SetWriterBlocking(false);
}

int ArchiveStorageConverter::ProcessStep()
{
    AutoLock lock(m_StepMutex);
    m_StepCount.fetch_add(1, std::memory_order_acq_rel);
    if (HasFailed())
        return -1;
    const uint64_t received = m_ReceivedBytes.load(std::memory_order_acquire);
    if (!IsHeaderRead())
    {
        if (m_BytesNeeded == 0)
        {
            int result = ReadHeader(received);
            if (result != 0)
                return result;
        }
        int result = OpenReader(received);
        if (result != 0)
            return result;
    }
    if (!m_DirectoryReported && m_Reader->IsDirectoryKnown())
    {
        m_DirectoryReported = true;
        if (m_Listener != nullptr && !m_Listener->OnDirectoryKnown(*this, *m_Reader))
            return -1;
    }
    if (m_CopyFile.IsOpen())
        return CopyReceived(received);
    if (m_Writer != nullptr)
        return ConvertReceived(received);
    ErrorString("No destination was chosen for the received archive");
    return -1;
}

int ArchiveStorageConverter::ReadHeader(uint64_t received)
{
    if (received <= kMinimumHeaderBytes)
        return 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint64_t probe = std::min(received, kMaxHeaderProbe);
    if (!bytes.resize_uninitialized(size_t(probe)) || m_Received->ReadData(0, probe, bytes.data()) != probe)
    {
        ErrorString("Unable to read the received archive header");
        return -1;
    }
    // A header that fails to parse may just be incomplete, unless enough bytes are in to hold any header.
    const int incomplete = received < kMaxHeaderProbe ? 1 : -1;
    ArchiveReadStream stream(bytes.data(), bytes.size());
    if (!stream.ReadString(m_Header.signature, kConverterMaxSignatureLength))
    {
        if (received <= kConverterMaxSignatureLength)
            return 1;
        ErrorString("Received data is not a streamable archive");
        return -1;
    }
    if (!IsConvertibleSignature(m_Header.signature) || m_Header.signature == kArchiveSignatureArchive)
    {
        ErrorString(FormatString("Received data is not a streamable archive: '%s'", m_Header.signature.c_str()));
        return -1;
    }

    bool current = m_Header.signature == kArchiveSignatureFS;
    if (m_Header.signature == kArchiveSignatureWeb)
    {
        const uint64_t afterSignature = stream.Position();
        uint32_t version = 0;
        if (!stream.ReadU32(version))
            return incomplete;
        stream.Seek(afterSignature);
        current = version == kArchiveFormatVersion;
    }
    if (current)
    {
        if (!ReadArchiveHeader(stream, m_Header))
        {
            if (incomplete < 0)
                ErrorString("Unable to read header from the received archive");
            return incomplete;
        }
        if (m_Header.signature == kArchiveSignatureWeb)
            m_Header.flags |= kArchiveWebLayout;
        const uint64_t headerSize = GetArchiveHeaderSize(m_Header);
        const uint64_t infoSize = m_Header.compressedBlocksInfoSize;
        if (m_Header.flags & kArchiveBlocksInfoAtEnd)
        {
            if (m_Header.totalSize == 0 || m_Header.totalSize < headerSize + infoSize)
            {
                ErrorString("The received archive keeps its tables at its end and gives no usable size");
                return -1;
            }
            m_BytesNeeded = m_Header.totalSize;
            m_DataOffset = headerSize;
        }
        else
        {
            m_BytesNeeded = headerSize + infoSize;
            m_DataOffset = m_BytesNeeded;
        }
        m_ArchiveSize = m_Header.totalSize;
        m_Legacy = false;
        return 0;
    }

    // The older streamed containers: the header says its own size.
    uint32_t minimumStreamed = 0, headerSize = 0;
    if (!stream.ReadU32(m_Header.formatVersion) || !stream.ReadString(m_Header.versionString) ||
        !stream.ReadString(m_Header.revisionString) || (m_Header.formatVersion >= 4 && !stream.Skip(20)) ||
        !stream.ReadU32(minimumStreamed) || !stream.ReadU32(headerSize))
        return incomplete;
    if (headerSize < stream.Position() || headerSize > kMaxLegacyHeaderSize)
    {
        ErrorString("Unable to read header from the received archive");
        return -1;
    }
    m_BytesNeeded = headerSize;
    m_DataOffset = headerSize;
    m_Legacy = true;
    return 0;
}

int ArchiveStorageConverter::OpenReader(uint64_t received)
{
    if (received < m_BytesNeeded)
        return 1;
    if (m_Legacy && m_ArchiveSize == 0)
    {
        // The level table in the header tells where the stored data ends.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!bytes.resize_uninitialized(size_t(m_BytesNeeded)) ||
            m_Received->ReadData(0, m_BytesNeeded, bytes.data()) != m_BytesNeeded)
            return -1;
        ArchiveReadStream stream(bytes.data(), bytes.size());
        LabelledString text;
        uint32_t version = 0, skipped = 0, levelsBeforeComplete = 0, levelCount = 0;
        uint32_t compressedEnd = 0, uncompressedEnd = 0, completeSize = 0;
        bool ok = stream.ReadString(text, 16) && stream.ReadU32(version) && stream.ReadString(text) &&
                  stream.ReadString(text) && (version < 4 || stream.Skip(20)) && stream.ReadU32(skipped) &&
                  stream.ReadU32(skipped) && stream.ReadU32(levelsBeforeComplete) && stream.ReadU32(levelCount) &&
                  levelCount != 0 && levelCount <= stream.Remaining() / 8;
        for (uint32_t i = 0; ok && i < levelCount; ++i)
            ok = stream.ReadU32(compressedEnd) && stream.ReadU32(uncompressedEnd);
        if (ok && version >= 2)
            ok = stream.ReadU32(completeSize);
        if (!ok)
        {
            ErrorString("Unable to read header from the received archive");
            return -1;
        }
        m_ArchiveSize = std::max<uint64_t>(completeSize, m_BytesNeeded + compressedEnd);
    }
    m_DeclaredSize.store(m_ArchiveSize, std::memory_order_release);

    ReceivedArchiveFile* file = QUARN_NEW(ReceivedArchiveFile, kMemFile)(m_Received, m_DeclaredSize);
    FileEntry entry = IFileAdapter::CreateEntry(kMemFile, file, true);
    ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    const int result = reader->Open(entry);
    if (result != 0)
    {
        reader->Release(kMemFile);
        // A legacy directory read from data not yet received is tried again with more data.
        if (result > 0 && received < m_ArchiveSize)
            return 1;
        ErrorString("Unable to parse the received archive");
        return -1;
    }
    m_Reader = reader;
    m_TotalUncompressed.store(reader->GetUncompressedSize(), std::memory_order_release);
    m_HeaderRead.store(true, std::memory_order_release);
    if (m_Listener != nullptr && !m_Listener->OnHeaderParsed(*this, *m_Reader))
        return -1;
    return 0;
}

uint64_t ArchiveStorageConverter::AvailableUncompressed(uint64_t received) const
{
    if (m_Legacy)
        return received >= m_ArchiveSize ? m_Reader->GetUncompressedSize() : 0;
    uint64_t stored = m_DataOffset, uncompressed = 0;
    for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
    {
        if (stored + block.compressedSize > received)
            break;
        stored += block.compressedSize;
        uncompressed += block.uncompressedSize;
    }
    return uncompressed;
}

int ArchiveStorageConverter::CopyReceived(uint64_t received)
{
    const uint64_t end = m_ArchiveSize != 0 ? std::min(received, m_ArchiveSize) : received;
    while (m_Copied < end)
    {
        const uint64_t piece = std::min<uint64_t>(kCopyPieceSize, end - m_Copied);
        const uint64_t got = m_Received->ReadData(m_Copied, piece, m_Transfer.data());
        uint64_t written = 0;
        if (got == 0 || !m_CopyFile.Write(got, m_Transfer.data(), written) || written != got)
        {
            ErrorString("Unable to copy the received archive");
            return -1;
        }
        m_Copied += got;
        m_Received->DiscardBefore(m_Copied);
    }
    const uint64_t total = GetTotalSize();
    if (m_ArchiveSize != 0)
        m_Converted.store(uint64_t(double(m_Copied) / double(m_ArchiveSize) * double(total)),
                          std::memory_order_release);
    return m_ArchiveSize != 0 && m_Copied >= m_ArchiveSize ? 0 : 1;
}

int ArchiveStorageConverter::ConvertReceived(uint64_t received)
{
    const uint64_t available = AvailableUncompressed(received);
    const size_t piece = m_Transfer.size();
    uint64_t converted = m_Converted.load(std::memory_order_relaxed);
    while (converted < available)
    {
        uint64_t got = 0;
        if (!m_Reader->Read(converted, std::min<uint64_t>(piece, available - converted), m_Transfer.data(), got))
        {
            ErrorString("Unable to read the received archive while converting it");
            return -1;
        }
        if (got == 0)
            break;
        if (!m_Writer->AddData(m_Transfer.data(), size_t(got)))
            return -1;
        converted += got;
        m_Converted.store(converted, std::memory_order_release);
    }
    if (!m_Legacy)
    {
        // Stored bytes of the blocks before the one being converted are no longer needed.
        uint64_t stored = m_DataOffset, uncompressed = 0;
        for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
        {
            if (uncompressed + block.uncompressedSize > converted)
                break;
            stored += block.compressedSize;
            uncompressed += block.uncompressedSize;
        }
        m_Received->DiscardBefore(stored);
    }
    return converted >= GetTotalSize() ? 0 : 1;
}

bool ArchiveStorageConverter::BeginArchiveFile(const char* path, int codec, uint32_t chunkSize)
{
    AutoLock lock(m_StepMutex);
    if (!IsHeaderRead() || m_Reader == nullptr)
    {
        ErrorString("The archive header must be known before its destination file is chosen");
        return false;
    }
    if (m_FileBegun)
    {
        ErrorString("The destination of the received archive was chosen already");
        return false;
    }
    if (path == nullptr)
        return false;
    m_FileBegun = true;

    bool convert = m_Reader->HasStreamedCompressedBlocks();
    for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
    {
        const int blockCodec = block.flags & kArchiveBlockCodecMask;
        if (codec == kCompressionLz4)
            convert = convert || blockCodec == kCompressionLzma || blockCodec > kCompressionLz4HC;
        else
            convert = convert || blockCodec != codec;
    }

    m_ChunkSize = chunkSize;
    const size_t piece = convert ? (chunkSize != 0 ? std::min<size_t>(chunkSize, kMaxReadPiece) : kDefaultReadPiece)
                                 : kCopyPieceSize;
    if (!m_Transfer.resize_uninitialized(piece))
        return false;

    if (!convert)
    {
        if (!m_CopyFile.Open(path, kFileOpenWrite))
        {
            ErrorString(FormatString("Unable to open archive file for writing: '%s'", path));
            return false;
        }
        return true;
    }
    ArchiveStorageWriter* writer = QUARN_NEW(ArchiveStorageWriter, kMemFile)();
    bool ok = writer->Open(path, false, false);
    if (ok)
        ok = codec == 0 ? writer->BeginStreamedBlock(0, 1) : writer->BeginChunkedBlock(codec, 1, chunkSize);
    if (!ok)
    {
        QuarnDelete(writer, kMemFile);
        return false;
    }
    m_Writer = writer;
    return true;
}

bool ArchiveStorageConverter::Finish(uint32_t& crc)
{
    crc = 0;
    m_Stop.store(true, std::memory_order_release);
    if (m_WorkerStarted)
    {
        m_Semaphore.Signal();
        m_Worker.WaitForExit();
        m_WorkerStarted = false;
    }
    AutoLock lock(m_StepMutex);
    if (ProcessStep() < 0)
    {
        Fail();
        return false;
    }
    if (!IsHeaderRead())
    {
        ErrorString("The received archive ended before its tables were complete");
        Fail();
        return false;
    }
    if (m_CopyFile.IsOpen())
    {
        const bool complete = m_Copied == m_ArchiveSize;
        if (!complete)
            ErrorString("The received archive ended before all of its data arrived");
        if (!m_CopyFile.Close())
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        return complete;
    }
    if (m_Writer == nullptr)
        return false;
    if (!m_Reader->IsDirectoryKnown())
    {
        ErrorString("Unable to finish the archive conversion: its directory is not known");
        Fail();
        return false;
    }
    if (m_Converted.load(std::memory_order_relaxed) != GetTotalSize())
    {
        ErrorString("The received archive ended before all of its data arrived");
        Fail();
        return false;
    }
    for (const ArchiveNode& node : m_Reader->GetNodes())
    {
        if (!m_Writer->AddNode(node.path.c_str(), node.flags, node.offset, node.size))
        {
            Fail();
            return false;
        }
    }
    const bool ok = m_Writer->Finish(crc);
    QuarnDelete(m_Writer, kMemFile);
    m_Writer = nullptr;
    if (!ok)
        Fail();
    return ok;
}

const ArchiveNodeList& ArchiveStorageConverter::GetNodes() const
{
    static const ArchiveNodeList kNone;
    return IsHeaderRead() ? m_Reader->GetNodes() : kNone;
}

uint64_t ArchiveStorageConverter::GetExpectedArchiveSize() const
{
    if (!IsHeaderRead())
        return 0;
    uint64_t directory = 4;
    for (const ArchiveNode& node : m_Reader->GetNodes())
        directory += node.path.size() + 21;
    return GetTotalSize() + GetArchiveHeaderSize(ArchiveStorageHeader()) + 20 + 10 * m_Reader->GetBlocks().size() +
           directory;
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = GetTotalSize();
    if (total == 0)
        return 0.0f;
    return float(double(m_Converted.load(std::memory_order_acquire)) / double(total));
}

void ArchiveStorageConverter::SetWorkerPriority(int32_t priority)
{
    m_Worker.SetPriority(priority);
}
