// The controller asset: every traversal kind, the empty constant a write gives, the text table's order, and
// the checks a controller gets when it loads (faulty indices, behaviour ranges, a stored size too large).
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

using ObjectTests::CapturedConsole;
using ObjectTests::CountCaptured;

namespace
{
// Builds controller assets in memory, streams them to bytes, reads those bytes back and checks
// both the result and the console. FilledController gives the starting asset and Write turns it
// into a little-endian stream; a test may then patch single words of that stream before Read loads
// it into a fresh controller. Read ends with CheckLoadedData, so the tests see a controller as it
// stands after its load checks. The stream's own failure and the faults found by those checks are
// separate results: the first is Read's return value, the second appears in the captured log.
class AnimatorControllerTest : public ObjectTests::ObjectFixture
{
protected:
    static AnimatorController* NewController()
    {
        return static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // A controller whose parts refer to each other within range, so that its load checks log
    // nothing. A test makes one fault by changing one count or index; resizing a list here can
    // therefore break a reference elsewhere.
    static AnimatorController* FilledController()
    {
        AnimatorController* controller = NewController();
        controller->SetName("Hero");
        GaitrixControllerTests::FillController(controller->GetBlobAllocator(), controller->GetOrCreateController());
        controller->SetControllerSize(2048);
        // Given out of ID order on purpose: the stream must hold ID 2 before ID 5.
        controller->GetTOS() = {{5, "b"}, {2, "a"}};
        // Three empty references are enough, since the check on clip indices goes by the list's
        // length. Index 2, which the fixture's jump state uses, is the last valid one.
        controller->GetAnimationClips().resize(3);
        StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescription();
        // The key's state maps to start 0 and count 2, which covers both entries of the index list
        // below; those entries in turn name behaviours 0 and 1 of the two made last.
        description.m_StateMachineBehaviourRanges.push_back({{0x1D1Eu, 0}, {0, 2}});
        description.m_StateMachineBehaviourIndices = {0, 1};
        controller->GetBehaviours().resize(2);
        return controller;
    }

    static std::vector<uint8_t> Write(AnimatorController& controller)
    {
        TransferTests::VectorSink sink(256);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        controller.TransferWrite(writer);
        // Finishing comes before the sink's bytes are taken, so that the writer has handed over
        // all it holds.
        EXPECT_TRUE(writer.FinishWriting());
        return sink.Bytes();
    }

    /// kind 0 read, 1 swapped read, 2 and 3 tolerant read of `tree` (3 swapped); returns whether it failed.
    static bool Read(int kind, const std::vector<uint8_t>& bytes, const TypeTree* tree, AnimatorController& controller)
    {
        TransferTests::VectorSource source(bytes, 256);
        bool failed = true;
        if (kind == 0 || kind == 1)
        {
            // One body serves both plain readers. The branch is settled at compile time because
            // the controller has a separate entry method for each reader type.
            auto run = [&](auto& reader) {
                reader.InitRead(source, 0, bytes.size());
                if constexpr (std::remove_reference_t<decltype(reader)>::kNeedsByteSwap)
                    controller.TransferSwappedRead(reader);
                else
                    controller.TransferRead(reader);
                // Taken before End, so it tells of the transfer alone.
                failed = reader.HasFailed();
                reader.End();
            };
            if (kind == 0)
            {
                StreamBinaryReader reader(0, kMemTempAlloc);
                run(reader);
            }
            else
            {
                SwappedStreamBinaryReader reader(0, kMemTempAlloc);
                run(reader);
            }
        }
        else
        {
            const TransferInstructionFlags flags = kind == 3 ? TransferInstructionFlags(kSwapEndianess) : 0u;
            TolerantBinaryReader reader(flags, kMemTempAlloc);
            // The tolerant reader walks the stored type tree, while its cached reader fetches the
            // bytes; both are given the same range. This is the one branch that uses the tree, so
            // kinds 0 and 1 may pass null.
            reader.Init(tree->Root(), 0, bytes.size(), flags, kMemTempAlloc);
            reader.GetCachedReader().InitRead(source, 0, bytes.size());
            controller.TransferTolerantRead(reader);
            failed = reader.HasFailed();
            reader.End();
        }
        // Runs even after a failed read, and does not change the returned flag: a controller with
        // a bad clip index still counts as read.
        controller.CheckLoadedData();
        return failed;
    }
};

// Finds a run of 32-bit words in host byte order and returns its byte offset, or npos. It steps
// four bytes at a time, so it finds only runs that start on a word boundary.
size_t FindWords(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> pattern(words.size() * 4);
    std::memcpy(pattern.data(), words.data(), pattern.size());
    for (size_t at = 0; at + pattern.size() <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, pattern.data(), pattern.size()) == 0)
            return at;
    return std::string::npos;
}
} // namespace

TEST_F(AnimatorControllerTest, EveryTraversalRoundTripsAController)
{
    AnimatorController* original = FilledController();
    const std::vector<uint8_t> little = Write(*original);
    TransferTests::RawLayoutWriter<true> swappedWriter;
    {
        // Transfer is called directly here rather than through one of the controller's own entry
        // methods, so the test itself ties the controller's blob allocator to the writer for that
        // call.
        gaitrix::BlobAllocatorScope blobScope(&swappedWriter, &original->GetBlobAllocator());
        swappedWriter.Transfer(*original, "Base");
    }
    const std::vector<uint8_t>& big = swappedWriter.bytes;
    // Swapping reorders the bytes inside a value but moves no value, so the two streams must be
    // equally long.
    ASSERT_EQ(big.size(), little.size());
    TypeTree tree;
    {
        TypeTreeBuilder builder(tree, 0);
        original->TransferTypeTree(builder);
    }
    EXPECT_EQ(tree.Root().Version(), 5);
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Controller").Type(), "ControllerConstant");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_StateMachineBehaviours.Array.data").Type(),
                 "PPtr<MonoBehaviour>");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(),
                                          "m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges")
                     .Type(),
                 "map");

    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        AnimatorController* read = NewController();
        // Even kinds take the little-endian bytes and odd kinds the swapped ones: 0 and 2 read
        // `little`, 1 and 3 read `big`.
        EXPECT_FALSE(Read(kind, kind % 2 == 0 ? little : big, &tree, *read));
        EXPECT_STREQ(read->GetName(), "Hero");
        EXPECT_EQ(read->GetControllerSize(), 2048u);
        const gaitrix::ControllerConstant* constant = read->GetControllerConstant();
        ASSERT_EQ(constant->m_LayerCount, 1u);
        EXPECT_EQ(constant->m_StateMachineArray[0]->m_StateConstantArray[1]->m_Speed, 1.5f);
        EXPECT_EQ(read->FindTOSText(2), "a");
        // An ID that the table lacks gives an empty text.
        EXPECT_EQ(read->FindTOSText(7), "");
        EXPECT_EQ(read->GetAnimationClips().size(), 3u);
        ASSERT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourRanges.size(), 1u);
        EXPECT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourRanges[0].first.m_StateID, 0x1D1Eu);
        EXPECT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourRanges[0].second.m_Count, 2u);
        // Writing the loaded controller again compares all stored fields at once, including those
        // not checked above.
        EXPECT_EQ(Write(*read), little);
    }
    EXPECT_TRUE(CapturedConsole().empty());
}

TEST_F(AnimatorControllerTest, WritingWithoutAConstantWritesAnEmptyOne)
{
    AnimatorController* bare = NewController();
    const std::vector<uint8_t> bytes = Write(*bare);
    // Writing has a lasting effect: the root made for the stream stays on the controller.
    ASSERT_NE(bare->GetControllerRoot(), nullptr) << "kept in memory";
    // name (4), size (4), no layers, no state machines (8), an empty value description (4), six empty value
    // arrays (24), empty text table, clips, ranges, indices and behaviours (20).
    EXPECT_EQ(bytes.size(), 4u + 4 + 8 + 4 + 24 + 20);
    AnimatorController* read = NewController();
    EXPECT_FALSE(Read(0, bytes, nullptr, *read));
    EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 0u);
    // An empty value description still loads as an object, not as a null pointer.
    EXPECT_NE(read->GetControllerConstant()->m_Values.Get(), nullptr);
}

TEST_F(AnimatorControllerTest, TheTextTableIsStoredInIDOrderAndARepeatedIDKeepsItsFirstText)
{
    AnimatorController* controller = FilledController();
    std::vector<uint8_t> bytes = Write(*controller);
    const uint32_t a = 'a', b = 'b';
    // Seven words: the count, then ID, length and text for each entry. A one-letter text is padded
    // to four bytes, so it reads as a word equal to its letter.
    const size_t at = FindWords(bytes, {2, 2, 1, a, 5, 1, b});
    ASSERT_NE(at, std::string::npos) << "count 2, then (2, \"a\"), then (5, \"b\")";
    const uint32_t repeated = 2;
    // Sixteen bytes on is the fifth word, the ID 5. Overwriting it gives (2, "a") and (2, "b"), of
    // which the load keeps the first.
    std::memcpy(bytes.data() + at + 16, &repeated, 4);
    AnimatorController* read = NewController();
    EXPECT_FALSE(Read(0, bytes, nullptr, *read));
    ASSERT_EQ(read->GetTOS().size(), 1u);
    EXPECT_EQ(read->FindTOSText(2), "a");
}

TEST_F(AnimatorControllerTest, LoadedFaultsAreLoggedWithTheNameAndNeverReadOutside)
{
    {
        AnimatorController* controller = FilledController();
        controller->GetAnimationClips().resize(2); // the jump state's clip index 2 now names no clip
        const std::vector<uint8_t> bytes = Write(*controller);
        AnimatorController* read = NewController();
        EXPECT_FALSE(Read(0, bytes, nullptr, *read));
        EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 0u) << "evaluates as empty";
        // The loaded constant is still there with its one layer; GetControllerConstant gives an
        // empty one in its place.
        EXPECT_EQ(read->GetControllerRoot()->m_LayerCount, 1u);
        EXPECT_EQ(CountCaptured("Animator controller \"Hero\": clip index 2 is out of range"), 1);
    }
    {
        AnimatorController* controller = FilledController();
        StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescription();
        // Start 1 with count 5 would run to entry 5, but the list has two entries, so the load
        // drops this range and keeps the one before it.
        description.m_StateMachineBehaviourRanges.push_back({{0x0A11u, 0}, {1, 5}});
        // Only behaviours 0 and 1 exist. The 7 is replaced where it stands, not removed, so the
        // list keeps its length and the good range still points at the right entries.
        description.m_StateMachineBehaviourIndices = {0, 7};
        const std::vector<uint8_t> bytes = Write(*controller);
        AnimatorController* read = NewController();
        // The console also holds the previous block's messages; clearing it makes the counts below
        // speak of this load alone.
        CapturedConsole().clear();
        EXPECT_FALSE(Read(0, bytes, nullptr, *read));
        // Unlike a bad clip index, behaviour faults leave the controller constant in use.
        EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 1u);
        ASSERT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourRanges.size(), 1u);
        EXPECT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourRanges[0].first.m_StateID, 0x1D1Eu);
        EXPECT_EQ(read->GetBehaviourDescription().m_StateMachineBehaviourIndices[1], AnimatorController::kNoBehaviourIndex);
        EXPECT_EQ(CountCaptured("are dropped"), 1);
        EXPECT_EQ(CountCaptured("behaviour index 7"), 1);
    }
    {
        AnimatorController* controller = FilledController();
        std::vector<uint8_t> bytes = Write(*controller);
        const uint32_t huge = 0xFFFFFFF0u;
        // The name takes eight bytes, four of length and four letters with no padding, so the
        // stored size fills bytes 8 to 11.
        std::memcpy(bytes.data() + 8, &huge, 4); // after the name "Hero"
        AnimatorController* read = NewController();
        CapturedConsole().clear();
        EXPECT_FALSE(Read(0, bytes, nullptr, *read));
        // The stored size only guides how much memory is reserved, so a value that is too large
        // costs the reservation and not the data.
        EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 1u);
        EXPECT_EQ(CountCaptured("nothing is reserved"), 1);
    }
}
