// The character's controller: its layer, states, blend tree and parameters over the character's clips, the
// texts behind its IDs, and its round trip through every reader kind.
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

using namespace LoadingTests;

namespace
{
using CharacterControllerTest = LoadingFixture;

// Builds the character's controller from its clips and checks it in two ways. The first test walks
// the finished constant: layer, states, Run's blend tree, clip list and parameters, turning IDs
// back into text through the controller itself. The second writes that controller in both byte
// orders, reads each copy into an empty controller made here, and writes the result out again, so
// that one byte comparison covers the stored data.
AnimatorController* NewController()
{
    return static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Returns the controller's bytes in native order, which serve both as reader input and as the
// reference a reread controller must reproduce. The check on finishing is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> WriteController(AnimatorController& controller)
{
    TransferTests::VectorSink sink(256);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    controller.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}
} // namespace

TEST_F(CharacterControllerTest, PlaysTheSixClipsOnTheScriptsParameters)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    // Declared after the clips it is built from, so it is destroyed before them.
    const CharacterControllerObject object(character.GetClips());
    AnimatorController* controller = object.Get();
    ASSERT_NE(controller, nullptr);
    const gaitrix::ControllerConstant& constant = *controller->GetControllerConstant();
    ASSERT_EQ(constant.m_LayerCount, 1u);
    const gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateCount, 6u);
    // States hold only a name ID, so comparing the looked-up text checks the ID, the text table
    // and the state order together. That order matters below, where Run is taken by its index 1.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(controller->FindTOSText(machine.m_StateConstantArray[i]->m_NameID),
                  CharacterControllerPlan::kStateNames[i]);
    const gaitrix::BlendTreeConstant* run = gaitrix::GetStateBlendTree(*machine.m_StateConstantArray[1], 0);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_NodeArray[0]->m_BlendEventID, CharacterControllerPlan::NameID("Speed"));
    // The second child reaches full weight at this speed: 0.05 is halfway and gives it 0.5, while
    // 0.5 lies past it and gives 1.
    EXPECT_EQ(run->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 0.1f);
    EXPECT_EQ(controller->GetAnimationClips().size(), 6u);
    // Compared by address: the list must refer to the very clips passed in, at the same positions.
    EXPECT_EQ(static_cast<AnimationClip*>(controller->GetAnimationClips()[2]), character.GetClips()[2]);
    EXPECT_EQ(static_cast<AnimationClip*>(controller->GetAnimationClips()[5]), character.GetClips()[5]);
    const gaitrix::ValueArrayConstant& values = *constant.m_Values;
    // Together with the 17 names looked up below, this count rules out an extra parameter, so
    // adding one means changing both.
    EXPECT_EQ(values.m_Count, 17u);
    for (const char* name : {"Facing", "Grounded", "Indicator", "SelfPropelled", "Frozen", "Speed", "VerticalSpeed",
                             "Land", "Jump", "Gesture", "IdleA", "IdleB", "Death", "Revive", "Captured", "Pose", "Riding"})
    {
        EXPECT_GE(gaitrix::FindValueIndex(&values, CharacterControllerPlan::NameID(name)), 0) << name;
        EXPECT_EQ(controller->FindTOSText(CharacterControllerPlan::NameID(name)), name);
    }
    EXPECT_EQ(values.m_ValueArray[uint32_t(gaitrix::FindValueIndex(&values, CharacterControllerPlan::NameID("Jump")))].m_Type,
              gaitrix::kTriggerType);
}

TEST_F(CharacterControllerTest, ReadsBackThroughEveryReaderKind)
{
    const CharacterClipObjects character;
    const CharacterControllerObject object(character.GetClips());
    AnimatorController& original = *object.Get();
    const std::vector<uint8_t> little = WriteController(original);
    // Produces the opposite byte order, the input for kinds 1 and 3.
    TransferTests::RawLayoutWriter<true> swappedWriter;
    {
        // The constant lives in the controller's own blob allocator, so the writer is tied to that
        // allocator for just this transfer.
        gaitrix::BlobAllocatorScope blobScope(&swappedWriter, &original.GetBlobAllocator());
        swappedWriter.Transfer(original, "Base");
    }
    const std::vector<uint8_t>& big = swappedWriter.bytes;
    TypeTree tree;
    {
        TypeTreeBuilder builder(tree, 0);
        original.TransferTypeTree(builder);
    }
    // Kinds 0 and 1 are the plain and swapped stream readers, 2 and 3 the tolerant reader without
    // and with swapping. Odd kinds therefore take the big bytes.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        AnimatorController* read = NewController();
        const std::vector<uint8_t>& bytes = kind % 2 == 0 ? little : big;
        TransferTests::VectorSource source(bytes, 256);
        if (kind == 0)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, bytes.size());
            read->TransferRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        else if (kind == 1)
        {
            SwappedStreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, bytes.size());
            read->TransferSwappedRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        else
        {
            const TransferInstructionFlags flags = kind == 3 ? TransferInstructionFlags(kSwapEndianess) : 0u;
            TolerantBinaryReader reader(flags, kMemTempAlloc);
            // The tolerant reader finds its fields through the type tree, so it needs the tree's
            // root before the transfer. The bytes themselves come through its cached reader, which
            // is attached to the source separately.
            reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
            reader.GetCachedReader().InitRead(source, 0, bytes.size());
            read->TransferTolerantRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        read->CheckLoadedData();
        EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 1u);
        // Each kind must give the same native-order bytes, even when its input was swapped, so a
        // field that is lost or swapped wrongly shows up here.
        EXPECT_EQ(WriteController(*read), little);
        // The stored size reserves one block that holds the whole constant.
        EXPECT_EQ(read->GetBlobAllocator().GetFirstBlock()->next, nullptr);
        // The object came from Produce and no holder owns it, so each pass deletes its own.
        Object::DeleteObject(read);
    }
}
