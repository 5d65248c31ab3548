// ArchiveStorageReader's block reads: the shared cache of decompressed blocks and streamed windows.
#include "Runtime/Files/Archive/ArchiveStorageCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Compression/IDecompressor.h"

namespace
{
/// Output window and input chunk of a streamed block.
constexpr size_t kStreamWindowSize = 131072;

/// Makes `buffer` hold at least `size` bytes (contents not kept); false when memory is short.
bool EnsureCapacity(uint8_t*& buffer, size_t& capacity, size_t size)
{
    if (capacity >= size)
        return true;
    FreeLabelled(buffer, kMemFile);
    buffer = static_cast<uint8_t*>(AllocateLabelled(std::max<size_t>(size, 16), 16, kMemFile,
                                                    kAllocateOptionMayFail, "", __LINE__));
    capacity = buffer != nullptr ? size : 0;
    return buffer != nullptr;
}
} // namespace

bool ArchiveStorageReader::ReadBlock(size_t block, uint64_t offset, uint64_t length, uint8_t* out, uint64_t& copied)
{
    copied = 0;
    if ((m_Blocks[block].flags & kArchiveBlockCodecMask) == 0)
        return RawRead(m_StoredOffsets[block] + offset, length, out, copied);

    const bool streamed = IsStreamedCompressed(block);
    CacheEntry* entry = nullptr;
    for (;;)
    {
        entry = FindCachedWindow(block, offset);
        bool cacheFull = false;
        if (entry == nullptr)
            entry = LoadBlock(block, cacheFull);
        if (entry != nullptr || !cacheFull)
            break;
        // Every entry is being read by another thread, and each of those holds only that one: wait for it.
        Thread::Sleep(0.001);
    }
    if (entry == nullptr)
        return false;
    while (copied < length)
    {
        const uint64_t at = offset + copied;
        const uint64_t windowEnd = entry->windowStart + entry->windowSize;
        if (at >= entry->windowStart && at < windowEnd)
        {
            uint64_t chunk = std::min(length - copied, windowEnd - at);
            std::memcpy(out + copied, entry->window + (at - entry->windowStart), size_t(chunk));
            copied += chunk;
        }
        else if (streamed && at >= windowEnd)
        {
            if (!DecompressNextWindow(*entry, block))
            {
                InvalidateEntry(*entry);
                return false;
            }
        }
        else
            break;
    }
    ReleaseEntry(*entry, streamed);
    return true;
}

ArchiveStorageReader::CacheEntry* ArchiveStorageReader::FindCachedWindow(size_t block, uint64_t offset)
{
    const bool streamed = IsStreamedCompressed(block);
    m_CacheMutex.Lock();
    for (CacheEntry* entry : m_Cache)
    {
        if (entry->block.load() != int32_t(block))
            continue;
        if (!streamed)
        {
            // Another thread may still be decompressing it: wait outside the mutex.
            entry->users.fetch_add(1);
            m_CacheMutex.Unlock();
            while (entry->busy.load() != 0)
                Thread::Sleep(0.01);
            if (entry->block.load() != int32_t(block))
            {
                entry->users.fetch_sub(1);
                return nullptr;
            }
            AutoLock lock(m_CacheMutex);
            entry->stamp = m_NextStamp++;
            return entry;
        }
        int32_t expected = 0;
        if (entry->busy.compare_exchange_strong(expected, 1))
        {
            if (offset >= entry->windowStart && offset <= entry->windowStart + entry->windowSize)
            {
                entry->users.fetch_add(1);
                entry->stamp = m_NextStamp++;
                m_CacheMutex.Unlock();
                return entry;
            }
            entry->busy.store(0);
        }
    }
    m_CacheMutex.Unlock();
    return nullptr;
}

ArchiveStorageReader::CacheEntry* ArchiveStorageReader::LoadBlock(size_t block, bool& cacheFull)
{
    cacheFull = false;
    const bool streamed = IsStreamedCompressed(block);
    const int codec = m_Blocks[block].flags & kArchiveBlockCodecMask;
    IDecompressor* decompressor = GetDecompressor(codec);
    if (decompressor == nullptr)
        return nullptr;

    CacheEntry* chosen = nullptr;
    {
        AutoLock lock(m_CacheMutex);
        for (CacheEntry* entry : m_Cache)
        {
            int32_t expected = 0;
            if (!entry->busy.compare_exchange_strong(expected, 1))
                continue;
            if (entry->users.load() == 0 && (chosen == nullptr || entry->stamp < chosen->stamp))
            {
                if (chosen != nullptr)
                    chosen->busy.store(0);
                chosen = entry;
            }
            else
                entry->busy.store(0);
        }
        if (chosen == nullptr && m_Cache.size() >= kMaxCacheEntries)
        {
            cacheFull = true;
            return nullptr;
        }
        if (chosen == nullptr)
        {
            chosen = QUARN_NEW(CacheEntry, kMemFile)();
            chosen->busy.store(1);
            m_Cache.push_back(chosen);
        }
        if (chosen->stream != nullptr && (chosen->streamCodec != codec || !streamed))
        {
            if (IDecompressor* previous = GetDecompressor(chosen->streamCodec))
                previous->EndStream(chosen->stream);
            chosen->stream = nullptr;
        }
        chosen->block.store(int32_t(block));
        chosen->windowStart = 0;
        chosen->windowSize = 0;
        chosen->storedConsumed = 0;
        chosen->inputSize = 0;
        chosen->inputUsed = 0;
        chosen->stamp = m_NextStamp++;
        chosen->users.store(1);
        if (streamed)
        {
            chosen->streamCodec = codec;
            // The block's size bounds the decoder's state; a size stored in the stream is not trusted.
            if (!decompressor->BeginStreamOfSize(chosen->stream, m_Blocks[block].uncompressedSize))
            {
                chosen->block.store(-1);
                chosen->users.store(0);
                chosen->busy.store(0);
                return nullptr;
            }
        }
    }

    if (!(streamed ? DecompressNextWindow(*chosen, block) : DecompressWhole(*chosen, block)))
    {
        InvalidateEntry(*chosen);
        return nullptr;
    }
    if (!streamed)
        chosen->busy.store(0);
    return chosen;
}

bool ArchiveStorageReader::IsDirectBlock(size_t block) const
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    return (info.flags & kArchiveBlockCodecMask) != 0 && !IsStreamedCompressed(block) &&
           info.compressedSize != info.uncompressedSize;
}

bool ArchiveStorageReader::ReadBlocksDirect(size_t first, size_t last, uint8_t* out, uint64_t& copied)
{
    // Whole blocks need no cached copy: decode straight into the caller's buffer.
    copied = 0;
    const uint64_t stored = m_StoredOffsets[last + 1] - m_StoredOffsets[first];
    void* input = AllocateLabelled(size_t(std::max<uint64_t>(stored, 16)), 16, kMemTempAlloc, kAllocateOptionMayFail,
                                   "", __LINE__);
    if (input == nullptr)
        return false;
    uint64_t got = 0;
    bool ok = RawRead(m_StoredOffsets[first], stored, input, got) && got == stored;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    for (size_t block = first; ok && block <= last; ++block)
    {
        const ArchiveStorageBlock& info = m_Blocks[block];
        IDecompressor* decompressor = GetDecompressor(info.flags & kArchiveBlockCodecMask);
        size_t inSize = info.compressedSize, outSize = info.uncompressedSize;
        // A block that decodes to another size than its table says is damaged.
        ok = decompressor != nullptr && decompressor->Decompress(in, inSize, out + copied, outSize) &&
             outSize == info.uncompressedSize;
        in += info.compressedSize;
        if (ok)
            copied += outSize;
    }
    FreeLabelled(input, kMemTempAlloc);
    return ok;
}

bool ArchiveStorageReader::DecompressWhole(CacheEntry& entry, size_t block)
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    const size_t size = info.uncompressedSize;
    const size_t stored = info.compressedSize;
    if (!EnsureCapacity(entry.window, entry.windowCapacity, size))
        return false;
    uint64_t got = 0;
    IDecompressor* decompressor = GetDecompressor(info.flags & kArchiveBlockCodecMask);
    if (decompressor == nullptr || stored == size)
    {
        if (!RawRead(m_StoredOffsets[block], size, entry.window, got) || got != size)
            return false;
        entry.windowSize = size;
        return true;
    }
    if (!EnsureCapacity(entry.input, entry.inputCapacity, stored))
        return false;
    if (!RawRead(m_StoredOffsets[block], stored, entry.input, got) || got != stored)
        return false;
    size_t inSize = stored, outSize = size;
    // A block that decodes to another size than its table says is damaged.
    if (!decompressor->Decompress(entry.input, inSize, entry.window, outSize) || outSize != size)
        return false;
    entry.windowSize = size;
    return true;
}

bool ArchiveStorageReader::DecompressNextWindow(CacheEntry& entry, size_t block)
{
    const ArchiveStorageBlock& info = m_Blocks[block];
    IDecompressor* decompressor = GetDecompressor(entry.streamCodec);
    const uint64_t start = entry.windowStart + entry.windowSize;
    if (decompressor == nullptr || start >= info.uncompressedSize)
        return false;
    const size_t length = size_t(std::min<uint64_t>(info.uncompressedSize - start, kStreamWindowSize));
    if (!EnsureCapacity(entry.window, entry.windowCapacity, kStreamWindowSize) ||
        !EnsureCapacity(entry.input, entry.inputCapacity, kStreamWindowSize))
        return false;
    entry.windowStart = start;
    entry.windowSize = 0;
    size_t produced = 0;
    while (produced < length)
    {
        if (entry.inputUsed == entry.inputSize && entry.storedConsumed < info.compressedSize)
        {
            size_t chunk = size_t(std::min<uint64_t>(kStreamWindowSize, info.compressedSize - entry.storedConsumed));
            uint64_t got = 0;
            if (!RawRead(m_StoredOffsets[block] + entry.storedConsumed, chunk, entry.input, got) || got != chunk)
                return false;
            entry.inputSize = chunk;
            entry.inputUsed = 0;
            entry.storedConsumed += chunk;
        }
        size_t inSize = entry.inputSize - entry.inputUsed;
        size_t outSize = length - produced;
        const bool finish = entry.storedConsumed == info.compressedSize && start + length == info.uncompressedSize;
        if (!decompressor->DecompressStream(entry.stream, entry.input + entry.inputUsed, inSize,
                                            entry.window + produced, outSize, finish))
            return false;
        entry.inputUsed += inSize;
        produced += outSize;
        if (inSize == 0 && outSize == 0 &&
            !(entry.inputUsed == entry.inputSize && entry.storedConsumed < info.compressedSize))
            return false; // no progress and no more input: the stream ends early
    }
    entry.windowSize = produced;
    return true;
}

void ArchiveStorageReader::InvalidateEntry(CacheEntry& entry)
{
    AutoLock lock(m_CacheMutex);
    entry.block.store(-1);
    entry.windowSize = 0;
    entry.users.fetch_sub(1);
    entry.busy.store(0);
}

void ArchiveStorageReader::ReleaseEntry(CacheEntry& entry, bool streamed)
{
    AutoLock lock(m_CacheMutex);
    entry.stamp = uint64_t(GetMonotonicSeconds());
    entry.users.fetch_sub(1);
    if (streamed)
        entry.busy.store(0);
}

size_t ArchiveStorageReader::GetCacheEntryCount()
{
    AutoLock lock(m_CacheMutex);
    return m_Cache.size();
}

void ArchiveStorageReader::FreeCache()
{
    AutoLock lock(m_CacheMutex);
    for (CacheEntry* entry : m_Cache)
    {
        if (entry->stream != nullptr)
        {
            if (IDecompressor* decompressor = GetDecompressor(entry->streamCodec))
                decompressor->EndStream(entry->stream);
        }
        FreeLabelled(entry->window, kMemFile);
        FreeLabelled(entry->input, kMemFile);
        QuarnDelete(entry, kMemFile);
    }
    m_Cache.clear();
}
