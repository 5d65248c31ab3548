// BasicStreamReader: the streamed read shared by StreamBinaryReader (native byte order) and
// SwappedStreamBinaryReader (big-endian data, every multi-byte value reversed).
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

/// Reads the fields in stored order through a CachedReader. `Derived` is the concrete visitor the class
/// transfers are instantiated with; `kSwap` reverses every multi-byte value.
template <class Derived, bool kSwap> class BasicStreamReader : public TransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = kSwap;

    BasicStreamReader(TransferInstructionFlags flags, MemoryLabel label) : TransferBase(flags, label) {}
    BasicStreamReader(const BasicStreamReader&) = delete;
    BasicStreamReader& operator=(const BasicStreamReader&) = delete;

    /// Binds the cursor to [position, position + size) of `source`; counts read later are checked against
    /// the end of that range.
    void InitRead(CacheReaderBase& source, uint64_t position, uint64_t size)
    {
        m_ReadEnd = position + size < position ? std::numeric_limits<uint64_t>::max() : position + size;
        m_Cache.InitRead(source, position, size);
    }
    /// Releases the cursor's block and returns the position reached.
    uint64_t End() { return m_Cache.End(); }
    CachedReader& GetCachedReader() { return m_Cache; }
    bool HasFailed() const { return m_Cache.HasFailed(); }

    /// Reads one field; the name and meta flags are not used by this kind.
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
            TransferWithVersionScope(data, Self(), metaFlags);
    }

    /// Once the read has failed every value reads as zero, so nothing after a refused count is taken from
    /// the data.
    template <class T> void TransferBasicData(T& data)
    {
        if (m_Cache.HasFailed()) [[unlikely]]
        {
            data = T();
            return;
        }
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            m_Cache.Read(&byte, 1);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(&data, sizeof(T));
            if constexpr (kSwap && sizeof(T) > 1)
                SwapEndianBytes(data);
        }
    }

    int32_t ReadSInt32()
    {
        int32_t value = 0;
        TransferBasicData(value);
        return value;
    }
    uint32_t ReadUInt32()
    {
        uint32_t value = 0;
        TransferBasicData(value);
        return value;
    }
    int64_t ReadSInt64()
    {
        int64_t value = 0;
        TransferBasicData(value);
        return value;
    }

    /// Copies a run of bytes with the block-wise bulk copy.
    void ReadDirect(void* buffer, uint64_t length)
    {
        if (m_Cache.HasFailed()) [[unlikely]]
        {
            if (length != 0)
                std::memset(buffer, 0, size_t(length));
            return;
        }
        m_Cache.ReadLarge(buffer, length);
    }
    void Align() { m_Cache.Align(); }

    /// The 32-bit length, then the bytes, then padding to a multiple of 4: the string's character array
    /// is an aligned node, so strings inside containers are padded one by one as well.
    template <class String> void TransferString(String& data, TransferMetaFlags)
    {
        const int32_t length = ReadSInt32();
        if (!CheckStoredCount(length, 1, "string length"))
        {
            data.clear();
            return;
        }
        data.resize(size_t(length));
        if (length != 0)
            ReadDirect(data.data(), uint64_t(length));
        Align();
    }

    /// The 32-bit count, then the elements; fixed-size basic elements move as one block.
    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        const int32_t count = ReadSInt32();
        if (!CheckStoredCount(count, SerializeTraits<Element>::kMinStoredSize, "array size") || count == 0)
        {
            data.clear();
            return;
        }
        if constexpr (SerializeContainer::IsSet<Container>::value)
        {
            data.clear();
            for (int32_t i = 0; i < count && !HasFailed(); ++i)
            {
                Element element{};
                Transfer(element, "data");
                data.insert(std::move(element));
            }
        }
        else if constexpr (SerializeTraits<Element>::kIsBasicType && SerializeContainer::IsContiguous<Container>::value)
        {
            // The count was checked against the bytes that remain, so this allocation is bounded by them.
            // Elements already present are overwritten in place rather than cleared first.
            if (!SerializeContainer::Resize(data, size_t(count)))
            {
                FailRead("array allocation");
                return;
            }
            ReadDirect(data.data(), uint64_t(count) * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
                for (Element& element : data)
                    SwapEndianBytes(element);
            if constexpr (std::is_same_v<Element, bool>)
                for (Element& element : data)
                    element = reinterpret_cast<const uint8_t&>(element) != 0;
        }
        else
        {
            // Elements of unknown stored size are appended one at a time, so a count the data cannot back
            // stops growing the container as soon as the reader fails.
            data.clear();
            for (int32_t i = 0; i < count && !HasFailed(); ++i)
            {
                Element element{};
                Transfer(element, "data");
                data.push_back(std::move(element));
            }
        }
    }

    /// The 32-bit count, then (first, second) pairs; a repeated key keeps the first value.
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags)
    {
        using Pair = typename SerializeTraits<Map>::value_type;
        const int32_t count = ReadSInt32();
        data.clear();
        if (!CheckStoredCount(count, SerializeTraits<Pair>::kMinStoredSize, "map size"))
            return;
        for (int32_t i = 0; i < count && !HasFailed(); ++i)
        {
            Pair pair{};
            Transfer(pair, "data");
            data.insert(std::move(pair));
        }
    }

    /// References read themselves (PPtr<T>::TransferRead / TransferSwappedRead).
    template <class Reference> void TransferReference(Reference& data, TransferMetaFlags)
    {
        if constexpr (kSwap)
            data.TransferSwappedRead(Self());
        else
            data.TransferRead(Self());
    }

    /// Reads the size of a typeless run; a size larger than the data that remains reads as 0 and fails.
    void TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        const int32_t stored = ReadSInt32();
        size = CheckStoredCount(stored, 1, "typeless data size") ? uint32_t(stored) : 0;
    }

    /// Copies `size` bytes into `buffer` (skips them when it is null), then aligns; nothing for size 0.
    void TransferTypelessData(uint32_t size, void* buffer)
    {
        if (size == 0)
            return;
        if (buffer != nullptr)
            ReadDirect(buffer, size);
        else
            m_Cache.Skip(size);
        Align();
    }

    /// Offset, size and path, then alignment.
    void TransferStreamingInfo(StreamingInfo& info, const char* name)
    {
        Transfer(info, name);
        Align();
    }

    /// Bytes between the cursor and the end of the readable range.
    uint64_t GetRemainingBytes() const
    {
        const CacheReaderBase* source = m_Cache.GetSource();
        if (source == nullptr)
            return 0;
        const uint64_t end = source->GetSize() < m_ReadEnd ? source->GetSize() : m_ReadEnd;
        const uint64_t position = m_Cache.GetPosition();
        return position < end ? end - position : 0;
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    /// Checks a count read from the data against the bytes that remain; a negative count or one that
    /// cannot fit is logged and fails the read.
    bool CheckStoredCount(int32_t count, uint64_t minElementSize, const char* what)
    {
        if (HasFailed())
            return false;
        if (count < 0 || uint64_t(count) * (minElementSize == 0 ? 1 : minElementSize) > GetRemainingBytes())
        {
            ErrorString(FormatString("Serialized %s %" PRId32 " does not fit in the %" PRIu64
                                     " bytes that remain at position %" PRIu64 ".",
                                     what, count, GetRemainingBytes(), m_Cache.GetPosition()));
            FailRead(nullptr);
            return false;
        }
        return true;
    }

    /// Marks the cursor failed so that later reads return zero bytes.
    void FailRead(const char* what)
    {
        if (what != nullptr)
            ErrorString(FormatString("Serialized read failed: %s.", what));
        m_Cache.CheckBounds(m_Cache.GetPosition(), std::numeric_limits<uint64_t>::max());
    }

    CachedReader m_Cache;
    uint64_t m_ReadEnd = std::numeric_limits<uint64_t>::max();
};
