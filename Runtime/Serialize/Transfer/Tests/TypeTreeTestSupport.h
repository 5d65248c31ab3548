// Shared helpers of the type-tree and tolerant-reader tests: a hand-written byte layout builder (native or
// big-endian), a block source over a byte vector, and the blob form of a tree written field by field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace TypeTreeTests
{
/// Appends values in little- or big-endian order, exactly as a layout table describes them.
class Bytes
{
public:
    explicit Bytes(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    template <class T> Bytes& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if (m_BigEndian)
            std::reverse(raw, raw + sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& Text(const std::string& text, bool terminate)
    {
        data.insert(data.end(), text.begin(), text.end());
        if (terminate)
            data.push_back(0);
        return *this;
    }
    /// A stored string: 32-bit length, the bytes, then padding to a multiple of 4.
    Bytes& String(const std::string& text)
    {
        Put<int32_t>(int32_t(text.size()));
        Text(text, false);
        return Align();
    }
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }

    std::vector<uint8_t> data;

private:
    bool m_BigEndian;
};

/// A read source over a byte vector cut into blocks.
class ByteSource : public CacheReaderBase
{
public:
    ByteSource(std::vector<uint8_t> bytes, uint64_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize) {}

    void ReadRange(void* destination, uint64_t position, uint64_t size) override
    {
        if (size != 0)
            std::memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override
    {
        const uint64_t start = std::min<uint64_t>(uint64_t(blockIndex) * m_BlockSize, m_Bytes.size());
        begin = m_Bytes.data() + start;
        end = m_Bytes.data() + std::min<uint64_t>(start + m_BlockSize, m_Bytes.size());
    }
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "stored object"; }
    uint64_t GetSize() const override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_BlockSize;
};

/// The blob form of `tree`: node count, string size, the 24-byte nodes, the string buffer.
inline std::vector<uint8_t> WriteBlob(const TypeTree& tree, bool bigEndian)
{
    Bytes out(bigEndian);
    out.Put<uint32_t>(uint32_t(tree.GetNodeCount())).Put<uint32_t>(uint32_t(tree.GetStringBuffer().size()));
    for (const TypeTreeNode& node : tree.GetNodes())
        out.Put(node.m_Version)
            .Put(node.m_Level)
            .Put(node.m_IsArray)
            .Put(node.m_TypeStrOffset)
            .Put(node.m_NameStrOffset)
            .Put(node.m_ByteSize)
            .Put(node.m_Index)
            .Put(node.m_MetaFlag);
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    out.data.insert(out.data.end(), strings.begin(), strings.end());
    return out.data;
}
} // namespace TypeTreeTests
