// ArchiveStorageReader: opens a bundle archive and serves reads of its uncompressed data through a block cache.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"

class IDecompressor;

/// Reference counted (allocate with QUARN_NEW under kMemFile and Release(kMemFile)). Reads may come from
/// several threads while the archive file is open.
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    /// Most block-cache entries (blocks or streamed windows being read at once); a reader that finds all of
    /// them in use waits for one.
    static constexpr size_t kMaxCacheEntries = 8;

    ArchiveStorageReader();
    ~ArchiveStorageReader() override;

    /// 0 on success (the archive file stays open, open count 1); -1 when the archive cannot be parsed (logged);
    /// 1 when the file cannot be read. On failure the file is closed again.
    int Open(const char* path);
    /// Open over an entry already bound to its access handler (an adapter over received bytes, say).
    int Open(const FileEntry& entry);
    /// Counted: the first open opens the archive file for reading.
    bool OpenFile();
    /// Counted: the last close closes the archive file and empties the block cache.
    void CloseFile();

    /// Reads up to `size` uncompressed bytes at `position`; fewer at the end of the data.
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);

    /// The directory; empty while it is not known (a legacy streamed archive before its directory arrived).
    const ArchiveNodeList& GetNodes() const;
    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockList& GetBlocks() const { return m_Blocks; }
    bool IsDirectoryKnown() const { return m_DirectoryKnown.load(std::memory_order_acquire); }
    /// Total uncompressed bytes of all blocks.
    uint64_t GetUncompressedSize() const { return m_UncompressedOffsets.empty() ? 0 : m_UncompressedOffsets.back(); }
    /// Some block has a codec and is streamed.
    bool HasStreamedCompressedBlocks() const;
    /// Entries of the block cache (at most kMaxCacheEntries).
    size_t GetCacheEntryCount();

    /// Text put before every node path when the archive is mounted.
    const LabelledString& GetPrefix() const { return m_Prefix; }
    void SetPrefix(const char* prefix) { m_Prefix = prefix != nullptr ? prefix : ""; }

private:
    struct CacheEntry;

    int ReadTables();
    int ReadCurrentLayout(ArchiveReadStream& stream, uint64_t fileSize, bool webLayout);
    int ReadLegacyStreamed(ArchiveReadStream& stream, uint64_t fileSize, bool compressed);
    int ReadLegacyArchive(ArchiveReadStream& stream, uint64_t fileSize);
    bool BuildOffsets(uint64_t fileSize);
    /// Every node lies inside the uncompressed data.
    bool CheckNodes() const;
    void TryParseStreamedDirectory(uint64_t position, const uint8_t* data, uint64_t size);

    IDecompressor* GetDecompressor(int codec);
    bool RawRead(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);
    bool ReadBlock(size_t block, uint64_t offset, uint64_t length, uint8_t* out, uint64_t& copied);
    CacheEntry* FindCachedWindow(size_t block, uint64_t offset);
    /// Null on failure, and with `cacheFull` set when every entry was in use and none could be added.
    CacheEntry* LoadBlock(size_t block, bool& cacheFull);
    bool DecompressWhole(CacheEntry& entry, size_t block);
    /// A compressed, non-streamed block whose stored bytes differ from its data.
    bool IsDirectBlock(size_t block) const;
    /// Decodes the whole blocks first..last into `out`, reading their stored bytes at once.
    bool ReadBlocksDirect(size_t first, size_t last, uint8_t* out, uint64_t& copied);
    bool DecompressNextWindow(CacheEntry& entry, size_t block);
    void InvalidateEntry(CacheEntry& entry);
    void ReleaseEntry(CacheEntry& entry, bool streamed);
    void FreeCache();
    bool IsStreamedCompressed(size_t block) const;

    ArchiveStorageHeader m_Header;
    ArchiveBlockList m_Blocks{kMemFile};
    ArchiveNodeList m_Nodes;
    dynamic_array<uint64_t> m_UncompressedOffsets{kMemFile};
    dynamic_array<uint64_t> m_StoredOffsets{kMemFile};
    dynamic_array<uint8_t> m_StreamedDirectory{kMemFile};
    std::atomic<bool> m_DirectoryKnown{false};
    FileEntry m_Entry;
    FileAccessor m_File;
    uint64_t m_DataOffset = 0;
    uint64_t m_RawPosition = 0;
    int32_t m_OpenCount = 0;
    Mutex m_FileMutex;
    std::vector<CacheEntry*, stl_allocator<CacheEntry*, kMemFile>> m_Cache;
    Mutex m_CacheMutex;
    uint64_t m_NextStamp = 1;
    IDecompressor* m_Decompressors[5] = {};
    Mutex m_DecompressorMutex;
    bool m_LegacyLzmaHeader = false;
    LabelledString m_Prefix;
};

/// Whether the accessor's file begins with one of the four archive signatures.
bool IsArchiveFile(FileAccessor& accessor);
