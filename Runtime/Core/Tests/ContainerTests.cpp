/*
 * Drives the containers through their public calls and checks the state they leave behind: how
 * dynamic_array grows, owns or borrows its memory and fails, how FlatHashMap treats erased keys,
 * and how stl_allocator and the two string types fit standard interfaces. Each test builds its own
 * objects, so no state passes between tests. Within a test the order of steps matters, because
 * each expected capacity or size follows from the calls before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

TEST(DynamicArray, StartsEmptyWithoutAllocatingAndKeepsItsLabel)
{
    dynamic_array<int> array(kMemTexture);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.get_label(), kMemTexture);
    EXPECT_EQ(dynamic_array<int>().get_label(), kMemDynamicArray);
}

TEST(DynamicArray, PushBackDoublesCapacity)
{
    dynamic_array<int> array;
    // Growth starts at 1 from an empty array and then doubles only when full: push 4 still fits in
    // 4, and push 5 moves to 8.
    const size_t expected[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(array.push_back(i * 10));
        EXPECT_EQ(array.capacity(), expected[i]) << "after push " << i + 1;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(array[i], i * 10);
}

TEST(DynamicArray, AppendingToAViewCopiesIntoAnOwnedBufferAndLeavesTheCallersAlone)
{
    int callers[3] = {7, 8, 9};
    dynamic_array<int> array;
    array.assign_view(callers, callers + 3);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.data(), callers);
    EXPECT_EQ(array.capacity(), 3u);

    // A view of three elements counts as full, so this push has to grow. Doubling 3 gives the
    // capacity of 6 checked below, and the growth is what turns the view into an owned buffer.
    ASSERT_TRUE(array.push_back(10));
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(array.data(), callers);
    EXPECT_EQ(array.capacity(), 6u);
    ASSERT_EQ(array.size(), 4u);
    EXPECT_EQ(array[0], 7);
    EXPECT_EQ(array[2], 9);
    EXPECT_EQ(array[3], 10);
    // The caller's buffer is untouched; freeing it here (a stack array) would be caught by the sanitizer.
    EXPECT_EQ(callers[0], 7);
    EXPECT_EQ(callers[2], 9);
}

TEST(DynamicArray, ViewReplacesAnOwnedBufferAndDestructionLeavesTheViewedMemory)
{
    std::vector<double> external = {1.5, 2.5};
    {
        // The inner scope destroys the array while the vector still owns its memory; if the array
        // freed viewed memory, the vector would free it a second time.
        dynamic_array<double> array;
        array.push_back(3.0);
        array.assign_view(external.data(), external.data() + external.size());
        EXPECT_EQ(array.size(), 2u);
        EXPECT_EQ(array[1], 2.5);
    }
    EXPECT_EQ(external[1], 2.5);
}

TEST(DynamicArray, ReserveAssignResizeAndCopy)
{
    dynamic_array<uint16_t> array;
    ASSERT_TRUE(array.reserve(10));
    EXPECT_EQ(array.capacity(), 10u);
    ASSERT_TRUE(array.reserve(3)); // never shrinks
    EXPECT_EQ(array.capacity(), 10u);

    const uint16_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(array.assign(values, values + 12));
    EXPECT_EQ(array.size(), 12u);
    // Assigning grows to exactly the count needed: 12, not the 20 that doubling the reserved 10
    // would give.
    EXPECT_EQ(array.capacity(), 12u);
    EXPECT_EQ(array[11], 12);

    // Assigning a part of itself.
    ASSERT_TRUE(array.assign(array.begin() + 2, array.begin() + 5));
    // The source range lies inside the destination and holds 3, 4, 5. It moves down by two places,
    // so the copy has to cope with overlapping ranges.
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0], 3);
    EXPECT_EQ(array[2], 5);

    ASSERT_TRUE(array.resize_uninitialized(20));
    EXPECT_EQ(array.size(), 20u);
    // 20 elements do not fit in 12, so the capacity doubles to 24. Only the first three elements
    // have known values from here on, which is why the checks read no further than index 2.
    EXPECT_EQ(array.capacity(), 24u);
    EXPECT_EQ(array[1], 4);

    dynamic_array<uint16_t> copy(array);
    EXPECT_NE(copy.data(), array.data());
    EXPECT_EQ(copy.size(), 20u);
    EXPECT_EQ(copy[2], 5);

    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 24u);
}

TEST(DynamicArray, PushingAnOwnElementWhileGrowingCopiesTheRightValue)
{
    dynamic_array<int> array;
    array.push_back(41);
    array.push_back(42); // capacity 2, full
    // The argument refers into the buffer that this push replaces, so its value has to be taken
    // before the old block is given up.
    ASSERT_TRUE(array.push_back(array[0]));
    EXPECT_EQ(array[2], 41);
}

TEST(DynamicArray, ElementsAreAlignedForTheirType)
{
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    dynamic_array<Wide> array;
    ASSERT_NE(array.push_back_uninit(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % 64, 0u);
}

TEST(DynamicArray, ImpossibleReserveFailsAndKeepsTheContents)
{
    dynamic_array<uint64_t> array;
    array.push_back(5);
    // SIZE_MAX / 4 elements of 8 bytes need more bytes than a size_t can express, so the request
    // must be refused before the existing block is touched.
    EXPECT_FALSE(array.reserve(SIZE_MAX / 4));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], 5u);
    EXPECT_EQ(array.capacity(), 1u);
}

namespace
{
// Reserves -1 and -2 as the markers for empty and deleted slots, so neither may be used as a real
// key. The test below stays clear of them with keys from 0 to 198.
FlatHashMap<int32_t, int32_t> MakeMap()
{
    FlatHashMap<int32_t, int32_t> map;
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    return map;
}
} // namespace

TEST(FlatHashMap, EraseThenFindGivesEndAndIterationSkipsDeletedEntries)
{
    FlatHashMap<int32_t, int32_t> map = MakeMap();
    for (int32_t key = 0; key < 100; ++key)
        map[key * 2] = key;
    EXPECT_EQ(map.find(7), map.end());

    // Erases the keys made from 0, 3, ... 99, which is 34 of the 100 and leaves the 66 counted
    // below.
    for (int32_t key = 0; key < 100; key += 3)
        map.erase(key * 2);
    EXPECT_EQ(map.find(0), map.end());
    EXPECT_EQ(map.find(6), map.end());
    ASSERT_NE(map.find(2), map.end());
    EXPECT_EQ(map.find(2)->second, 1);

    size_t visited = 0;
    for (const auto& entry : map)
    {
        // A stored key is twice its value, so it is divisible by 3 exactly when the value is, and
        // those entries were all erased.
        EXPECT_NE(entry.first % 3, 0) << entry.first;
        EXPECT_EQ(entry.second * 2, entry.first);
        ++visited;
    }
    EXPECT_EQ(visited, 66u);
    EXPECT_EQ(map.size(), 66u);

    // A key can come back after its erasure.
    map[6] = 3;
    EXPECT_EQ(map.find(6)->second, 3);
}

TEST(FlatHashMap, EntriesOfAnIntegerAndAPointerAre16Bytes)
{
    // With 8-byte pointers, the 4-byte key is followed by 4 bytes of padding and then the pointer.
    EXPECT_EQ(sizeof(FlatHashMap<int32_t, void*>::value_type), 16u);
}

TEST(STLAllocator, WorksWithStandardContainers)
{
    std::vector<int, stl_allocator<int, kMemSTL>> vector;
    for (int i = 0; i < 1000; ++i)
        vector.push_back(i);
    EXPECT_EQ(vector[999], 999);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vector.data()) % 16, 0u);

    // Node-based containers allocate their own node type rather than int, so this also exercises
    // rebinding the allocator.
    std::set<int, std::less<int>, stl_allocator<int, kMemSTL>> set = {3, 1, 2};
    EXPECT_EQ(*set.begin(), 1);

    std::map<int, int, std::less<int>, stl_allocator<std::pair<const int, int>, kMemSTL>> map;
    map[5] = 6;
    EXPECT_EQ(map.at(5), 6);

    stl_allocator<int, kMemSTL> a;
    stl_allocator<double, kMemSTL> b(a);
    EXPECT_TRUE(a == b);
    // The label and alignment are non-type parameters, which the standard's default rebinding
    // cannot carry over. The member rebind must pass both on, or a container's nodes would lose
    // them.
    static_assert(std::is_same_v<stl_allocator<int, kMemSTL, 32>::rebind<char>::other, stl_allocator<char, kMemSTL, 32>>);
}

TEST(STLAllocator, OversizedRequestThrowsInsteadOfReturningNull)
{
    stl_allocator<uint64_t, kMemSTL> allocator;
    EXPECT_THROW(allocator.allocate(allocator.max_size() + 1), std::bad_alloc);
}

#include "Runtime/Core/Containers/LabelledString.h"

TEST(LabelledString, BehavesAsAStandardString)
{
    LabelledString text("hello", 5);
    text.append(", world");
    text += std::string(100, '!').c_str();
    // 5 characters, plus 7 from ", world", plus 100 exclamation marks.
    EXPECT_EQ(text.size(), 112u);
    EXPECT_EQ(text.find("world"), 7u);
    EXPECT_EQ(text.substr(0, 5), LabelledString("hello"));
    EXPECT_LT(LabelledString("abc").compare("abd"), 0);
    text.reserve(1000);
    EXPECT_GE(text.capacity(), 1000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(text.data()) % 16, 0u);
    EXPECT_EQ(text.max_size(), 2147483631u);

    TempString temp("temporary text that does not fit inline");
    // The source is the string's own 39 characters, which must survive any reallocation made by
    // the append; the result is 78.
    temp.append(temp);
    EXPECT_EQ(temp.size(), 78u);
    EXPECT_EQ(TempString().max_size(), 2147483631u);
}
