/*
 * Checks the search for live objects by building small graphs of managed objects and walking them.
 * A search runs from LivenessBegin through one or more walks, from a root or from the statics, to
 * LivenessEnd. Its matches arrive in batches at Record, which gathers them in a Found and fails if
 * an object comes twice. Other threads stay stopped from Begin to End, so each search has to be
 * ended before a test waits for another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/LiveObjects.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;
using tollan_test::Node;

/// What a search reported, batch by batch. Lives in root memory while objects are kept in it.
struct Found
{
    // One entry for each call of the callback, kept apart so the tests can check batch sizes as
    // well as contents.
    std::vector<std::vector<Object*>> batches;
    std::set<Object*> all;
    size_t Count() const { return all.size(); }
};

// Receives one batch; userData is the Found that was given to LivenessBegin. The pointers are
// copied out, so nothing here depends on the batch array after the call. A failed insert into the
// set means that the same object was reported before.
void Record(Object** objects, int32_t count, void* userData)
{
    Found* found = static_cast<Found*>(userData);
    found->batches.emplace_back(objects, objects + count);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_TRUE(found->all.insert(objects[i]).second) << "reported twice";
}

// Count the calls of the two hooks. They are shared by the whole program, so a test that uses the
// hooks resets both first.
int gStops = 0;
int gStarts = 0;
// The counts must be equal on entry, which rules out a second stop before the matching start. One
// search takes the pair from 0 and 0 to 1 and 0, and Started then brings it to 1 and 1.
void Stopped()
{
    EXPECT_EQ(gStops, gStarts);
    ++gStops;
}
void Started()
{
    ++gStarts;
    EXPECT_EQ(gStops, gStarts);
}

/// A graph the tests walk, kept on the stack of the test body.
struct Graph
{
    Node* a;
    Node* b;
    Object* squareInPayload;
    Object* squareInPair;
    Object* squareInPairArray;
    Object* squareInObjectArray;
    Object* cubeInPayload;
    // Nothing in the graph points to this object; only this field does. A walk that reports it has
    // found it by some way other than following references.
    Object* unreachableSquare;
    Array* pairs;
    Array* objects;
};

Node* NewNode(int32_t value)
{
    auto* node = static_cast<Node*>(NewObject(Classes().node));
    node->value = value;
    return node;
}

/// a -> b -> a (a cycle); b carries a square in its payload and one in its inline pair; a carries an array of
/// pairs holding a square and b's pair... see the assignments.
Graph BuildGraph()
{
    Graph g{};
    g.a = NewNode(1);
    g.b = NewNode(2);
    g.a->next = g.b;
    g.b->next = g.a;
    g.squareInPayload = NewObject(Classes().square);
    g.squareInPair = NewObject(Classes().square);
    g.squareInPairArray = NewObject(Classes().square);
    g.squareInObjectArray = NewObject(Classes().square);
    // The cube also counts as a match for the square filter, since that filter takes derived
    // classes too.
    g.cubeInPayload = NewObject(Classes().cube);
    g.unreachableSquare = NewObject(Classes().square);
    g.b->payload = g.squareInPayload;
    g.b->pair.first = g.squareInPair;
    // Pairs are values stored inside the array itself. Only the last of the four elements holds a
    // reference, so a walk finds it only if it steps by the full element size to the end.
    g.pairs = NewArray(Classes().pair, 4);
    static_cast<tollan_test::Pair*>(GetArrayElementAddress(g.pairs, 3))->first = g.squareInPairArray;
    // Mixes a square, another array and a cube, so the walk has to go on through an array that is
    // itself an array element.
    g.objects = NewArray(GetCoreClasses().object, 3);
    *static_cast<Object**>(GetArrayElementAddress(g.objects, 0)) = g.squareInObjectArray;
    *static_cast<Object**>(GetArrayElementAddress(g.objects, 1)) = g.pairs;
    *static_cast<Object**>(GetArrayElementAddress(g.objects, 2)) = g.cubeInPayload;
    // This link is the only way to three of the five shapes. A walk that starts at b gets to them
    // through b's next pointer, back to a.
    g.a->payload = g.objects;
    return g;
}

TEST(TollanLiveObjects, WalkFromARootFindsTheFilterClassThroughFieldsValuesAndArrays)
{
    Graph g = BuildGraph();
    Found found;
    gStops = gStarts = 0;
    // The capacity of 100 is far above the five matches, so no batch fills up. They can only
    // arrive in time for the check below if the walk hands over a partly filled batch before it
    // returns.
    LivenessState* state = LivenessBegin(Classes().square, 100, &Record, &found, &Stopped, &Started);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(gStops, 1);
    LivenessFromRoot(g.a, state);
    // Reported before the call returns, not only at the end.
    const std::set<Object*> expected = {g.squareInPayload, g.squareInPair, g.squareInPairArray, g.squareInObjectArray,
                                        g.cubeInPayload};
    EXPECT_EQ(found.all, expected);
    EXPECT_EQ(found.all.count(g.unreachableSquare), 0u);
    // A second root reaching known objects reports nothing twice.
    LivenessFromRoot(g.b, state);
    EXPECT_EQ(found.all, expected);
    // The walks themselves don't restart the other threads; that happens once, in LivenessEnd.
    EXPECT_EQ(gStarts, 0);
    LivenessEnd(state);
    EXPECT_EQ(gStarts, 1);
}

TEST(TollanLiveObjects, FilterByBaseClassInterfaceOrNone)
{
    Graph g = BuildGraph();
    {
        Found found;
        // The four plain squares must be left out: a filter accepts its own class and derived
        // ones, not the base class.
        LivenessState* state = LivenessBegin(Classes().cube, 100, &Record, &found, nullptr, nullptr);
        LivenessFromRoot(g.a, state);
        LivenessEnd(state);
        EXPECT_EQ(found.all, std::set<Object*>{g.cubeInPayload});
    }
    {
        Found found;
        // With an interface as filter, all five shapes match, the cube included.
        LivenessState* state = LivenessBegin(Classes().measurable, 100, &Record, &found, nullptr, nullptr);
        LivenessFromRoot(g.a, state);
        LivenessEnd(state);
        EXPECT_EQ(found.Count(), 5u);
    }
    {
        Found found;
        // Without a filter the root itself and the arrays are reported too, not just the shapes.
        LivenessState* state = LivenessBegin(nullptr, 100, &Record, &found, nullptr, nullptr);
        LivenessFromRoot(g.a, state);
        LivenessEnd(state);
        // Two nodes, two arrays and five shapes.
        EXPECT_EQ(found.Count(), 9u);
        EXPECT_EQ(found.all.count(g.a), 1u);
        EXPECT_EQ(found.all.count(g.pairs), 1u);
    }
}

TEST(TollanLiveObjects, BatchesNeverExceedTheCapacity)
{
    Graph g = BuildGraph();
    Found found;
    // Nine objects at two to a batch need at least five batches. More are allowed, since a batch
    // may be handed over before it is full.
    LivenessState* state = LivenessBegin(nullptr, 2, &Record, &found, nullptr, nullptr);
    LivenessFromRoot(g.a, state);
    LivenessEnd(state);
    EXPECT_EQ(found.Count(), 9u);
    EXPECT_GE(found.batches.size(), 5u);
    for (const auto& batch : found.batches)
        EXPECT_LE(batch.size(), 2u);

    Found single;
    // A capacity of 0 is raised to 1, so the five matches come in five batches.
    state = LivenessBegin(Classes().square, 0, &Record, &single, nullptr, nullptr); // at least 1
    LivenessFromRoot(g.a, state);
    LivenessEnd(state);
    EXPECT_EQ(single.batches.size(), 5u);
}

TEST(TollanLiveObjects, StaticsAreRoots)
{
    auto* statics = static_cast<tollan_test::Node::StaticFields*>(GetClassStaticData(Classes().node));
    Graph g = BuildGraph();
    Object* pinnedSquare = NewObject(Classes().square);
    // The walk enters at b here and reaches a, with everything below it, through b's next pointer.
    statics->root = g.b;
    // This reference sits inside a value stored in the static data, so the walk has to look into
    // static values and not only at static references.
    statics->pinned.first = pinnedSquare;

    Found found;
    LivenessState* state = LivenessBegin(Classes().square, 3, &Record, &found, nullptr, nullptr);
    LivenessFromStatics(state);
    const std::set<Object*> expected = {g.squareInPayload,     g.squareInPair,   g.squareInPairArray,
                                        g.squareInObjectArray, g.cubeInPayload, pinnedSquare};
    // The comparison is exact, so a square left behind in the statics by any other test would make
    // it fail.
    EXPECT_EQ(found.all, expected); // all reported before the call returns
    LivenessEnd(state);
    // Statics outlive the test. Left set, they would keep this graph alive and add its objects to
    // later walks from the statics.
    statics->root = nullptr;
    statics->pinned.first = nullptr;
}

TEST(TollanLiveObjects, BoxedValuesAreWalkedThroughTheirReferences)
{
    Object* square = NewObject(Classes().square);
    tollan_test::Pair pair{square, 5};
    // The box holds its own copy of the pair, so the walk finds the square inside the box and not
    // through the local variable.
    Object* boxed = Box(Classes().pair, &pair);
    Found found;
    LivenessState* state = LivenessBegin(Classes().square, 10, &Record, &found, nullptr, nullptr);
    LivenessFromRoot(boxed, state);
    LivenessEnd(state);
    EXPECT_EQ(found.all, std::set<Object*>{square});
}

TEST(TollanLiveObjects, PointersThatAreNotObjectsAreSkipped)
{
    Node* node = NewNode(7);
    void* native = std::malloc(64);
    int onStack = 0;
    // These fields hold addresses that are no managed object: memory from malloc, a stack variable
    // and, in next, a spot 8 bytes into a real node. The last must not be rounded down to the node
    // around it, so only the first node is expected.
    node->payload = static_cast<Object*>(native);
    node->pair.first = reinterpret_cast<Object*>(&onStack);
    node->next = reinterpret_cast<Node*>(reinterpret_cast<char*>(NewNode(8)) + 8); // inside an object
    Found found;
    LivenessState* state = LivenessBegin(nullptr, 10, &Record, &found, nullptr, nullptr);
    LivenessFromRoot(node, state);
    // Roots get the same check as fields. A null root or a null state makes the call do nothing.
    LivenessFromRoot(reinterpret_cast<Object*>(&onStack), state);
    LivenessFromRoot(static_cast<Object*>(native), state);
    LivenessFromRoot(nullptr, state);
    LivenessFromRoot(node, nullptr);
    LivenessEnd(state);
    EXPECT_EQ(found.all, std::set<Object*>{node});
    LivenessEnd(nullptr);
    LivenessFromStatics(nullptr);
    std::free(native);
}

TEST(TollanLiveObjects, OtherThreadsAreStoppedWhileAWalkReadsTheFieldsTheyWrite)
{
    // A writer keeps swapping a node's payload between two squares while walks run: every walk sees exactly
    // one of them, and (under ThreadSanitizer) no walk read races with a write.
    Node* node = NewNode(1);
    Object* squares[2] = {NewObject(Classes().square), NewObject(Classes().square)};
    node->payload = squares[0];
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    std::thread writer([&] {
        // The writer attaches itself so the runtime knows the thread and can stop it. It sets the
        // running flag only afterwards, so no walk starts before the writer takes part.
        Thread* thread = AttachThread(GetCurrentDomain());
        running.store(true);
        // Relaxed order is enough, since the flag only ends the loop and passes no other data
        // along.
        for (uint32_t i = 0; !stop.load(std::memory_order_relaxed); ++i)
            node->payload = squares[i & 1];
        DetachThread(thread);
    });
    while (!running.load())
        std::this_thread::yield();
    for (int walk = 0; walk < 50; ++walk)
    {
        Found found;
        LivenessState* state = LivenessBegin(Classes().square, 10, &Record, &found, nullptr, nullptr);
        LivenessFromRoot(node, state);
        LivenessEnd(state);
        // The payload always holds one of the two squares, so a count of 0 or 2 would mean that
        // the walk saw the field change or misread it.
        EXPECT_EQ(found.Count(), 1u) << walk;
        EXPECT_EQ(found.all.count(squares[0]) + found.all.count(squares[1]), 1u) << walk;
    }
    // Comes after the last LivenessEnd, when the writer runs again. Joining it during a search
    // would wait for a thread that is stopped.
    stop.store(true);
    writer.join();
}

TEST(TollanLiveObjects, LongChainsAreWalkedWithoutRecursion)
{
    Node* head = NewNode(0);
    Node* tail = head;
    // A recursive walk would need a stack frame for each of the 200000 nodes. The only square
    // hangs on the last one, so it is found only if the whole chain is followed.
    for (int32_t i = 1; i < 200000; ++i)
    {
        Node* next = NewNode(i);
        tail->next = next;
        tail = next;
    }
    tail->payload = NewObject(Classes().square);
    Found found;
    LivenessState* state = LivenessBegin(Classes().square, 16, &Record, &found, nullptr, nullptr);
    LivenessFromRoot(head, state);
    LivenessEnd(state);
    EXPECT_EQ(found.all, std::set<Object*>{tail->payload});
}
} // namespace
