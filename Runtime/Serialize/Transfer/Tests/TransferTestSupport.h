// Shared helpers of the transfer tests: byte sources and sinks over plain vectors with a chosen block size,
// an independent raw writer (native or big-endian) to cross-check the streamed visitors, and round trips.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/Cache/CacheWriterBase.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace TransferTests
{
/// A read source over a byte vector cut into blocks of `blockSize` bytes.
class VectorSource : public CacheReaderBase
{
public:
    VectorSource(std::vector<uint8_t> bytes, uint64_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize) {}

    void ReadRange(void* destination, uint64_t position, uint64_t size) override
    {
        // An empty vector may return null from data(), and memcpy must not be given null even for
        // zero bytes. The range itself is not checked, so position + size must stay within the
        // vector.
        if (size != 0)
            std::memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override
    {
        // Both ends are clamped to the data, so the last block may be short and a block past the
        // end is empty. With 10 bytes in blocks of 4, block 2 spans 8 to 10, while block 3 starts
        // at min(12, 10) = 10 and has begin == end.
        const uint64_t start = std::min<uint64_t>(uint64_t(blockIndex) * m_BlockSize, m_Bytes.size());
        const uint64_t stop = std::min<uint64_t>(start + m_BlockSize, m_Bytes.size());
        begin = m_Bytes.data() + start;
        end = m_Bytes.data() + stop;
    }
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "test data"; }
    uint64_t GetSize() const override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_BlockSize;
};

/// A write sink of blocks of `blockSize` bytes, gathered into one vector when writing finishes.
class VectorSink : public CacheWriterBase
{
public:
    explicit VectorSink(uint64_t blockSize) : m_BlockSize(blockSize) {}

    // Bytes() cuts its result to the size recorded here; until this call that size is 0 and
    // Bytes() returns an empty vector.
    bool FinishWriting(uint64_t size) override
    {
        m_Size = size;
        return true;
    }
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override
    {
        // Blocks appear on first lock, along with any skipped before them. The 0xCD fill makes
        // bytes that were never written differ from zero padding. Growing the outer vector moves
        // the inner ones without relocating their buffers, so pointers from earlier locks stay
        // valid.
        if (m_Blocks.size() <= size_t(blockIndex))
            m_Blocks.resize(size_t(blockIndex) + 1, std::vector<uint8_t>(m_BlockSize, 0xCD));
        begin = m_Blocks[size_t(blockIndex)].data();
        end = begin + m_BlockSize;
    }
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "test sink"; }
    uint64_t GetSize() const override { return m_Size; }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        for (const std::vector<uint8_t>& block : m_Blocks)
            bytes.insert(bytes.end(), block.begin(), block.end());
        // Whole blocks were gathered, so the unused tail of the last one is dropped: 300 bytes in
        // blocks of 256 gather as 512 and are cut to 300.
        bytes.resize(size_t(m_Size));
        return bytes;
    }

private:
    uint64_t m_BlockSize;
    uint64_t m_Size = 0;
    std::vector<std::vector<uint8_t>> m_Blocks;
};

/// A second, deliberately simple writer of the stored layout, appending to a vector; with kSwap it writes
/// big-endian data. Used to produce byte-swapped input and to cross-check StreamBinaryWriter.
template <bool kSwap> class RawLayoutWriter : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = kSwap;

    explicit RawLayoutWriter(TransferInstructionFlags flags = 0) : TransferBase(flags, kMemTempAlloc) {}

    std::vector<uint8_t> bytes;

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags meta = 0)
    {
        SerializeTraits<T>::Transfer(data, *this, meta);
    }
    template <class T> void TransferBasicData(const T& data)
    {
        // Swapping happens on a copy, so the caller's value keeps its native byte order.
        T value = data;
        if constexpr (std::is_same_v<T, bool>)
        {
            bytes.push_back(value ? 1 : 0);
            return;
        }
        if constexpr (kSwap && sizeof(T) > 1)
            SwapEndianBytes(value);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void Align()
    {
        // Padding is counted from the start of the output, not from the current value: at 5 bytes
        // three zeros are added, at 8 none.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    template <class S> void TransferString(S& data, TransferMetaFlags)
    {
        // Starting from an aligned position, "abc" takes 4 length bytes, 3 characters and 1 zero,
        // 8 in all; an empty string takes just the length.
        TransferBasicData(int32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        Align(); // the character array is an aligned node
    }
    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags)
    {
        TransferBasicData(int32_t(data.size()));
        for (auto it = data.begin(); it != data.end(); ++it)
        {
            // Transfer needs a modifiable lvalue, which a const element or a proxy such as that of
            // std::vector<bool> cannot supply, hence the local copy. No padding follows the last
            // element here.
            typename SerializeTraits<C>::value_type element = *it;
            Transfer(element, "data");
        }
    }
    template <class M> void TransferSTLStyleMap(M& data, TransferMetaFlags)
    {
        TransferBasicData(int32_t(data.size()));
        for (auto& entry : data)
        {
            // Map keys are const in place, so each entry is copied into a pair that can be passed
            // to Transfer.
            typename SerializeTraits<M>::value_type pair(entry.first, entry.second);
            Transfer(pair, "data");
        }
    }
    template <class R> void TransferReference(R& data, TransferMetaFlags) { data.TransferWrite(*this); }
    void TransferTypeless(uint32_t& size, const char*, TransferMetaFlags = 0) { TransferBasicData(int32_t(size)); }
    void TransferTypelessData(uint32_t size, const void* buffer)
    {
        // An empty buffer adds neither data nor padding, and its pointer is not touched. Otherwise
        // the bytes are copied as they are, even with kSwap, because their element width is
        // unknown here.
        if (size == 0)
            return;
        const uint8_t* raw = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), raw, raw + size);
        Align();
    }
    void TransferStreamingInfo(StreamingInfo& info, const char* name)
    {
        Transfer(info, name);
        Align();
    }
};

/// Writes `value` with StreamBinaryWriter into blocks of `blockSize` bytes.
template <class T>
std::vector<uint8_t> WriteStream(T& value, uint64_t blockSize = 256, TransferInstructionFlags flags = 0)
{
    VectorSink sink(blockSize);
    StreamBinaryWriter writer(flags, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(value, "Base");
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed finish is
    // recorded and the gathered bytes are still returned. Finishing must come before Bytes(),
    // which depends on the final size.
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

/// Reads `value` from `bytes` with the reader kind `Reader`; returns the bytes consumed.
template <class Reader, class T>
uint64_t ReadStream(const std::vector<uint8_t>& bytes, T& value, uint64_t blockSize = 256,
                    TransferInstructionFlags flags = 0, bool* failed = nullptr)
{
    // The source holds its own copy of the bytes and is declared before the reader, so it outlives
    // the reader that works on its blocks.
    VectorSource source(bytes, blockSize);
    Reader reader(flags, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    reader.Transfer(value, "Base");
    // The failure state is reported only to callers that pass a pointer; without one, a failed
    // read raises no test failure here.
    if (failed != nullptr)
        *failed = reader.HasFailed();
    return reader.End();
}
} // namespace TransferTests
