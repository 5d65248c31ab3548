// StreamBinaryWriter: writes an object's fields in native byte order through a CachedWriter.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Cache/CachedWriter.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class StreamBinaryWriter : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = false;

    StreamBinaryWriter(TransferInstructionFlags flags, MemoryLabel label) : TransferBase(flags, label) {}
    StreamBinaryWriter(const StreamBinaryWriter&) = delete;
    StreamBinaryWriter& operator=(const StreamBinaryWriter&) = delete;

    /// Binds the cursor to block 0 of `sink`.
    void InitWrite(CacheWriterBase& sink) { m_Cache.InitWrite(sink); }
    /// Tells the sink the total size; the sink's answer.
    bool FinishWriting() { return m_Cache.FinishWriting(); }
    CachedWriter& GetCachedWriter() { return m_Cache; }

    /// Writes one field; the name and meta flags are not used by this kind.
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
            TransferWithVersionScope(data, *this, metaFlags);
    }

    template <class T> void TransferBasicData(const T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            const uint8_t byte = data ? 1 : 0;
            m_Cache.Write(&byte, 1);
        }
        else
            m_Cache.Write(&data, sizeof(T));
    }

    void WriteDirect(const void* data, uint64_t length) { m_Cache.WriteLarge(data, length); }
    /// Writes zero bytes up to the next multiple of 4.
    void Align() { m_Cache.Align(); }

    /// The 32-bit length, the bytes, then zero padding to a multiple of 4 (the character array is aligned).
    template <class String> void TransferString(String& data, TransferMetaFlags)
    {
        const int32_t length = CountToWrite(data.size(), "string");
        TransferBasicData(length);
        if (length != 0)
            WriteDirect(data.data(), uint64_t(length));
        Align();
    }

    /// The 32-bit count, then the elements; fixed-size basic elements go as one block.
    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        const int32_t count = CountToWrite(data.size(), "array");
        TransferBasicData(count);
        if constexpr (SerializeTraits<Element>::kIsBasicType && SerializeContainer::IsContiguous<Container>::value &&
                      !std::is_same_v<Element, bool>)
        {
            WriteDirect(data.data(), uint64_t(count) * sizeof(Element));
        }
        else
        {
            int32_t written = 0;
            for (auto it = data.begin(); it != data.end() && written < count; ++it, ++written)
            {
                if constexpr (SerializeContainer::IsSet<Container>::value)
                {
                    Element element = *it; // set elements are const
                    Transfer(element, "data");
                }
                else if constexpr (std::is_same_v<Element, bool>)
                {
                    bool element = *it; // std::vector<bool> hands out proxies
                    Transfer(element, "data");
                }
                else
                    Transfer(*it, "data");
            }
        }
    }

    /// The 32-bit count, then (first, second) pairs.
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags)
    {
        using Pair = typename SerializeTraits<Map>::value_type;
        const int32_t count = CountToWrite(data.size(), "map");
        TransferBasicData(count);
        int32_t written = 0;
        for (auto it = data.begin(); it != data.end() && written < count; ++it, ++written)
        {
            Pair pair(it->first, it->second);
            Transfer(pair, "data");
        }
    }

    /// References write themselves (PPtr<T>::TransferWrite).
    template <class Reference> void TransferReference(Reference& data, TransferMetaFlags) { data.TransferWrite(*this); }

    void TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        const int32_t stored = CountToWrite(size, "typeless data");
        TransferBasicData(stored);
    }
    /// Writes the bytes, then aligns.
    void TransferTypelessData(uint32_t size, const void* buffer)
    {
        size = uint32_t(CountToWrite(size, "typeless data"));
        if (size == 0)
            return;
        WriteDirect(buffer, size);
        Align();
    }

    /// Offset, size and path, then alignment.
    void TransferStreamingInfo(StreamingInfo& info, const char* name)
    {
        Transfer(info, name);
        Align();
    }

private:
    /// Sizes past the 32-bit signed range cannot be stored: logged, and only the representable part is
    /// written so that the stored count always matches the elements that follow.
    static int32_t CountToWrite(size_t size, const char* what)
    {
        if (size > size_t(std::numeric_limits<int32_t>::max()))
        {
            ErrorString("Cannot serialize a container or string of more than 2147483647 elements; it is truncated.");
            return std::numeric_limits<int32_t>::max();
        }
        return int32_t(size);
    }

    CachedWriter m_Cache;
};
