// Shared name strings and named objects: common names, counted heap texts, labels, the count limit.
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
