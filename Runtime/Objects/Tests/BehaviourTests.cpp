// Behaviour: the enabled switch, membership by the game object's active state, the class's managers and
// its serialized layout.
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace BehaviourTests
{
namespace
{
using Strings = std::vector<std::string>;

// Adds nothing to BehaviourFixture; it only gives the tests below their own suite name.
class BehaviourMembership : public BehaviourFixture
{
};
} // namespace

TEST_F(BehaviourMembership, ClassRegistrationAndManagerLifetime)
{
    EXPECT_STREQ(Object::ClassIDToClassName(8), "Behaviour");
    EXPECT_EQ(Object::GetSuperClassID(8), 2);
    // ID 8 is registered with a name and the base class 2, yet producing it gives null, so a plain
    // Behaviour cannot be made by its ID.
    EXPECT_EQ(Object::Produce(8, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    ASSERT_NE(GetBehaviourManager(), nullptr);
    ASSERT_NE(GetFixedBehaviourManager(), nullptr);
    ASSERT_NE(GetLateBehaviourManager(), nullptr);
    ASSERT_NE(GetUpdateManager(), nullptr);
    // The clean-up callbacks destroy them.
    DeleteAllObjects();
    // Runs after DeleteAllObjects because a behaviour's nodes link into the managers' lists. Each
    // getter must then return null instead of a pointer to a destroyed manager.
    Object::CallClassCleanupCallbacks();
    EXPECT_EQ(GetBehaviourManager(), nullptr);
    EXPECT_EQ(GetFixedBehaviourManager(), nullptr);
    EXPECT_EQ(GetLateBehaviourManager(), nullptr);
    EXPECT_EQ(GetUpdateManager(), nullptr);
}

// A and B share one active object and execution order 0, so the order within a pass shows whether
// either has moved.
TEST_F(BehaviourMembership, SwitchingToTheCurrentStateRunsNoHookAndKeepsThePosition)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    TestBehaviour* a = NewBehaviour("A", go);
    TestBehaviour* b = NewBehaviour("B", go);
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_TRUE(a->GetIsActiveAndEnabled());
    EXPECT_EQ(a->joins, 1);
    // The flag is already set when the join hook runs.
    EXPECT_TRUE(a->sawRegisteredWhenJoining);

    // A is enabled already, so the join count stays 1, and the pass still calls A before B.
    a->SetEnabled(true);
    EXPECT_EQ(a->joins, 1);
    EXPECT_EQ(Pass(Updates()), (Strings{"A:update", "B:update"}));

    // The first call leaves the managers and the second finds nothing to change, so the leave hook
    // runs once, not twice.
    b->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_EQ(b->leaves, 1);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_FALSE(b->GetIsActiveAndEnabled());
    EXPECT_EQ(Pass(Updates()), (Strings{"A:update"}));
    // The leave hook unlinks all three nodes, so B must be missing from the fixed pass too.
    EXPECT_EQ(Pass(*GetFixedBehaviourManager()), (Strings{"A:fixed"}));
}

TEST_F(BehaviourMembership, InactiveGameObjectKeepsItsBehavioursOutUntilActivated)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go", false);
    TestBehaviour* a = NewBehaviour("A", go);
    // Toggling on an inactive object changes only the switch. The behaviour was never registered,
    // so the leave hook must not run either, and both counts stay 0.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_FALSE(a->GetIsActiveAndEnabled());
    EXPECT_EQ(a->joins, 0);
    EXPECT_EQ(a->leaves, 0);
    EXPECT_EQ(Pass(Updates()), Strings{});

    go->Activate();
    EXPECT_TRUE(a->GetIsActiveAndEnabled());
    EXPECT_EQ(Pass(Updates()), (Strings{"A:update"}));

    // Deactivation ends the membership but keeps the switch, which is what lets a later activation
    // bring the behaviour back.
    go->Deactivate(3);
    EXPECT_FALSE(a->GetIsActiveAndEnabled());
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_EQ(a->leaves, 1);
    EXPECT_EQ(Pass(Updates()), Strings{});

    // A disabled behaviour stays out when its game object becomes active again.
    a->SetEnabled(false);
    go->Activate();
    EXPECT_FALSE(a->GetIsActiveAndEnabled());
    // The one join is from the first activation; the second adds none because the switch is off.
    EXPECT_EQ(a->joins, 1);
}

TEST_F(BehaviourMembership, MembershipFollowsActiveAndEnabledOnly)
{
    TestBehaviour* loose = NewBehaviour("loose", nullptr);
    // Without a game object the behaviour is never active.
    loose->SetEnabled(false);
    loose->SetEnabled(true);
    EXPECT_FALSE(loose->GetIsActiveAndEnabled());

    // One row of the truth table: `registered` is true only when `active` and `enabled` both are.
    struct Case
    {
        bool active;
        bool enabled;
        bool registered;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{false, false, false}})
    {
        // With no game object, SetEnabled cannot register the behaviour, so the argument of
        // UpdateManagerMembership alone decides the active state.
        TestBehaviour* b = NewBehaviour("b", nullptr);
        b->SetEnabled(c.enabled);
        b->UpdateManagerMembership(c.active);
        EXPECT_EQ(b->GetIsActiveAndEnabled(), c.registered) << c.active << c.enabled;
        // A registered behaviour leaves when it becomes inactive; deactivation leaves whatever the mode.
        b->UpdateManagerMembership(false);
        EXPECT_FALSE(b->GetIsActiveAndEnabled());
        // Joins and leaves must pair up. The active and enabled row stands at 1 and 1 here and at
        // 2 and 2 after Deactivate; the other rows stay at 0 and 0.
        EXPECT_EQ(b->joins, b->leaves);
        b->UpdateManagerMembership(c.active);
        b->Deactivate(0);
        EXPECT_FALSE(b->GetIsActiveAndEnabled());
        EXPECT_EQ(b->joins, b->leaves);
    }
}

TEST_F(BehaviourMembership, SerializedLayoutAndRoundTrip)
{
    Quarn::GameObject* go = GameObjectTests::CreateGameObject("go");
    TestBehaviour* source = NewBehaviour("src", go);
    source->SetEnabled(false);

    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    ASSERT_GE(tree.GetNodeCount(), 2);
    // TestBehaviour transfers no fields of its own, so the last node of its tree is the last field
    // of Behaviour. The count check above keeps this index valid and below the root.
    const TypeTreeCursor last(&tree, tree.GetNodeCount() - 1);
    EXPECT_STREQ(last.Name(), "m_Enabled");
    EXPECT_STREQ(last.Type(), "UInt8");
    EXPECT_EQ(last.ByteSize(), 1);
    // Bit 0x8000 is masked out, so the comparison holds whether or not it is set. The align flag
    // accounts for the padding: 12 bytes of reference, 1 of switch and 3 of padding make 16.
    EXPECT_EQ(last.MetaFlags() & ~0x8000u, 0x101u | kAlignBytesFlag);
    EXPECT_EQ(last.GetNode().m_Level, 1);

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    source->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();
    // The owner reference (12 bytes), the switch, and padding to 4 bytes.
    ASSERT_EQ(size, 16u);

    // Both kinds read the same bytes: 0 reads them straight in the written order, 1 is guided by
    // the type tree generated above.
    for (int kind = 0; kind < 2; ++kind)
    {
        // A new behaviour starts enabled and without an owner, so the disabled switch and the
        // owner found below can only come from the data.
        TestBehaviour* read = NewBehaviour("read", nullptr);
        // The block size must be the writer's, or offsets would map to the wrong block.
        MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        bool failed = false;
        if (kind == 0)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(blocks, 0, size);
            read->TransferRead(reader);
            reader.End();
            failed = reader.HasFailed();
        }
        else
        {
            TolerantBinaryReader reader(0, kMemTempAlloc);
            // The tolerant reader needs both the tree that describes the data and, through its
            // cached reader, the bytes themselves.
            reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
            reader.GetCachedReader().InitRead(blocks, 0, size);
            read->TransferTolerantRead(reader);
            reader.End();
            failed = reader.HasFailed();
        }
        EXPECT_FALSE(failed) << kind;
        EXPECT_FALSE(read->GetEnabled()) << kind;
        EXPECT_EQ(read->GetGameObjectPtr(), go) << kind;
        // Reading never registers; awakening does.
        EXPECT_FALSE(read->GetIsActiveAndEnabled()) << kind;
    }
}
} // namespace BehaviourTests
