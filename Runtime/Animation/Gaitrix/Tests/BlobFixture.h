// A small blob used by the blob and value-array tests: a root with a record pointer, an array of records, a
// value array and plain arrays, built into any allocator, with byte helpers over the transfer visitors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace GaitrixBlobTests
{
/// A record whose last field is a bool: aligned after.
struct Leaf
{
    static const char* GetTypeString() { return "Leaf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Weight, "m_Weight");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
    float m_Weight = 0.5f;
    bool m_Mirror = false;
};

struct Root
{
    static const char* GetTypeString() { return "Root"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Values, "m_Values");
        gaitrix::TransferBlobArray(transfer, "m_Leaves", m_LeafCount, m_Leaves);
        transfer.Transfer(m_Defaults, "m_Defaults");
        gaitrix::TransferBlobArray(transfer, "m_IDs", m_IDCount, m_IDs);
    }
    gaitrix::OffsetPtr<gaitrix::ValueArrayConstant> m_Values;
    uint32_t m_LeafCount = 0;
    gaitrix::OffsetPtr<gaitrix::OffsetPtr<Leaf>> m_Leaves;
    gaitrix::OffsetPtr<gaitrix::ValueArray> m_Defaults;
    uint32_t m_IDCount = 0;
    gaitrix::OffsetPtr<uint32_t> m_IDs;
};

/// What an asset holding a blob keeps: the root pointer (outside the blob).
struct Owner
{
    static const char* GetTypeString() { return "Owner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Root, "m_Root"); }
    gaitrix::OffsetPtr<Root> m_Root;
};

template <class T> T* New(gaitrix::memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8)) T();
}

template <class T> T* NewArray(gaitrix::memory::Allocator& allocator, uint32_t& count, gaitrix::OffsetPtr<T>& data,
                              uint32_t wanted)
{
    gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
    EXPECT_TRUE(array.Resize(wanted));
    return array.data();
}

/// Every kind of field filled with values whose bytes differ under a byte swap.
inline Root* BuildRoot(gaitrix::memory::Allocator& allocator)
{
    Root* root = New<Root>(allocator);
    gaitrix::ValueArrayConstant* values = New<gaitrix::ValueArrayConstant>(allocator);
    root->m_Values.Set(values);
    gaitrix::ValueConstant* entries = NewArray(allocator, values->m_Count, values->m_ValueArray, 3);
    entries[0] = {0x11223344u, 5, gaitrix::kFloatType, 0};
    entries[1] = {0x55667788u, 6, gaitrix::kBoolType, 0};
    entries[2] = {0x99AABBCCu, 7, gaitrix::kQuaternionType, 0};

    gaitrix::OffsetPtr<Leaf>* leaves = NewArray(allocator, root->m_LeafCount, root->m_Leaves, 2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        Leaf* leaf = New<Leaf>(allocator);
        leaf->m_Weight = 1.25f + float(i);
        leaf->m_Mirror = i == 1;
        leaves[i].Set(leaf);
    }

    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, allocator);
    root->m_Defaults.Set(defaults);
    defaults->m_FloatValues[0] = -3.5f;
    defaults->m_BoolValues[0] = true;
    defaults->m_QuaternionValues[0] = gaitrix::math::float4{0.25f, -0.5f, 0.75f, 1.0f};

    uint32_t* ids = NewArray(allocator, root->m_IDCount, root->m_IDs, 3);
    ids[0] = 1;
    ids[1] = 0x01020304u;
    ids[2] = 0xFFFFFFFEu;
    return root;
}

inline std::vector<uint8_t> WriteOwner(Owner& owner, gaitrix::memory::Allocator* allocator = nullptr)
{
    TransferTests::VectorSink sink(64);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&writer, allocator);
    writer.InitWrite(sink);
    writer.Transfer(owner, "Base");
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

/// Reads an owner from `bytes` with a streamed reader kind into `allocator`; returns whether the read failed.
template <class Reader> bool ReadOwner(const std::vector<uint8_t>& bytes, Owner& owner, gaitrix::memory::Allocator& allocator)
{
    TransferTests::VectorSource source(bytes, 64);
    Reader reader(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&reader, &allocator);
    reader.InitRead(source, 0, bytes.size());
    reader.Transfer(owner, "Base");
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}

inline void BuildTypeTree(TypeTree& tree)
{
    Owner temporary;
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(temporary, "Base");
}

/// Tolerant read of `bytes` laid out as `tree`; `swap` for big-endian data.
inline bool ReadOwnerTolerant(const TypeTree& tree, const std::vector<uint8_t>& bytes, bool swap, Owner& owner,
                              gaitrix::memory::Allocator& allocator)
{
    TransferTests::VectorSource source(bytes, 64);
    const TransferInstructionFlags flags = swap ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&reader, &allocator);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(owner, "Base");
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}
} // namespace GaitrixBlobTests
