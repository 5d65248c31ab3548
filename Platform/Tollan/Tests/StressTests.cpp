// The collector under load and its mends: attached threads allocating value-type arrays that hold
// references, lists and dictionaries while collections run, with nothing referenced ever finalized; value
// types whose metadata misses their references; the GC-handle table when full and after many reuses.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;
using tollan_test::Pair;
using tollan_test::Resource;

std::atomic<int32_t> gStressIds{5000000};

Resource* NewResource(int32_t id)
{
    auto* resource = static_cast<Resource*>(NewObject(Resource::ManagedClass()));
    if (resource != nullptr)
        resource->id = id;
    return resource;
}

/// One round's structures: every resource in them is referenced only from here.
struct Round
{
    Array* pairs = nullptr;
    List<Resource*>* list = nullptr;
    Dictionary<int32_t, Resource*>* map = nullptr;
    int32_t first = 0;
};

constexpr int32_t kPerStructure = 48;

Round BuildRound()
{
    Round round;
    round.first = gStressIds.fetch_add(3 * kPerStructure);
    round.pairs = NewArray(Pair::ManagedClass(), kPerStructure);
    round.list = List<Resource*>::New();
    round.map = Dictionary<int32_t, Resource*>::New();
    if (round.pairs == nullptr || round.list == nullptr || round.map == nullptr)
        return Round{};
    for (int32_t i = 0; i < kPerStructure; ++i)
    {
        static_cast<Pair*>(GetArrayData(round.pairs))[i] = Pair{NewResource(round.first + i), i};
        round.list->Add(NewResource(round.first + kPerStructure + i));
        round.map->Add(i, NewResource(round.first + 2 * kPerStructure + i));
    }
    return round;
}

/// True when every resource of the round is there with its id and none of them was finalized.
bool Intact(Round& round)
{
    if (round.pairs == nullptr || round.list->GetCount() != kPerStructure || round.map->GetCount() != kPerStructure)
        return false;
    for (int32_t i = 0; i < kPerStructure; ++i)
    {
        const Pair& pair = static_cast<Pair*>(GetArrayData(round.pairs))[i];
        Resource* listed = round.list->GetItem(i);
        Resource* mapped = round.map->GetItem(i);
        if (pair.second != i || static_cast<Resource*>(pair.first)->id != round.first + i ||
            listed->id != round.first + kPerStructure + i || mapped->id != round.first + 2 * kPerStructure + i)
            return false;
        for (int32_t id : {round.first + i, listed->id, mapped->id})
            if (tollan_test::WasFinalized(id))
                return false;
    }
    return true;
}

TEST(TollanStress, EightThreadsAllocateWhileCollectionsRunAndNothingReferencedIsFinalized)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 12;
    std::atomic<int> failures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Thread* thread = AttachThread(GetCurrentDomain());
            // The two newest rounds stay referenced (from this stack); older ones become garbage.
            Round kept[2];
            for (int round = 0; round < kRounds; ++round)
            {
                kept[round % 2] = BuildRound();
                if (round % 3 == t % 3)
                    CollectGarbage();
                for (Round& held : kept)
                    if (held.pairs != nullptr && !Intact(held))
                        ++failures;
            }
            ++finished;
            DetachThread(thread);
        });
    // The main thread collects and runs the finalizers of what was dropped meanwhile.
    uint64_t collections = GetCollectionCount();
    while (finished.load() < kThreads)
    {
        CollectGarbage();
        RunPendingFinalizers();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(GetCollectionCount(), collections);
    // Dropped rounds were collected: finalizers ran for some of their resources.
    tollan_test::ClobberStack();
    CollectGarbage();
    RunPendingFinalizers();
    EXPECT_GT(tollan_test::FinalizedCount(), 0u);
}

/// A value struct whose metadata names its number but not its reference.
struct Hidden
{
    Object* reference;
    int32_t tag;
};

Class* HiddenReferenceClass()
{
    static Class* klass = [] {
        Image* image = RegisterImage("HiddenReference.dll");
        Class* hidden = DeclareClass(image, "Tests", "Hidden");
        ClassBuilder(hidden).Parent(GetCoreClasses().valueType).Layout<Hidden>().Field("tag", &Hidden::tag);
        SealImage(image);
        return hidden;
    }();
    return klass;
}

__attribute__((noinline)) void HoldOnlyInHiddenValues(int32_t first, Array** array, Object** box)
{
    *array = NewArray(HiddenReferenceClass(), 4);
    static_cast<Hidden*>(GetArrayData(*array))[2].reference = NewResource(first);
    Hidden value{NewResource(first + 1), 7};
    *box = Box(HiddenReferenceClass(), &value);
}

TEST(TollanStress, ValueTypesThatCanHoldAReferenceAreScannedEvenWhenTheirMetadataMissesIt)
{
    const int32_t first = gStressIds.fetch_add(2);
    Array* array = nullptr;
    Object* box = nullptr;
    HoldOnlyInHiddenValues(first, &array, &box);
    for (int round = 0; round < 3; ++round)
    {
        tollan_test::ClobberStack();
        CollectGarbage();
        RunPendingFinalizers();
    }
    EXPECT_FALSE(tollan_test::WasFinalized(first));
    EXPECT_FALSE(tollan_test::WasFinalized(first + 1));
    EXPECT_EQ(static_cast<Resource*>(static_cast<Hidden*>(GetArrayData(array))[2].reference)->id, first);
    EXPECT_EQ(static_cast<Resource*>(static_cast<Hidden*>(Unbox(box))->reference)->id, first + 1);
}

TEST(TollanGCHandles, AFullTableIsReportedAndAFreedHandleNeverNamesALaterObject)
{
    Object* first = NewObject(Classes().unrelated);
    Object* second = NewObject(Classes().unrelated);
    // A stale handle stays dead however often slots are reused after it.
    const uint32_t stale = NewGCHandle(first);
    FreeGCHandle(stale);
    for (int i = 0; i < 20000; ++i)
    {
        const uint32_t handle = NewGCHandle(second);
        ASSERT_NE(handle, stale) << i;
        ASSERT_EQ(GetGCHandleTarget(stale), nullptr) << i;
        FreeGCHandle(handle);
    }

    // The table grows to its capacity; past it a handle is refused with a logged error.
    std::vector<uint32_t> handles;
    handles.reserve(GetGCHandleCapacity());
    tollan_test::LogCapture log;
    for (uint32_t i = 0; i <= GetGCHandleCapacity(); ++i)
    {
        const uint32_t handle = NewGCHandle(second);
        if (handle == 0)
            break;
        handles.push_back(handle);
    }
    EXPECT_GE(handles.size() + 1, static_cast<size_t>(GetGCHandleCapacity()) - 1);
    EXPECT_LE(handles.size(), static_cast<size_t>(GetGCHandleCapacity()));
    EXPECT_EQ(NewGCHandle(second), 0u);
    EXPECT_TRUE(log.Contains("the handle table is full"));
    EXPECT_EQ(GetGCHandleTarget(handles.back()), second);
    for (uint32_t handle : handles)
        FreeGCHandle(handle);
    EXPECT_NE(NewGCHandle(first), 0u);
}
} // namespace
