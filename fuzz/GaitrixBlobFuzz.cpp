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
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/RecordReaderFuzz.h"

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
    gaitrix::memory::ChainedAllocator chain(4096);
    FuzzBlobOwner owner;
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) {
        gaitrix::BlobAllocatorScope scope(&reader, &chain);
        uint32_t storedSize = 0;
        reader.Transfer(storedSize, "m_Size");
        gaitrix::ReserveBlobBlock(chain, storedSize, reader.GetRemainingBytes());
        reader.Transfer(owner, "Base");
    });
    Walk(owner);
}

void ReadTolerant(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swap)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    FuzzBlobOwner owner;
    ReadTolerantFuzzRecord(bytes, tree, swap, [&](TolerantBinaryReader& reader) {
        gaitrix::BlobAllocatorScope scope(&reader, &chain);
        reader.Transfer(owner, "Base");
    });
    Walk(owner);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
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
