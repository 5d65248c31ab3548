// The controller and blend tree records: defaults, destination decoding, every reading kind, the data records
// every stored node carries, old data, and the index check made once after loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Animation/Gaitrix/Controller/ControllerValidation.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"

using namespace GaitrixControllerTests;
using GaitrixClipTests::BuildRecordTree;
using GaitrixClipTests::ReadRecord;
using GaitrixClipTests::ReadRecordTolerant;
using GaitrixClipTests::ReadWithEveryReadingKind;
using GaitrixClipTests::WriteRecord;

namespace
{
// The list outlives a single test, so a test must clear it before it counts messages.
std::vector<std::string>& ControllerLog()
{
    static std::vector<std::string> messages;
    return messages;
}

// Installed by address as the log hook. It keeps the message text and leaves the reference
// parameters as they came.
void RecordControllerLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                         int32_t)
{
    ControllerLog().push_back(message);
}

/// A state of stored version V that knows only its blend trees, its cycle offset and (V <= 2) its leaf infos.
template <int V> struct OldState
{
    // Gives the name of the current record, so data written from this struct presents itself as a
    // StateConstant of an older layout.
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is set before any field is transferred. The order of the calls below is the
        // stored order, and the type tree comes from this same function, so bytes and tree agree.
        transfer.SetVersion(V);
        gaitrix::TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeCount, m_BlendTreeConstantArray);
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        // Versions 1 and 2 store the leaf infos after the cycle offset; for V = 3 the field is
        // left out of both the bytes and the type tree.
        if (V <= 2)
            gaitrix::TransferBlobArray(transfer, "m_LeafInfoArray", m_LeafInfoCount, m_LeafInfoArray);
    }
    uint32_t m_BlendTreeCount = 0;
    gaitrix::OffsetPtr<gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>> m_BlendTreeConstantArray;
    // Not zero, so the version 1 conversion to 0 can be told from a value that was simply read.
    float m_CycleOffset = 0.5f;
    uint32_t m_LeafInfoCount = 0;
    gaitrix::OffsetPtr<gaitrix::LeafInfoConstant> m_LeafInfoArray;
};

/// A node of version 1, which kept its thresholds in itself.
struct OldNode
{
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        // The thresholds are a direct field of the node here, while the current node keeps them in
        // its m_Blend1dData record.
        gaitrix::TransferBlobArray(transfer, "m_ChildThresholdArray", m_ThresholdCount, m_Thresholds);
    }
    uint32_t m_BlendEventID = 42;
    uint32_t m_ThresholdCount = 0;
    gaitrix::OffsetPtr<float> m_Thresholds;
};

// Writes the old struct, describes it with a type tree built from the same type, then reads those
// bytes into the current record through the tolerant reader, which is expected to return false.
// Arrays of the record read are allocated from the chain, so the chain must outlive it.
template <class Old, class Current> void ReadOld(Old& old, gaitrix::memory::ChainedAllocator& chain, Current& read)
{
    const std::vector<uint8_t> bytes = WriteRecord(old, &chain);
    TypeTree tree;
    BuildRecordTree<Old>(tree);
    EXPECT_FALSE(ReadRecordTolerant(tree, bytes, false, read, chain));
}
} // namespace

TEST(ControllerConstant, NewRecordsHoldTheirDefaults)
{
    const gaitrix::TransitionConstant transition;
    const gaitrix::StateConstant state;
    const gaitrix::ConditionConstant condition;
    const gaitrix::BlendTreeNodeConstant node;
    const gaitrix::LayerConstant layer;
    const gaitrix::StateMachineConstant machine;
    // Every value is widened to double so that one table can hold floats, flags and 32-bit IDs.
    // Double represents each of them exactly, which allows an exact comparison, and 0.9f is
    // widened from float on both sides. The data records row adds three IsNull results, so 3 means
    // that all of them are absent.
    const struct
    {
        const char* field;
        double value, expected;
    } cases[] = {
        {"transition exit time", double(transition.m_ExitTime), 0.9f},
        {"transition ordered interruption", double(transition.m_OrderedInterruption), 1},
        {"transition has exit time", double(transition.m_HasExitTime), 0},
        {"transition destination", double(double(transition.m_DestinationState)), 0},
        {"transition conditions", double(double(transition.m_ConditionCount)), 0},
        {"transition interruption source", double(transition.m_InterruptionSource), gaitrix::kInterruptionNone},
        {"state speed", double(state.m_Speed), 1.0},
        {"state foot IK", double(state.m_IKOnFeet), 1},
        {"state write defaults", double(state.m_WriteDefaultValues), 1},
        {"state loop", double(state.m_Loop), 0},
        {"state mirror", double(state.m_Mirror), 0},
        {"condition mode", double(double(condition.m_ConditionMode)), gaitrix::kConditionIf},
        {"condition parameter", double(double(condition.m_EventID)), 0},
        {"condition threshold", double(condition.m_EventThreshold), 0},
        {"node blend type", double(double(node.m_BlendType)), gaitrix::kSimple1D},
        {"node parameter", double(double(node.m_BlendEventID)), 0xFFFFFFFFu},
        {"node y parameter", double(double(node.m_BlendEventYID)), 0xFFFFFFFFu},
        {"node clip", double(double(node.m_ClipID)), 0xFFFFFFFFu},
        {"node children", double(double(node.m_ChildCount)), 0},
        {"node duration", double(node.m_Duration), 0},
        {"node data records", double(node.m_Blend1dData.IsNull() + node.m_Blend2dData.IsNull() +
                                     node.m_BlendDirectData.IsNull()), 3},
        {"layer IK pass", double(layer.m_IKPass), 1},
        {"layer blending", double(layer.m_LayerBlendingMode), gaitrix::kLayerBlendOverride},
        {"layer body mask", double(double(layer.m_BodyMask.word0 | layer.m_BodyMask.word1 | layer.m_BodyMask.word2)), 0},
        {"state machine default state", double(double(machine.m_DefaultState)), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
    // Having no children does not make a node a leaf: the default node has none, but its clip is
    // 0xFFFFFFFF.
    EXPECT_FALSE(node.IsLeaf());
}

TEST(ControllerConstant, DestinationsAndBlendingModesDecode)
{
    // The cases sit on both sides of the boundary: 29999 is still a state, 30000 is selector 0 and
    // 30002 is selector 2. 0xFFFFFFFF is above the boundary too, yet must not count as a selector.
    const struct
    {
        uint32_t destination;
        bool selector;
        uint32_t index;
    } destinations[] = {{0, false, 0}, {29999, false, 29999}, {30000, true, 0}, {30002, true, 2}, {0xFFFFFFFFu, false, 0}};
    for (const auto& c : destinations)
    {
        EXPECT_EQ(gaitrix::IsSelectorDestination(c.destination), c.selector) << c.destination;
        // The index is decoded for selector destinations alone, so the index column of the other
        // rows is not compared.
        if (c.selector)
        {
            EXPECT_EQ(gaitrix::SelectorIndexOf(c.destination), c.index);
        }
    }
    gaitrix::LayerConstant layer;
    // Only mode 1 is additive. The values 2 and -1 show that the test is for equality and not for
    // non-zero.
    const int32_t modes[] = {0, 1, 2, -1};
    const bool additive[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i)
    {
        layer.m_LayerBlendingMode = modes[i];
        EXPECT_EQ(layer.IsAdditive(), additive[i]) << modes[i];
    }
}

TEST(ControllerConstant, EveryReadingKindRoundTripsAController)
{
    gaitrix::memory::ChainedAllocator source(16384);
    gaitrix::ControllerConstant* original = BuildController(source);
    // The lambda receives the record that was read, the allocator it lives in and the bytes to
    // compare a rewrite with.
    ReadWithEveryReadingKind(*original, source, 16384, [&](gaitrix::ControllerConstant* read,
                                                           gaitrix::memory::ChainedAllocator& chain,
                                                           const std::vector<uint8_t>& little) {
        // A failed ASSERT leaves the lambda, not the test. The counts are asserted before the
        // arrays are indexed.
        ASSERT_EQ(read->m_StateMachineCount, 1u);
        const gaitrix::StateMachineConstant& machine = *read->m_StateMachineArray[0];
        ASSERT_EQ(machine.m_StateCount, 3u);
        // The fixture sets 1.5 where the default speed is 1, and below 0.75 where the default exit
        // time is 0.9, so a skipped field would show.
        EXPECT_EQ(machine.m_StateConstantArray[1]->m_Speed, 1.5f);
        EXPECT_EQ(machine.m_StateConstantArray[2]->m_TransitionConstantArray[0]->m_ExitTime, 0.75f);
        EXPECT_EQ(read->m_LayerArray[0]->m_BodyMask.word1, 0x1234u);
        // Looks up the tree for motion set 0, which goes through the state's index array as well
        // as its tree array.
        const gaitrix::BlendTreeConstant* run = gaitrix::GetStateBlendTree(*machine.m_StateConstantArray[1], 0);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 0.1f);
        EXPECT_TRUE(read->m_DefaultValues->m_BoolValues[0]);
        // The 3 is the clip count: the fixture uses clips 0 to 2, so a smaller count would fail
        // the check.
        EXPECT_TRUE(gaitrix::ValidateControllerConstant(*read, 3, "read"));
        // Writing the record again must give the same bytes, which also covers the stored fields
        // not compared one by one above.
        EXPECT_EQ(WriteRecord(*read, &chain), little);
    });
}

TEST(ControllerConstant, StoredNodesCarryEmptyDataRecords)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::BlendTreeConstant* tree = BuildLeafTree(chain, 3);
    // The builder leaves the three data records of the leaf null, and writing is what adds them to
    // the source tree, so the asserts below must follow this call. The size adds up to 17 words of
    // 4 bytes, 68 in all.
    const std::vector<uint8_t> bytes = WriteRecord(*tree, &chain);
    const gaitrix::BlendTreeNodeConstant& node = *tree->m_NodeArray[0];
    ASSERT_FALSE(node.m_Blend1dData.IsNull());
    ASSERT_FALSE(node.m_Blend2dData.IsNull());
    ASSERT_FALSE(node.m_BlendDirectData.IsNull());
    // Node count, three IDs, no children, no thresholds, five empty 2D arrays, no direct IDs with the
    // normalize byte padded, clip, duration, cycle offset, mirror byte padded.
    EXPECT_EQ(bytes.size(), 4u * (1 + 3 + 1 + 1 + 5 + 1 + 1 + 1 + 1 + 1 + 1));

    // A separate allocator keeps what is read apart from the source tree.
    gaitrix::memory::ChainedAllocator readChain(4096);
    auto* read = NewRecord<gaitrix::BlendTreeConstant>(readChain);
    EXPECT_FALSE(ReadRecord<StreamBinaryReader>(bytes, *read, readChain));
    EXPECT_EQ(read->m_NodeArray[0]->m_ClipID, 3u);
}

TEST(ControllerConstant, OldDataIsConverted)
{
    gaitrix::memory::ChainedAllocator chain(8192);
    {
        // The stored offset is 0.5, but a version 1 state must come out with 0.
        OldState<1> old;
        gaitrix::StateConstant read;
        ReadOld(old, chain, read);
        EXPECT_EQ(read.m_CycleOffset, 0.0f) << "a version-1 state's cycle offset";
        // Read into the same record, which holds 0 by now, so the 0.5 can only come from the
        // stored data.
        OldState<3> current;
        ReadOld(current, chain, read);
        EXPECT_EQ(read.m_CycleOffset, 0.5f);
    }
    {
        // In version 2 the leaves hold clip IDs, and the leaf infos turn them into clip indices.
        // An ID found at place p of an info becomes m_IndexOffset + p, so 0xABC at place 2 of the
        // info with offset 4 becomes 6.
        OldState<2> old;
        gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>> trees(old.m_BlendTreeConstantArray,
                                                                                   old.m_BlendTreeCount, &chain);
        ASSERT_TRUE(trees.Resize(1));
        trees[0].Set(Build1DTree(chain, 0xABCu, 0x777u));
        gaitrix::LeafInfoConstant* infos =
            NewArray(chain, old.m_LeafInfoCount, old.m_LeafInfoArray, std::vector<gaitrix::LeafInfoConstant>(2));
        NewArray(chain, infos[0].m_IDCount, infos[0].m_IDArray, std::vector<uint32_t>{1, 2});
        infos[0].m_IndexOffset = 0;
        NewArray(chain, infos[1].m_IDCount, infos[1].m_IDArray, std::vector<uint32_t>{7, 8, 0xABCu});
        // The first info holds two IDs but this offset is 4, so an index counted from the
        // preceding IDs would give 4 instead of the expected 6.
        infos[1].m_IndexOffset = 4;
        gaitrix::StateConstant read;
        ReadOld(old, chain, read);
        ASSERT_EQ(read.m_BlendTreeCount, 1u);
        const gaitrix::BlendTreeConstant& tree = *read.m_BlendTreeConstantArray[0];
        EXPECT_EQ(tree.m_NodeArray[1]->m_ClipID, 6u) << "third entry of the second leaf info";
        EXPECT_EQ(tree.m_NodeArray[2]->m_ClipID, 0x777u) << "an ID no leaf info holds is kept";
        // The root has no clip, and the conversion must leave its 0xFFFFFFFF alone.
        EXPECT_EQ(tree.m_NodeArray[0]->m_ClipID, 0xFFFFFFFFu);
    }
    {
        OldNode old;
        NewArray(chain, old.m_ThresholdCount, old.m_Thresholds, std::vector<float>{0, 0.5f, 1});
        gaitrix::BlendTreeNodeConstant read;
        ReadOld(old, chain, read);
        EXPECT_EQ(read.m_BlendEventID, 42u);
        // A new node has no 1D data record, so the conversion has to create one before the three
        // thresholds can move into it.
        ASSERT_FALSE(read.m_Blend1dData.IsNull());
        ASSERT_EQ(read.m_Blend1dData->m_ChildThresholdCount, 3u);
        EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
        EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[2], 1.0f);
    }
}

TEST(ControllerConstant, AnIndexOutOfRangeFailsTheCheckWithTheControllersName)
{
    using Corrupt = std::function<void(gaitrix::ControllerConstant&, gaitrix::memory::Allocator&)>;
    // These two helpers shorten the table below. The table's lambdas capture them by reference, so
    // they must stay alive as long as the cases are used.
    auto machine = [](gaitrix::ControllerConstant& c) -> gaitrix::StateMachineConstant& { return *c.m_StateMachineArray[0]; };
    auto state = [&](gaitrix::ControllerConstant& c, uint32_t i) -> gaitrix::StateConstant& {
        return *machine(c).m_StateConstantArray[i];
    };
    // Each case makes one change to a valid controller, mostly to the first value out of range:
    // state 3 of 3, clip 3 of 3, selector 30001 where only 30000 exists. Child 0 of node 0 points
    // at the node itself, which breaks the rule that a child comes after its parent. The direct
    // case changes just the type, so the node has two children but no direct data record.
    const struct
    {
        const char* fault;
        Corrupt corrupt;
    } cases[] = {
        {"layer state machine", [](auto& c, auto&) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"default state", [&](auto& c, auto&) { machine(c).m_DefaultState = 3; }},
        {"motion set count", [&](auto& c, auto&) { machine(c).m_MotionSetCount = 0xFFFFFFFFu; }},
        {"layer motion set", [](auto& c, auto&) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {"transition destination", [&](auto& c, auto&) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 3; }},
        {"selector destination", [&](auto& c, auto&) { machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 30001; }},
        {"selector transition", [&](auto& c, auto&) { machine(c).m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 9; }},
        {"blend tree index", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantIndexArray[0] = 1; }},
        {"negative blend tree index", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantIndexArray[0] = -2; }},
        {"child index", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 3; }},
        {"child before its parent", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[0] = 0; }},
        {"clip index", [&](auto& c, auto&) { state(c, 2).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID = 3; }},
        {"threshold count", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdCount = 1; }},
        {"2D sizes", [&](auto& c, gaitrix::memory::Allocator& a) {
             gaitrix::BlendTreeNodeConstant& node = *state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0];
             // The type has to change as well, so that the node is judged by its 2D data and no
             // longer by its thresholds.
             node.m_BlendType = gaitrix::kFreeformCartesian2D;
             auto* data = NewRecord<gaitrix::Blend2dDataConstant>(a);
             NewArray(a, data->m_ChildPositionCount, data->m_ChildPositionArray, std::vector<Vector2f>(2));
             NewArray(a, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, std::vector<float>(2));
             // Positions and magnitudes match the two children, but the pair arrays hold 2 and 4
             // entries and cannot both fit the same number of pairs.
             NewArray(a, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, std::vector<Vector2f>(2));
             NewArray(a, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, std::vector<float>(4));
             node.m_Blend2dData.Set(data);
         }},
        {"direct sizes", [&](auto& c, auto&) { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendType = gaitrix::kDirect; }},
        {"parameter layout", [](auto& c, auto&) { c.m_Values->m_ValueArray[2].m_Index = 2; }},
        {"missing state", [&](auto& c, auto&) { machine(c).m_StateConstantArray[1].Set(nullptr); }},
        {"missing condition", [&](auto& c, auto&) { state(c, 0).m_TransitionConstantArray[0]->m_ConditionConstantArray[0].Set(nullptr); }},
    };
    for (const auto& c : cases)
    {
        // The corruption happens in place, so each case builds its own controller.
        gaitrix::memory::ChainedAllocator chain(16384);
        gaitrix::ControllerConstant* controller = BuildController(chain);
        // Passing before the change proves that the failure afterwards comes from the change
        // alone.
        ASSERT_TRUE(gaitrix::ValidateControllerConstant(*controller, 3, "Hero"));
        c.corrupt(*controller, chain);
        // Cleared after the first validation and just before the hook goes in, so the list holds
        // the messages of the second call alone.
        ControllerLog().clear();
        SetLogPreprocessHook(&RecordControllerLog);
        EXPECT_FALSE(gaitrix::ValidateControllerConstant(*controller, 3, "Hero")) << c.fault;
        // Removed before the ASSERT below, which may leave the test and would otherwise keep the
        // hook installed for later tests.
        SetLogPreprocessHook(nullptr);
        // One fault must give exactly one message; the ASSERT also guards the access to element 0.
        ASSERT_EQ(ControllerLog().size(), 1u) << c.fault;
        EXPECT_NE(ControllerLog()[0].find("\"Hero\""), std::string::npos) << ControllerLog()[0];
    }
}

TEST(ControllerConstant, AMissingBlendParameterIsReportedButPasses)
{
    gaitrix::memory::ChainedAllocator chain(16384);
    gaitrix::ControllerConstant* controller = BuildController(chain);
    // 99 is none of the three parameter IDs of the fixture. Unlike a bad index this does not fail
    // the check, but it must still be logged once with the ID.
    controller->m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendEventID = 99;
    ControllerLog().clear();
    SetLogPreprocessHook(&RecordControllerLog);
    EXPECT_TRUE(gaitrix::ValidateControllerConstant(*controller, 3, "Hero"));
    SetLogPreprocessHook(nullptr);
    ASSERT_EQ(ControllerLog().size(), 1u);
    EXPECT_NE(ControllerLog()[0].find("parameter 99"), std::string::npos);
}
