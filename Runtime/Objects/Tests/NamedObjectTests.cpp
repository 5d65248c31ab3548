// Shared name strings and named objects: common names, counted heap texts, labels, the count limit.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeCommonStrings.h"

namespace NamedObjectTests
{
namespace
{
class TestNamedObject : public NamedObject
{
public:
    TestNamedObject(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

MemoryLabel HeaderLabel(const char* text)
{
    uint32_t header;
    std::memcpy(&header, text - 4, 4);
    return MemoryLabel(header >> 16);
}

constexpr MemoryLabel kOwnLabel = kMemBaseObject;

class NamedObjects : public ObjectTests::ObjectFixture
{
protected:
    TestNamedObject* Create()
    {
        void* memory = AllocateLabelled(sizeof(TestNamedObject), 16, kOwnLabel, 0, "", __LINE__);
        return static_cast<TestNamedObject*>(Object::AssignNewInstanceID(new (memory) TestNamedObject(kOwnLabel, kCreateObjectDefault)));
    }
};
} // namespace

TEST_F(NamedObjects, NewObjectHoldsTheSharedEmptyTextAndSetNameAllocatesOnlyOnChange)
{
    TestNamedObject* object = Create();
    EXPECT_EQ(object->GetName(), CommonString::kBufferEnd);
    EXPECT_FALSE(object->GetNameString().IsHeap());

    object->SetName("Player Ship");
    const char* first = object->GetName();
    ASSERT_TRUE(object->GetNameString().IsHeap());
    EXPECT_EQ(HeaderLabel(first), kOwnLabel);
    EXPECT_EQ(object->GetNameString().GetRefCount(), 1u);

    object->SetName("Player Ship");
    EXPECT_EQ(object->GetName(), first);

    object->SetName("Transform");
    EXPECT_TRUE(IsCommonString(object->GetName()));
    EXPECT_EQ(object->GetName(), TypeTreeCommonStrings + 884);
    EXPECT_EQ(Object::ClassNameToClassID("NamedObject"), 130);
}

TEST_F(NamedObjects, CommonNamesNeverAllocate)
{
    for (const char* name : {"Base", "Transform", "GameObject", "int", "m_Name"})
    {
        RefCountedString text;
        text.AssignCString(name, kMemString);
        EXPECT_TRUE(IsCommonString(text.c_str())) << name;
        EXPECT_STREQ(text.c_str(), name);
        EXPECT_EQ(text.GetRefCount(), 0u);
        text.Release();
        EXPECT_EQ(text.c_str(), nullptr);
    }
}

TEST_F(NamedObjects, CopiesShareOneBlockFreedOnceWithTheHeaderLabel)
{
    RefCountedString original;
    original.AssignCString("not a common name", kMemDynamicArray);
    {
        RefCountedString a(original), b, c;
        b = original;
        c.Assign(b);
        EXPECT_EQ(a.c_str(), original.c_str());
        EXPECT_EQ(c.c_str(), original.c_str());
        EXPECT_EQ(original.GetRefCount(), 4u);
        EXPECT_EQ(HeaderLabel(c.c_str()), kMemDynamicArray);
        // Assigning a string its own heap text keeps it alive.
        a.AssignCString(a.c_str(), kMemString);
        EXPECT_STREQ(a.c_str(), "not a common name");
    }
    EXPECT_EQ(original.GetRefCount(), 1u);
    original.Release();
    // The sanitizer reports a double free or a leak if the block was not freed exactly once.
}

TEST_F(NamedObjects, SixteenBitCountDoesNotCarryIntoTheLabel)
{
    RefCountedString original;
    original.AssignCString("shared by very many", kMemDynamicArray);
    // With the original, 65535 holders.
    std::vector<RefCountedString> holders(RefCountedString::kMaxRefCount - 1);
    for (RefCountedString& holder : holders)
        holder.Assign(original);
    EXPECT_EQ(original.GetRefCount(), RefCountedString::kMaxRefCount);
    EXPECT_EQ(HeaderLabel(original.c_str()), kMemDynamicArray);
    EXPECT_EQ(holders.back().c_str(), original.c_str());

    RefCountedString extra(original);
    EXPECT_NE(extra.c_str(), original.c_str());
    EXPECT_STREQ(extra.c_str(), "shared by very many");
    EXPECT_EQ(HeaderLabel(extra.c_str()), kMemDynamicArray);
    EXPECT_EQ(original.GetRefCount(), RefCountedString::kMaxRefCount);
    holders.clear();
    EXPECT_EQ(original.GetRefCount(), 1u);
}

TEST_F(NamedObjects, ShareScopeGivesEqualNamesOfOneLabelOneBlockAndReleasesItsCountsAtTheEnd)
{
    RefCountedString outside;
    outside.AssignCString("Crate", kMemString);
    std::vector<RefCountedString> names(6);
    {
        RefCountedStringShareScope scope;
        EXPECT_EQ(RefCountedStringShareScope::Current(), &scope);
        names[0].AssignCString("Crate", kMemString);
        names[1].AssignCString("Crate", kMemString);
        names[2].AssignCString("Crate", kMemDynamicArray);
        names[3].AssignCString("Crates", kMemString);
        {
            // An inner scope starts empty and hands its outer scope back at its end.
            RefCountedStringShareScope inner;
            names[4].AssignCString("Crate", kMemString);
        }
        EXPECT_EQ(RefCountedStringShareScope::Current(), &scope);
        // Assigning a string the text it already holds keeps it.
        names[1].AssignCString(names[1].c_str(), kMemString);
        names[5].AssignCString("Crate", kMemString);

        // Made before the scope, the outside text is not shared; a label or a character apart is not either.
        EXPECT_NE(names[0].c_str(), outside.c_str());
        EXPECT_EQ(names[1].c_str(), names[0].c_str());
        EXPECT_EQ(names[5].c_str(), names[0].c_str());
        EXPECT_NE(names[2].c_str(), names[0].c_str());
        EXPECT_EQ(HeaderLabel(names[2].c_str()), kMemDynamicArray);
        EXPECT_STREQ(names[3].c_str(), "Crates");
        EXPECT_NE(names[4].c_str(), names[0].c_str());
        // Three holders and the scope's own count.
        EXPECT_EQ(names[0].GetRefCount(), 4u);
    }
    EXPECT_EQ(RefCountedStringShareScope::Current(), nullptr);
    EXPECT_EQ(names[0].GetRefCount(), 3u);
    EXPECT_EQ(names[2].GetRefCount(), 1u);
    EXPECT_EQ(names[4].GetRefCount(), 1u);
    EXPECT_EQ(outside.GetRefCount(), 1u);
    // The sanitizer reports a leak or a double free if a count the scope took was not given back exactly once.
}

TEST_F(NamedObjects, ShareScopeStartsAFreshBlockWhenTheSharedCountIsFull)
{
    RefCountedStringShareScope scope;
    std::vector<RefCountedString> holders(RefCountedString::kMaxRefCount + 1);
    for (RefCountedString& holder : holders)
        holder.AssignCString("Tile", kMemString);
    // The first block fills up with the scope's count and 65534 names; the next name starts a second block,
    // which the scope then shares instead of the first.
    EXPECT_EQ(holders.front().GetRefCount(), RefCountedString::kMaxRefCount - 1);
    EXPECT_EQ(holders[RefCountedString::kMaxRefCount - 2].c_str(), holders.front().c_str());
    EXPECT_NE(holders.back().c_str(), holders.front().c_str());
    EXPECT_EQ(holders.back().c_str(), holders[RefCountedString::kMaxRefCount - 1].c_str());
    EXPECT_EQ(holders.back().GetRefCount(), 3u);
    for (const RefCountedString& holder : holders)
        ASSERT_STREQ(holder.c_str(), "Tile");
}

TEST_F(NamedObjects, ShareScopeComparesNamesOfEveryLengthWithinTheRememberedText)
{
    // Sixteen slots for forty lengths: longer names meet shorter remembered ones in a slot, and the other way
    // round; the sanitizer reports a comparison that reads past a remembered block.
    RefCountedStringShareScope scope;
    std::vector<RefCountedString> names(80);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const size_t length = i < 40 ? i + 1 : 80 - i;
        names[i].AssignCString(std::string(length, static_cast<char>('a' + i % 7)).c_str(), kMemString);
    }
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(std::strlen(names[i].c_str()), i < 40 ? i + 1 : 80 - i);
}

TEST_F(NamedObjects, NameReadFromStreamIsStoredUnderTheStringLabel)
{
    TestNamedObject* source = Create();
    source->SetName("Rusty Anchor");
    const std::vector<uint8_t> bytes = TransferTests::WriteStream(*source);
    const std::vector<uint8_t> expected = {12, 0, 0, 0, 'R', 'u', 's', 't', 'y', ' ', 'A', 'n', 'c', 'h', 'o', 'r'};
    EXPECT_EQ(bytes, expected);

    TestNamedObject* target = Create();
    target->SetName("Rusty Anchor");
    EXPECT_EQ(TransferTests::ReadStream<StreamBinaryReader>(bytes, *target), bytes.size());
    EXPECT_STREQ(target->GetName(), "Rusty Anchor");
    EXPECT_EQ(HeaderLabel(target->GetName()), kMemString);

    // Big-endian length, and padding after an odd-length name.
    const std::vector<uint8_t> swapped = {0, 0, 0, 3, 'a', 'b', 'c', 0};
    EXPECT_EQ(TransferTests::ReadStream<SwappedStreamBinaryReader>(swapped, *target), 8u);
    EXPECT_STREQ(target->GetName(), "abc");
}
} // namespace NamedObjectTests
