/*
 * Exercises the garbage collector: what it frees, what keeps an object alive, when finalizers run
 * and how GC handles behave. Objects carry an id and their finalizers are looked up by that id
 * later, so a test can observe an object's end without holding a pointer that would keep it alive.
 * The usual path is to allocate in a helper, overwrite the stack, collect, and then run the queued
 * finalizers on the main thread. Stale words may hold a few objects back, so counts of dead
 * objects are lower bounds, while objects that are still held must show no finalizer at all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/RootMemory.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/StrongHandle.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;

/// Ids handed to Resource objects: every test uses its own range.
std::atomic<int32_t> gNextId{1000};

/// Allocates `count` unreferenced resources and returns their first id.
__attribute__((noinline)) int32_t AllocateGarbage(int32_t count)
{
    // fetch_add returns the old value, so the caller owns first up to first + count - 1: starting
    // from 1000, a request for 200 reserves 1000 to 1199. The helper is not inlined, so its
    // pointers stay in a frame that is gone on return and can be overwritten.
    const int32_t first = gNextId.fetch_add(count);
    for (int32_t i = 0; i < count; ++i)
        static_cast<tollan_test::Resource*>(NewObject(Classes().resource))->id = first + i;
    return first;
}

/// A resource held only by a GC handle.
__attribute__((noinline)) uint32_t HeldResource(int32_t id)
{
    auto* resource = static_cast<tollan_test::Resource*>(NewObject(Classes().resource));
    resource->id = id;
    // Only the handle's number leaves this frame, so nothing the caller keeps looks like a pointer
    // to the resource.
    return NewGCHandle(resource);
}

/// A resource whose finalizer raises.
__attribute__((noinline)) void AllocateFailingResource()
{
    // The id -1 lies outside the ranges handed out by gNextId, so this object never adds to a
    // range count.
    static_cast<tollan_test::Resource*>(NewObject(Classes().resource))->id = -1;
}

size_t FinalizedInRange(int32_t first, int32_t count)
{
    size_t found = 0;
    for (int32_t id = first; id < first + count; ++id)
        found += tollan_test::WasFinalized(id) ? 1 : 0;
    return found;
}

// The order matters: stale pointers must be overwritten before the collection scans the stack, and
// the finalizers can run only after the collection has queued them.
void CollectAndDrain()
{
    tollan_test::ClobberStack();
    CollectGarbage();
    RunPendingFinalizers();
}

TEST(TollanCollector, FullCollectionFreesUnreachableObjectsAndQueuesTheirFinalizers)
{
    const uint64_t collections = GetCollectionCount();
    const int32_t first = AllocateGarbage(200);
    tollan_test::ClobberStack();
    CollectGarbage();
    EXPECT_GT(GetCollectionCount(), collections);
    // Finalizers only queue: none has run until the main thread drains them.
    EXPECT_EQ(FinalizedInRange(first, 200), 0u);
    EXPECT_TRUE(HasPendingFinalizers());
    const int32_t ran = RunPendingFinalizers();
    // A lower bound, since the queue may also hold finalizers of objects left over from earlier
    // tests.
    EXPECT_GE(ran, 150);
    // A conservative collector may keep a few that a stale word still points at, but not most of them.
    EXPECT_GE(FinalizedInRange(first, 200), 150u);
    EXPECT_FALSE(HasPendingFinalizers());
    EXPECT_GT(GetManagedHeapSize(), 0u);
    // The allocated bytes count every object, collected or not, and no collection lowers them.
    const uint64_t allocated = GetManagedBytesAllocated();
    AllocateGarbage(100);
    const uint64_t after = GetManagedBytesAllocated();
    EXPECT_GE(after - allocated, 100 * sizeof(tollan_test::Resource));
    CollectGarbage();
    EXPECT_GE(GetManagedBytesAllocated(), after);
    RunPendingFinalizers();

    // Finalizers write to this record under the mutex, so it is locked for reading too. Each
    // thread id noted so far must be the main thread's.
    std::lock_guard<std::mutex> lock(tollan_test::Finalized().mutex);
    for (std::thread::id thread : tollan_test::Finalized().threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(TollanCollector, ShutdownFinalizesWhatNoOneReachesAnyMore)
{
    // Garbage no collection has seen yet: the shutdown's own collection finalizes it (before, the finalizers
    // of such objects never ran, and the native records they release leaked).
    CollectAndDrain();
    const int32_t first = AllocateGarbage(200);
    tollan_test::ClobberStack();
    EXPECT_EQ(FinalizedInRange(first, 200), 0u);
    // No RunPendingFinalizers call follows: the shutdown has to run the finalizers itself before
    // it returns.
    ShutdownRuntime();
    EXPECT_GE(FinalizedInRange(first, 200), 150u);
    // The runtime is started again because the tests that follow need a domain and go on using
    // Classes().
    ASSERT_NE(InitRuntime("Tollan Test Domain"), nullptr);
}

TEST(TollanCollector, FinalizersAreNotRunOffTheMainThread)
{
    const int32_t first = AllocateGarbage(100);
    tollan_test::ClobberStack();
    CollectGarbage();
    ASSERT_TRUE(HasPendingFinalizers());
    tollan_test::LogCapture log;
    // Starting from -1 tells a refused call, which returns 0, from one that was never made.
    int32_t ranElsewhere = -1;
    std::thread worker([&] {
        // A thread has to be attached before it uses the runtime and is detached before it ends.
        Thread* thread = AttachThread(GetCurrentDomain());
        ranElsewhere = RunPendingFinalizers();
        DetachThread(thread);
    });
    worker.join();
    EXPECT_EQ(ranElsewhere, 0);
    EXPECT_TRUE(log.Contains("only on the main thread"));
    // The refused call must leave the queue untouched, so that the main thread can still drain it
    // on the next line.
    EXPECT_EQ(FinalizedInRange(first, 100), 0u);
    EXPECT_GT(RunPendingFinalizers(), 0);
}

TEST(TollanCollector, HandlesKeepObjectsAliveUntilFreed)
{
    const int32_t first = gNextId.fetch_add(20);
    uint32_t handles[20];
    for (int32_t i = 0; i < 20; ++i)
        handles[i] = HeldResource(first + i);
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_EQ(FinalizedInRange(first, 20), 0u);
    for (int32_t i = 0; i < 20; ++i)
    {
        // The target is fetched again through the handle, which also shows that three collections
        // left the object's contents intact. This pointer may linger on the stack, one reason why
        // only 15 of the 20 are required to be finalized below.
        auto* resource = static_cast<tollan_test::Resource*>(GetGCHandleTarget(handles[i]));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->id, first + i);
        FreeGCHandle(handles[i]);
    }
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_GE(FinalizedInRange(first, 20), 15u);
}

/// Resources held by strong handles in a C++ container, which the collector does not scan.
__attribute__((noinline)) std::vector<StrongHandle> HeldResources(int32_t first, int32_t count)
{
    std::vector<StrongHandle> held;
    for (int32_t i = 0; i < count; ++i)
    {
        // The handle takes hold of the object as it is built inside the vector; the id is then set
        // through the handle, so no separate pointer is kept.
        held.emplace_back(NewObject(Classes().resource));
        held.back().As<tollan_test::Resource>()->id = first + i;
    }
    return held;
}

__attribute__((noinline)) void StoreResources(Object** slots, int32_t first, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        slots[i] = NewObject(Classes().resource);
        static_cast<tollan_test::Resource*>(slots[i])->id = first + i;
    }
}

TEST(TollanCollector, StrongHandlesAndRootMemoryKeepObjectsAliveUntilReleased)
{
    const uint32_t handlesBefore = GetGCHandleCount();
    const int32_t first = gNextId.fetch_add(40);
    std::vector<StrongHandle> held = HeldResources(first, 20);
    // Root memory is scanned by the collector, so plain pointers stored in it keep their objects
    // alive without handles. That is why 40 objects raise the handle count by only 20.
    auto** slots = static_cast<Object**>(AllocateRootMemory(sizeof(Object*) * 20));
    ASSERT_NE(slots, nullptr);
    StoreResources(slots, first + 20, 20);
    EXPECT_EQ(GetGCHandleCount(), handlesBefore + 20);
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_EQ(FinalizedInRange(first, 40), 0u);

    // Moving and resetting keep one handle per held object.
    StrongHandle moved = std::move(held[0]);
    EXPECT_TRUE(held[0].IsEmpty());
    EXPECT_EQ(held[0].Get(), nullptr);
    EXPECT_EQ(moved.As<tollan_test::Resource>()->id, first);
    // held[1] lets go of its own object and takes a second handle to the one in moved. held[0] is
    // empty, so the count is 18 untouched handles plus moved and held[1], again 20.
    held[1].Reset(moved.Get());
    EXPECT_EQ(held[1].Get(), moved.Get());
    EXPECT_EQ(GetGCHandleCount(), handlesBefore + 20);

    // Clearing the vector releases 19 handles, as held[0] has none, and resetting moved releases
    // the last.
    held.clear();
    moved.Reset();
    FreeRootMemory(slots);
    EXPECT_EQ(GetGCHandleCount(), handlesBefore);
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_GE(FinalizedInRange(first, 40), 30u);
}

TEST(TollanCollector, StaticsKeepTheirObjectsAlive)
{
    auto* statics = static_cast<tollan_test::Node::StaticFields*>(GetClassStaticData(Classes().node));
    const int32_t first = gNextId.fetch_add(2);
    auto* held = static_cast<tollan_test::Resource*>(NewObject(Classes().resource));
    held->id = first;
    auto* pinnedHeld = static_cast<tollan_test::Resource*>(NewObject(Classes().resource));
    pinnedHeld->id = first + 1;
    auto* node = static_cast<tollan_test::Node*>(NewObject(Classes().node));
    node->payload = held;
    // The first resource is reached in two steps, from the static root to the node and on to its
    // payload; the second lies directly in a static value-type field.
    statics->root = node;
    statics->pinned.first = pinnedHeld;
    // The locals are cleared so that the statics, and not the stack, are what keeps the objects
    // alive.
    held = nullptr;
    pinnedHeld = nullptr;
    node = nullptr;
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_FALSE(tollan_test::WasFinalized(first));
    EXPECT_FALSE(tollan_test::WasFinalized(first + 1));
    ASSERT_NE(statics->root, nullptr);
    EXPECT_EQ(static_cast<tollan_test::Resource*>(statics->root->payload)->id, first);
    // Statics outlive the test, so without this both resources would stay reachable in the tests
    // that follow.
    statics->root = nullptr;
    statics->pinned.first = nullptr;
}

/// Resources referenced only from a boxed value and from an inline value-type array element.
__attribute__((noinline)) void HoldInValues(int32_t first, Object** box, Array** array)
{
    auto* inBox = static_cast<tollan_test::Resource*>(NewObject(Classes().resource));
    inBox->id = first;
    auto* inArray = static_cast<tollan_test::Resource*>(NewObject(Classes().resource));
    inArray->id = first + 1;
    tollan_test::Pair pair{inBox, 1};
    *box = Box(Classes().pair, &pair);
    *array = NewArray(Classes().pair, 8);
    // Element 7 is the last of 8, so the collector must scan the whole array and look inside each
    // inline value to find the reference.
    static_cast<tollan_test::Pair*>(GetArrayElementAddress(*array, 7))->first = inArray;
}

TEST(TollanCollector, BoxedValuesAndValueArraysKeepTheirReferencesAlive)
{
    const int32_t first = gNextId.fetch_add(2);
    // These locals keep the box and the array reachable from the stack; the resources themselves
    // can be found only through the contents.
    Object* box = nullptr;
    Array* array = nullptr;
    HoldInValues(first, &box, &array);
    for (int round = 0; round < 3; ++round)
        CollectAndDrain();
    EXPECT_FALSE(tollan_test::WasFinalized(first));
    EXPECT_FALSE(tollan_test::WasFinalized(first + 1));
    EXPECT_EQ(static_cast<tollan_test::Resource*>(static_cast<tollan_test::Pair*>(Unbox(box))->first)->id, first);
    auto* element = static_cast<tollan_test::Pair*>(GetArrayElementAddress(array, 7));
    EXPECT_EQ(static_cast<tollan_test::Resource*>(element->first)->id, first + 1);
}

TEST(TollanCollector, AnExceptionInAFinalizerIsReportedAndTheOthersStillRun)
{
    tollan_test::LogCapture log;
    // The rest depends on this policy, under which the exception is logged and the queue carries
    // on.
    ASSERT_EQ(GetUnhandledExceptionPolicy(), 0);
    AllocateFailingResource();
    const int32_t first = AllocateGarbage(50);
    for (int round = 0; round < 2; ++round)
        CollectAndDrain();
    EXPECT_TRUE(tollan_test::WasFinalized(-1));
    EXPECT_TRUE(log.Contains("unhandled exception System.InvalidOperationException in the finalizer "
                             "Tests.Resource:Finalize (): finalizer failed"));
    EXPECT_GE(FinalizedInRange(first, 50), 40u);
}

TEST(TollanGCHandles, NewTargetFreeAndStaleHandles)
{
    // Both pointers stay in use to the end of the handle checks, because a freed handle no longer
    // protects its target.
    Object* first = NewObject(Classes().unrelated);
    Object* second = NewObject(Classes().unrelated);
    const uint32_t before = GetGCHandleCount();
    uint32_t a = NewGCHandle(first);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(GetGCHandleTarget(a), first);
    EXPECT_EQ(GetGCHandleCount(), before + 1);
    FreeGCHandle(a);
    EXPECT_EQ(GetGCHandleTarget(a), nullptr);
    EXPECT_EQ(GetGCHandleCount(), before);

    // The freed slot is reused, but the old handle stays dead and cannot free the new one.
    uint32_t b = NewGCHandle(second);
    EXPECT_NE(b, a);
    EXPECT_EQ(GetGCHandleTarget(a), nullptr);
    {
        // The capture has its own block, so its "not live" message cannot satisfy the same check
        // made with a fresh capture further down.
        tollan_test::LogCapture log;
        FreeGCHandle(a);
        EXPECT_TRUE(log.Contains("not live"));
    }
    EXPECT_EQ(GetGCHandleTarget(b), second);
    FreeGCHandle(b);

    // 0 stands for no handle: null yields it, its target is null, and freeing it is allowed.
    EXPECT_EQ(NewGCHandle(nullptr), 0u);
    EXPECT_EQ(GetGCHandleTarget(0), nullptr);
    FreeGCHandle(0);
    tollan_test::LogCapture log;
    EXPECT_EQ(GetGCHandleTarget(0xFFFFFFFFu), nullptr);
    FreeGCHandle(0x00FFFFFEu);
    EXPECT_TRUE(log.Contains("not live"));
}

TEST(TollanGCHandles, ManyThreadsMakeAndFreeHandlesAtOnce)
{
    // All threads together make and free 4 * 20 * 256 = 20480 handles, and the count must return
    // to this value.
    const uint32_t before = GetGCHandleCount();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures] {
            Thread* thread = AttachThread(GetCurrentDomain());
            uint32_t handles[256];
            for (int round = 0; round < 20; ++round)
            {
                for (uint32_t& handle : handles)
                    handle = NewGCHandle(NewObject(Classes().counter));
                // Rounds 0, 5, 10 and 15 collect while this thread's 256 objects are held by
                // handles and the other threads may be allocating.
                if (round % 5 == 0)
                    CollectGarbage();
                for (uint32_t handle : handles)
                {
                    Object* target = GetGCHandleTarget(handle);
                    // Checking the class as well as null also catches a handle that leads to
                    // memory reused for another kind of object. The count is atomic because the
                    // workers share it.
                    if (target == nullptr || GetObjectClass(target) != Classes().counter)
                        ++failures;
                    FreeGCHandle(handle);
                }
            }
            DetachThread(thread);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(GetGCHandleCount(), before);
}
} // namespace
