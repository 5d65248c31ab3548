// Playable nodes: port counts and size classes, the two output-port messages, connect and disconnect,
// weights, play state and time propagation, the weighted traversal and its hash, the pool's restock, and the
// ports other nodes keep of a deleted node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
/// A native node that records its visits.
class RecordingNode : public Playable
{
public:
    explicit RecordingNode(std::string nodeName, std::vector<std::string>* nodeLog = nullptr)
        : name(std::move(nodeName)), log(nodeLog)
    {
    }
    void SetTime(double t) override
    {
        time = t;
        Playable::SetTime(t);
    }
    double GetTime() const override { return time; }

    std::string name;
    std::vector<std::string>* log;
    double time = 0.0;
};

void RecordVisit(PlayableTraversalVisitor&, const FrameData&, Playable* node, DirectorPlayer*, int32_t, void*)
{
    RecordingNode* recorder = static_cast<RecordingNode*>(node);
    if (recorder->log != nullptr)
        recorder->log->push_back(recorder->name);
}

class PlayableNodeTest : public ObjectTests::ObjectFixture
{
protected:
    /// The names the walk visited from `root`, with its hash and job answer.
    std::vector<std::string> Walk(RecordingNode& root, bool followPlaying, uint64_t* hash = nullptr)
    {
        PlayableTraversalVisitor visitor;
        visitor.callback = &RecordVisit;
        visitor.followPlayingInputs = followPlaying;
        std::vector<std::string>* saved = root.log;
        m_Log.clear();
        FrameData frame;
        PlayableTraversal::Visit(visitor, frame, &root, nullptr, nullptr, 0, nullptr, 1.0f);
        if (hash != nullptr)
            *hash = visitor.hash;
        (void)saved;
        return m_Log;
    }

    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(PlayableNodeTest, PortCountsAndSizeClassesFollowConnections)
{
    RecordingNode parent("parent");
    EXPECT_EQ(parent.GetInputCount(), 0);
    EXPECT_EQ(parent.GetOutputCount(), 1);
    EXPECT_EQ(parent.GetSizeClass(), 0);

    // Size class by input count after appending: the fourth input moves to class 1, the 64th doubles class 4
    // in place.
    struct Step
    {
        int inputs;
        int sizeClass;
        size_t capacity;
    };
    const Step steps[] = {{3, 0, 4}, {4, 1, 8}, {7, 1, 8}, {8, 2, 16}, {16, 3, 32}, {32, 4, 64}, {63, 4, 64}, {64, 4, 128}};
    std::vector<RecordingNode*> children;
    int connected = 0;
    for (const Step& step : steps)
    {
        while (connected < step.inputs)
        {
            children.push_back(new RecordingNode("child"));
            ASSERT_TRUE(Playable::Connect(children.back(), &parent, -1, -1));
            ++connected;
        }
        SCOPED_TRACE(step.inputs);
        EXPECT_EQ(parent.GetInputCount(), step.inputs);
        EXPECT_EQ(parent.GetSizeClass(), step.sizeClass);
        EXPECT_EQ(parent.GetInputCapacity(), step.capacity);
    }
    // The ports survived every move to a larger record.
    for (int i = 0; i < connected; ++i)
    {
        EXPECT_EQ(parent.GetInput(i), children[size_t(i)]);
        EXPECT_EQ(parent.GetInputWeight(i), 1.0f);
    }

    Playable::ClearInputs(&parent);
    EXPECT_EQ(parent.GetInputCount(), 0);
    EXPECT_EQ(parent.GetOutputCount(), 0);
    for (RecordingNode* child : children)
    {
        EXPECT_EQ(child->GetOutput(0), nullptr);
        delete child;
    }
}

// A record of any class is one block holding its ports: making it asks the allocator once, and filling both
// sides to the class's room asks nothing more.
TEST_F(PlayableNodeTest, APortRecordHoldsTheRoomOfItsClassInItsOwnBlock)
{
    PlayableConnectionsPool& pool = GetPlayableConnectionsPool();
    for (int32_t cls = 0; cls < PlayableConnectionsPool::kClassCount; ++cls)
    {
        SCOPED_TRACE(cls);
        const uint64_t beforeMake = tThreadAllocationRequests;
        PlayableConnections* record = pool.Allocate(cls);
        EXPECT_EQ(tThreadAllocationRequests - beforeMake, 1u);
        const uint64_t beforeFill = tThreadAllocationRequests;
        for (size_t i = 0; i < record->ClassCapacity(); ++i)
        {
            ASSERT_TRUE(record->inputs.push_back(PlayableInput{float(i), nullptr}));
            ASSERT_TRUE(record->outputs.push_back(PlayableOutput{0.0f, nullptr}));
        }
        EXPECT_EQ(tThreadAllocationRequests - beforeFill, 0u);
        // Both sides keep their own ports.
        for (size_t i = 0; i < record->ClassCapacity(); ++i)
            ASSERT_EQ(record->inputs[i].weight, float(i));
        pool.Release(record);
    }
}

// A node's ports live in the node while they fit its class-0 room: making, connecting and clearing such a node
// takes no pooled record and asks the allocator nothing; the fourth input moves the ports to a pooled record,
// which clearing the inputs gives back.
TEST_F(PlayableNodeTest, ASmallNodesPortsStayInTheNodeAndLargerOnesMoveToThePool)
{
    PlayableConnectionsPool& pool = GetPlayableConnectionsPool();
    const int32_t inUse0 = pool.GetInUseCount(0), inUse1 = pool.GetInUseCount(1);
    RecordingNode a("a"), b("b"), c("c"), d("d"), parent("parent");
    const uint64_t before = tThreadAllocationRequests;
    for (RecordingNode* child : {&a, &b, &c})
        ASSERT_TRUE(Playable::Connect(child, &parent, -1, -1));
    parent.SetInputWeight(1, 0.25f);
    Playable::Disconnect(&parent, 0);
    EXPECT_EQ(tThreadAllocationRequests - before, 0u);
    EXPECT_EQ(pool.GetInUseCount(0), inUse0);
    EXPECT_EQ(pool.GetInUseCount(1), inUse1);

    ASSERT_TRUE(Playable::Connect(&d, &parent, -1, -1));
    EXPECT_EQ(parent.GetSizeClass(), 1);
    EXPECT_EQ(pool.GetInUseCount(1), inUse1 + 1);
    // The move kept every port and weight.
    const Playable* expected[] = {nullptr, &b, &c, &d};
    const float weights[] = {1.0f, 0.25f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(parent.GetInput(i), expected[i]) << i;
        EXPECT_EQ(parent.GetInputWeight(i), weights[i]) << i;
    }
    EXPECT_EQ(d.GetOutput(0), &parent);

    Playable::ClearInputs(&parent);
    EXPECT_EQ(parent.GetSizeClass(), 0);
    EXPECT_EQ(parent.GetInputCount(), 0);
    EXPECT_EQ(pool.GetInUseCount(1), inUse1);
    EXPECT_EQ(pool.GetInUseCount(0), inUse0);
    for (const RecordingNode* child : {&b, &c, &d})
        EXPECT_EQ(child->GetOutput(0), nullptr);
}

TEST_F(PlayableNodeTest, PortRulesAndTheirMessages)
{
    RecordingNode a("a"), b("b"), c("c");

    // An input port equal to the count fails without a message.
    EXPECT_FALSE(a.SetInputConnection(&b, 0));
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);

    // Output port 1 of a new node does not exist.
    EXPECT_FALSE(a.SetOutputConnection(&b, 1));
    EXPECT_EQ(ObjectTests::CountCaptured("attempting to explicitely set an output connection to a non-existing port"), 1);

    // A second parent of the same output: refused on the output side, the input side stays connected.
    ASSERT_TRUE(Playable::Connect(&a, &b, -1, -1));
    EXPECT_FALSE(Playable::Connect(&a, &c, -1, -1));
    EXPECT_EQ(ObjectTests::CountCaptured("Cannot connect output 0, it is already connected, the tree topology will be "
                                         "invalid. Disconnect it first"),
              1);
    EXPECT_EQ(a.GetOutput(0), &b);
    EXPECT_EQ(c.GetInput(0), &a);

    // An output bound to a player can be reconnected to a node without a message.
    ObjectTests::CapturedConsole().clear();
    RecordingNode root("root"), mixer("mixer");
    ASSERT_TRUE(Playable::Connect(&root, kPlayerMarker, -1, -1));
    EXPECT_EQ(root.GetOutput(0), kPlayerMarker);
    EXPECT_TRUE(Playable::Connect(&root, &mixer, -1, -1));
    EXPECT_EQ(root.GetOutput(0), &mixer);
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);

    // Disconnect empties the port and the source's output port 0, keeping the weight.
    mixer.SetInputWeight(0, 0.25f);
    Playable::Disconnect(&mixer, 0);
    EXPECT_EQ(mixer.GetInput(0), nullptr);
    EXPECT_EQ(mixer.GetInputWeight(0), 0.25f);
    EXPECT_EQ(root.GetOutput(0), nullptr);
    Playable::Disconnect(&mixer, 3);
    EXPECT_EQ(ObjectTests::CountCaptured("Attempt to disconnect invalid input (3)"), 1);

    // Weights: negative weights and ports out of range change nothing.
    mixer.SetInputWeight(0, -0.5f);
    mixer.SetInputWeight(-1, 0.5f);
    EXPECT_EQ(mixer.GetInputWeight(0), 0.25f);
    EXPECT_EQ(mixer.GetInputWeight(-1), -1.0f);
    EXPECT_EQ(RecordingNode("empty").GetInputWeight(0), -1.0f);
}

TEST_F(PlayableNodeTest, PlayStateAndTimeReachEveryInput)
{
    RecordingNode root("root"), left("left"), right("right");
    ASSERT_TRUE(Playable::Connect(&left, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&right, &root, -1, -1));
    root.SetPlayState(0);
    EXPECT_EQ(left.GetPlayState(), 0);
    EXPECT_EQ(right.GetPlayState(), 0);
    root.SetTime(2.5);
    EXPECT_EQ(left.time, 2.5);
    EXPECT_EQ(right.time, 2.5);
    EXPECT_TRUE(root.CanRunInJob());
}

TEST_F(PlayableNodeTest, TraversalFollowsWeightsAndPlayingInputs)
{
    RecordingNode root("root", &m_Log), input("input", &m_Log);
    ASSERT_TRUE(Playable::Connect(&input, &root, -1, -1));
    root.SetInputWeight(0, 0.0f);

    struct Case
    {
        int playState;
        bool follow;
        std::vector<std::string> visited;
    };
    const Case cases[] = {
        {0, false, {"root"}},
        {0, true, {"root"}},
        // Playing inputs are walked through (and hashed) but their callback needs a positive weight.
        {1, true, {"root"}},
        {1, false, {"root"}},
    };
    for (const Case& c : cases)
    {
        input.SetPlayState(c.playState);
        EXPECT_EQ(Walk(root, c.follow), c.visited) << c.playState << c.follow;
    }

    // A grandchild below the weight-0 input is reached only through the playing walk.
    RecordingNode grandchild("grandchild", &m_Log);
    ASSERT_TRUE(Playable::Connect(&grandchild, &input, -1, -1));
    input.SetPlayState(1);
    EXPECT_EQ(Walk(root, true), (std::vector<std::string>{"root"}));
    root.SetInputWeight(0, 0.5f);
    EXPECT_EQ(Walk(root, false), (std::vector<std::string>{"root", "input", "grandchild"}));

    // The hash changes with any input added, removed or replaced in the visited tree.
    uint64_t before = 0, after = 0, restored = 0;
    Walk(root, true, &before);
    RecordingNode other("other", &m_Log);
    ASSERT_TRUE(input.SetInputConnection(&other, 0));
    Walk(root, true, &after);
    EXPECT_NE(before, after);
    ASSERT_TRUE(input.SetInputConnection(&grandchild, 0));
    Walk(root, true, &restored);
    EXPECT_EQ(before, restored);
}

TEST_F(PlayableNodeTest, DeletingANodeClearsEveryPortThatNamesIt)
{
    // root <- middle <- leaf, plus a second parent whose input names middle though middle's output was refused.
    auto* root = new RecordingNode("root", &m_Log);
    auto* middle = new RecordingNode("middle", &m_Log);
    auto* leaf = new RecordingNode("leaf", &m_Log);
    auto* second = new RecordingNode("second", &m_Log);
    ASSERT_TRUE(Playable::Connect(middle, root, -1, -1));
    ASSERT_TRUE(Playable::Connect(leaf, middle, -1, -1));
    EXPECT_FALSE(Playable::Connect(middle, second, -1, -1));
    // A source replaced without a disconnect keeps its output naming the node.
    auto* replaced = new RecordingNode("replaced", &m_Log);
    ASSERT_TRUE(Playable::Connect(replaced, middle, -1, -1));
    ASSERT_TRUE(middle->SetInputConnection(leaf, 1));

    delete middle;
    EXPECT_EQ(root->GetInput(0), nullptr);
    EXPECT_EQ(second->GetInput(0), nullptr);
    EXPECT_EQ(leaf->GetOutput(0), nullptr);
    EXPECT_EQ(replaced->GetOutput(0), nullptr);
    EXPECT_EQ(Walk(*root, true), (std::vector<std::string>{"root"}));
    EXPECT_EQ(Walk(*second, true), (std::vector<std::string>{"second"}));
    delete root;
    delete leaf;
    delete second;
    delete replaced;
}

TEST_F(PlayableNodeTest, ANodeNamedByManyPortsIsForgottenByEachOfThemAtDeletion)
{
    // More ports name the shared node than it keeps in place; some let go of it (from either store) first.
    auto* shared = new RecordingNode("shared", &m_Log);
    std::vector<RecordingNode*> parents;
    for (int i = 0; i < 7; ++i)
    {
        parents.push_back(new RecordingNode("parent", &m_Log));
        ASSERT_TRUE(parents.back()->SetInputConnection(shared, -1));
        ASSERT_TRUE(parents.back()->SetInputConnection(shared, -1));
    }
    for (int i : {0, 6, 3})
    {
        Playable::Disconnect(parents[size_t(i)], 0);
        parents[size_t(i)]->SetInputConnection(nullptr, 1);
    }
    delete shared;
    for (RecordingNode* parent : parents)
    {
        EXPECT_EQ(parent->GetInput(0), nullptr);
        EXPECT_EQ(parent->GetInput(1), nullptr);
        EXPECT_EQ(Walk(*parent, true), (std::vector<std::string>{"parent"}));
        delete parent;
    }
}

TEST_F(PlayableNodeTest, APoolThatRanDryIsRestockedOncePerClass)
{
    PlayableConnectionsPool pool;
    PlayableConnections* first = pool.Acquire(0);
    PlayableConnections* second = pool.Acquire(0);
    EXPECT_TRUE(pool.RanDry());
    EXPECT_EQ(pool.GetAllocatedCount(0), 2);
    EXPECT_EQ(pool.GetInUseCount(0), 2);
    pool.Restock();
    EXPECT_FALSE(pool.RanDry());
    EXPECT_EQ(pool.GetAllocatedCount(0), 4);
    EXPECT_EQ(pool.GetInUseCount(0), 2);
    // Two acquisitions come from the free list without running dry.
    PlayableConnections* third = pool.Acquire(0);
    PlayableConnections* fourth = pool.Acquire(0);
    EXPECT_FALSE(pool.RanDry());
    // Class 4 grows in place.
    PlayableConnections* big = pool.Acquire(4);
    EXPECT_EQ(pool.Grow(big), big);
    EXPECT_EQ(big->inputs.capacity(), 128u);
    for (PlayableConnections* record : {first, second, third, fourth, big})
        pool.Release(record);
    pool.FreeAll();
    EXPECT_EQ(pool.GetAllocatedCount(0), 0);
}
