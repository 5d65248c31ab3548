// Animation blobs from hostile bytes: a stored blob size, then a value constant and a value array, read with
// the plain, byte-swapped and tolerant readers (both byte orders) into a chained allocator. Every element the
// read arrays claim is then touched, the constant laid out as a fresh value array and its IDs looked up, so a
// count without storage behind it shows as an out-of-bounds read and an unchecked count as a memory limit hit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
struct FuzzBlobOwner
{
    static const char* GetTypeString() { return "FuzzBlobOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Constant, "m_Constant");
        transfer.Transfer(m_Values, "m_Values");
    }
    gaitrix::OffsetPtr<gaitrix::ValueArrayConstant> m_Constant;
    gaitrix::OffsetPtr<gaitrix::ValueArray> m_Values;
};

template <class T> uint32_t TouchElements(const gaitrix::OffsetPtr<T>& data, uint32_t count)
{
    uint32_t sum = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.Get());
    if (count != 0 && bytes == nullptr)
        __builtin_trap();
    for (uint64_t i = 0; i < uint64_t(count) * sizeof(T); ++i)
        sum += bytes[i];
    return sum;
}

void Walk(const FuzzBlobOwner& owner)
{
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    uint32_t sum = 0;
    if (const gaitrix::ValueArrayConstant* constant = owner.m_Constant.Get())
    {
        sum += TouchElements(constant->m_ValueArray, constant->m_Count);
        if (constant->m_Count != 0)
            sum += uint32_t(gaitrix::FindValueIndex(constant, constant->m_ValueArray[constant->m_Count - 1].m_ID));
        gaitrix::ValueArray* fresh = gaitrix::CreateValueArray(constant, heap);
        gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(constant, heap);
        gaitrix::DestroyValueArrayMask(mask, heap);
        gaitrix::DestroyValueArray(fresh, heap);
    }
    if (const gaitrix::ValueArray* values = owner.m_Values.Get())
    {
        sum += TouchElements(values->m_BoolValues, values->m_BoolCount);
        sum += TouchElements(values->m_IntValues, values->m_IntCount);
        sum += TouchElements(values->m_FloatValues, values->m_FloatCount);
        sum += TouchElements(values->m_PositionValues, values->m_PositionCount);
        sum += TouchElements(values->m_QuaternionValues, values->m_QuaternionCount);
        sum += TouchElements(values->m_ScaleValues, values->m_ScaleCount);
    }
    (void)sum;
}

/// The stored blob size (first word) reserves a block, then the records follow.
template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::BlobAllocatorScope scope(&reader, &chain);
    uint32_t storedSize = 0;
    reader.Transfer(storedSize, "m_Size");
    gaitrix::ReserveBlobBlock(chain, storedSize, reader.GetRemainingBytes());
    FuzzBlobOwner owner;
    reader.Transfer(owner, "Base");
    reader.End();
    Walk(owner);
}

void ReadTolerant(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swap)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    const TransferInstructionFlags flags = swap ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::BlobAllocatorScope scope(&reader, &chain);
    FuzzBlobOwner owner;
    reader.Transfer(owner, "Base");
    reader.End();
    Walk(owner);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    static TypeTree* tree = [] {
        TypeTree* built = new TypeTree();
        FuzzBlobOwner temporary;
        TypeTreeBuilder builder(*built, 0);
        builder.Transfer(temporary, "Base");
        return built;
    }();
    ReadTolerant(bytes, *tree, false);
    ReadTolerant(bytes, *tree, true);
    return 0;
}
