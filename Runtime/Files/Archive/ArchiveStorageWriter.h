// ArchiveStorageWriter: writes a "QuarnFS" bundle archive block by block, then its tables and header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileAccessor.h"

class ICompressor;

/// Data is added into open blocks (chunked: cut into chunk-sized blocks compressed one by one; streamed: one
/// block compressed as a stream); nodes name ranges of the uncompressed data. Not thread-safe.
class ArchiveStorageWriter
{
public:
    /// Most uncompressed bytes one block can describe.
    static constexpr uint64_t kMaxBlockSize = 4294967295u;

    ArchiveStorageWriter();
    /// Ends the compressor stream and closes any file left open (a temporary file stays on disk).
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    /// Starts a new archive at `path`. With `blocksInfoFirst` the data is staged in path + ".tmp" and the
    /// archive is laid out header, blocks info, data; otherwise header, data, blocks info (flag 0x80).
    /// `webForm` writes the "QuarnWeb" signature form.
    bool Open(const char* path, bool blocksInfoFirst, bool webForm);
    /// Closes the open block and opens a chunked one: data is cut into `chunkSize` pieces (1 to
    /// kMaxArchiveDecodedBlockSize bytes).
    bool BeginChunkedBlock(int codec, int level, uint32_t chunkSize);
    /// Closes the open block and opens one compressed as a single stream.
    bool BeginStreamedBlock(int codec, int level);
    bool AddData(const void* bytes, size_t length);
    /// A directory entry over [offset, offset + size) of the uncompressed data; names and ranges are unique.
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    /// Writes the tables and the header and closes the archive; `crc` receives the CRC-32 of all data.
    bool Finish(uint32_t& crc);

    const ArchiveBlockList& GetBlocks() const { return m_Blocks; }
    uint64_t GetUncompressedBytesWritten() const { return m_UncompressedWritten; }
    uint64_t GetStoredBytesWritten() const { return m_StoredWritten; }

private:
    struct OpenBlock
    {
        uint64_t uncompressedSize = 0;
        uint64_t storedSize = 0;
        uint16_t flags = 0;
    };
    using NodeMap = std::map<LabelledString, size_t, std::less<>,
                             stl_allocator<std::pair<const LabelledString, size_t>, kMemFile>>;

    bool BeginBlock(bool streamed, int codec, int level, int64_t chunkSize);
    bool EndBlock(bool final);
    /// Compresses and writes one chunk as its own block.
    bool CompressChunk(const uint8_t* data, size_t size);
    /// Compresses a piece of the open streamed block; `final` ends the block.
    bool CompressStream(const uint8_t* data, size_t size, bool final);
    /// Appends the open block to the block list and starts the next one at zero.
    bool CloseOpenBlock();
    bool WriteStored(const void* data, size_t size);
    void DropCompressor();
    bool ReserveHeader(const char* path);
    bool CopyTemporaryData();

    LabelledString m_Path;
    FileAccessor m_File;
    NodeMap m_NodeMap;
    ArchiveStorageHeader m_Header;
    ArchiveBlockList m_Blocks{kMemFile};
    ArchiveNodeList m_Nodes;
    uint64_t m_StoredWritten = 0;
    uint64_t m_UncompressedWritten = 0;
    uint32_t m_Crc = 0;
    int m_Level = 5;
    int64_t m_ChunkSize = 0;
    ICompressor* m_Compressor = nullptr;
    void* m_StreamContext = nullptr;
    dynamic_array<uint8_t> m_Input{kMemDynamicArray};
    dynamic_array<uint8_t> m_Output{kMemDynamicArray};
    OpenBlock m_Block;
    bool m_BlockOpen = false;
    bool m_UsesTemporaryFile = false;
};
