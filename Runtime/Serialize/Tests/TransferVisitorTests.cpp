// Reference remapping, dependency collection, typeless skipping and the tick conversion.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Objects/Registry/IDCollectorFunctor.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TicksToNanoseconds.h"

using namespace TransferTests;

namespace
{
class TransferVisitors : public ObjectTests::ObjectFixture
{
};

/// Records every visit and maps each ID to ID - 1000.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // Kept in call order with repeats, so a test can check the order and the number of visits as
    // well as the IDs.
    std::vector<std::pair<InstanceID, TransferMetaFlags>> visits;
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
    {
        visits.emplace_back(id, metaFlags);
        return id - 1000;
    }
};

struct Holder
{
    static const char* GetTypeString() { return "Holder"; }
    PPtr<Object> target;
    float ignored = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ignored, "ignored");
        // 0x100 is a marker bit of this field alone. It must reach the functor combined with the
        // flags that the enclosing field passes for the whole Holder.
        transfer.Transfer(target, "target", 0x100);
    }
};

// Places references in each container shape the visitor must enter: array, map value, map key,
// set, pair and nested structure. `values` holds no references and must come through untouched.
struct References
{
    static const char* GetTypeString() { return "References"; }
    std::vector<PPtr<Object>> strong;
    std::map<LabelledString, PPtr<Object>> named;
    std::map<PPtr<Object>, int32_t> keyed;
    std::set<PPtr<Object>> unique;
    std::vector<std::pair<int32_t, PPtr<Object>>> pairs;
    Holder holder;
    std::vector<float> values;
    // MakeReferences leaves this unset, which makes it the null reference of the test.
    DirectPtr<Object> direct;
    PPtr<Object> plain;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(strong, "strong", kStrongPPtrMask);
        transfer.Transfer(named, "named");
        transfer.Transfer(keyed, "keyed");
        transfer.Transfer(unique, "unique");
        transfer.Transfer(pairs, "pairs", kStrongPPtrMask);
        transfer.Transfer(holder, "holder", kStrongPPtrMask);
        transfer.Transfer(values, "values");
        transfer.Transfer(direct, "direct");
        transfer.Transfer(plain, "plain");
    }
};

// Each reference gets a different ID, descending in field order, so a visit that is missing,
// doubled or out of order can be located by its number.
References MakeReferences()
{
    References r;
    r.strong = {PPtr<Object>(-2), PPtr<Object>(-4)};
    r.named = {{"a", PPtr<Object>(-6)}, {"b", PPtr<Object>(-8)}};
    r.keyed = {{PPtr<Object>(-10), 1}};
    r.unique = {PPtr<Object>(-12)};
    r.pairs = {{5, PPtr<Object>(-14)}};
    r.holder.target = PPtr<Object>(-16);
    r.values = {1, 2, 3};
    r.plain = PPtr<Object>(-18);
    return r;
}

/// An object whose references the collector follows.
class LinkedObject : public Object
{
public:
    LinkedObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    PPtr<Object> strong;
    PPtr<Object> weak;
    void TransferRemapReferences(ReferenceRemapper& remapper) override
    {
        // Only this field carries the strong mask; `weak` is reported without it, and that
        // difference is what the collector acts on.
        remapper.Transfer(strong, "strong", kStrongPPtrMask);
        remapper.Transfer(weak, "weak");
    }
};

LinkedObject* NewLinkedObject()
{
    // Storage and construction are separate steps, so the same memory label is given to the
    // allocation and to the object's constructor.
    void* memory = AllocateLabelled(sizeof(LinkedObject), 16, kMemBaseObject, 0, "", __LINE__);
    return static_cast<LinkedObject*>(Object::AssignNewInstanceID(new (memory) LinkedObject(kMemBaseObject, kCreateObjectDefault)));
}
} // namespace

TEST_F(TransferVisitors, TheRemapperVisitsEveryReferenceInFieldOrderWithStackedMetaFlags)
{
    // -16 shows the flags of `holder` and `target` combined, and the -18 after it shows that they
    // are dropped again. The {0, 0} entry is the unset `direct`: null references are visited too.
    const std::vector<std::pair<InstanceID, TransferMetaFlags>> expected = {
        {-2, kStrongPPtrMask}, {-4, kStrongPPtrMask}, {-6, 0}, {-8, 0}, {-10, 0}, {-12, 0},
        {-14, kStrongPPtrMask}, {-16, kStrongPPtrMask | 0x100}, {0, 0}, {-18, 0}};
    // The visits must be the same in both runs; `writeBack` decides whether the functor's answers
    // are stored, so -2 becomes -1002 or stays -2.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        References r = MakeReferences();
        RecordingFunctor functor;
        ReferenceRemapper remapper(kIsCloningObject, writeBack);
        remapper.SetGenerateIDFunctor(&functor);
        remapper.Transfer(r, "Base");
        EXPECT_EQ(functor.visits, expected);
        // Nested fields push their flags, so a nonzero value here would mean that some level did
        // not restore them.
        EXPECT_EQ(remapper.GetCurrentMetaFlags(), 0u);

        const InstanceID shift = writeBack ? -1000 : 0;
        EXPECT_EQ(r.strong[0].GetInstanceID(), -2 + shift);
        EXPECT_EQ(r.strong[1].GetInstanceID(), -4 + shift);
        EXPECT_EQ(r.named["b"].GetInstanceID(), -8 + shift);
        // Map keys and set elements are const inside their containers, so remapping them takes
        // more than an assignment in place. These two lines check that the new IDs arrive all the
        // same.
        EXPECT_EQ(r.keyed.begin()->first.GetInstanceID(), -10 + shift);
        EXPECT_EQ(r.unique.begin()->GetInstanceID(), -12 + shift);
        EXPECT_EQ(r.pairs[0].second.GetInstanceID(), -14 + shift);
        EXPECT_EQ(r.pairs[0].first, 5);
        EXPECT_EQ(r.holder.target.GetInstanceID(), -16 + shift);
        EXPECT_EQ(r.plain.GetInstanceID(), -18 + shift);
        EXPECT_EQ(r.values, (std::vector<float>{1, 2, 3}));
    }
}

TEST_F(TransferVisitors, TheCollectorFollowsStrongReferencesOnceThroughACycle)
{
    LinkedObject* a = NewLinkedObject();
    LinkedObject* b = NewLinkedObject();
    LinkedObject* c = NewLinkedObject();
    a->strong = b;
    b->strong = a;                 // cycle through strong references
    a->weak = c;                   // not followed
    c->strong = a;
    b->weak = PPtr<Object>(-9998); // no such object

    std::set<InstanceID> ids;
    CollectReferencedInstanceIDs(a, ids);
    // The starting object is part of its own result. `c` is missing because only a weak reference
    // leads to it.
    EXPECT_EQ(ids, (std::set<InstanceID>{a->GetInstanceID(), b->GetInstanceID()}));

    // The collector answers every ID unchanged, also the ones it does not follow.
    IDCollectorFunctor collector(ids);
    // One ID lacks the strong mask and the other has it but names no object. Both come back
    // unchanged and neither enters `ids`, as the size check below confirms.
    EXPECT_EQ(collector.GenerateInstanceID(c->GetInstanceID(), 0), c->GetInstanceID());
    EXPECT_EQ(collector.GenerateInstanceID(-9998, kStrongPPtrMask), -9998);
    EXPECT_EQ(ids.size(), 2u);

    std::set<InstanceID> fromC;
    CollectReferencedInstanceIDs(c, fromC);
    // Starting at `c` reaches the cycle from outside: c leads to a, a to b, and b back to a.
    EXPECT_EQ(fromC, (std::set<InstanceID>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));
}

TEST_F(TransferVisitors, TypelessDataWithoutABufferIsSkippedAndAligned)
{
    // Size 5 at offset 0, five data bytes from 4 to 8, three bytes of padding, then 42 at offset
    // 12.
    const std::vector<uint8_t> bytes = {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0x2A, 0, 0, 0};
    for (bool withBuffer : {false, true})
    {
        SCOPED_TRACE(withBuffer);
        VectorSource source(bytes, 8);
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, bytes.size());
        uint32_t size = 0;
        reader.TransferTypeless(size, "blob");
        EXPECT_EQ(size, 5u);
        uint8_t buffer[5] = {};
        // With a null target the bytes are passed over, yet the reader must end at the same place
        // as when it copies them.
        reader.TransferTypelessData(size, withBuffer ? buffer : nullptr);
        int32_t after = 0;
        reader.Transfer(after, "after");
        // Without the skipped padding this read would start at offset 9 and give 0x2A000000
        // instead of 42.
        EXPECT_EQ(after, 42);
        EXPECT_EQ(buffer[4], withBuffer ? 5 : 0);
        EXPECT_EQ(reader.End(), bytes.size());
    }
}

TEST(TicksToNanoseconds, ScalesByTheTimebaseWithoutOverflow)
{
    struct Case
    {
        uint64_t ticks;
        uint32_t numerator;
        uint32_t denominator;
        uint64_t expected;
    };
    // {10, 1, 3} gives 3, so the result is rounded down. {3, 125, 3} must give exactly 125;
    // scaling 125 / 3 = 41 first would give 123. ~0ull is divisible by 3, so the fifth case ends
    // exactly at the largest 64-bit value.
    const Case cases[] = {
        {1000, 1, 1, 1000},
        {3, 125, 3, 125},
        {10, 1, 3, 3},
        {~0ull, 2, 2, ~0ull}, // the product would wrap in 64 bits
        {~0ull / 3, 3, 1, (~0ull / 3) * 3},
        {5, 1, 0, 0}, // zero denominator
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksToNanoseconds(c.ticks, c.numerator, c.denominator), c.expected) << c.ticks;
    EXPECT_EQ(TicksToNanoseconds(123456789), 123456789u);
}
