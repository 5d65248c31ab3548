// Script data from damaged or hostile files: stored counts that the data cannot hold, references to objects
// of another class than the field's, data cut at every byte, and commands run without data.
#include <cstring>

#include "Runtime/Core/Math/AnimationCurve.h"

#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"
#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/TransferCommandCache.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

namespace FieldsTests
{
namespace
{
using BadInput = FieldsFixture;
using ::ScriptingTests::Transform;

// Overwrites four bytes in the host's byte order. The offset is not checked, so the caller must
// leave room for all four.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

/// Hands every reference back unchanged.
class KeepFunctor : public GenerateIDFunctor
{
public:
    // With the ID unchanged, any reference that differs after a remap was changed by the storing
    // step and not by the functor.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags) override { return id; }
};
} // namespace

// Each case damages one count in otherwise good data and runs it through the plain, byte-swapped
// and tolerant reads.
TEST_F(BadInput, StoredCountsThatTheDataCannotHoldFailTheReadWithEmptyArrays)
{
    // Hero with empty arrays and texts: weights' count at 36, tags' at 40, the curve's key count at 64.
    MonoBehaviour* hero = AddScript(NewGameObject("go"), Classes().Hero);
    // Written while the arrays and texts are empty, which fixes the offsets used below. Changing
    // Hero's fields or their default contents moves them.
    const std::vector<uint8_t> clean = WriteFields(*hero);
    TypeTree layout;
    FieldsTypeTree(*hero, layout);
    const std::vector<uint8_t> bigClean = ToBigEndian(layout, clean);
    const struct
    {
        size_t offset;
        // The counts cover different ways a size check can go wrong. With four-byte elements,
        // 0x7fffffff * 4 wraps in 32 bits to -4, which would pass a signed comparison; 0x10000000
        // * 4 does not wrap but is far beyond the data; -1 is negative from the start.
        int32_t count;
    } cases[] = {{36, 0x7fffffff}, {36, 0x10000000}, {36, -1}, {40, 0x20000000}, {64, 0x7ffffff0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " count " << c.count);
        std::vector<uint8_t> bytes = clean;
        PutInt(bytes, c.offset, c.count);
        std::vector<uint8_t> bigBytes = bigClean;
        // PutInt writes host order, so the count is swapped first: 0x10000000 has to stand in the
        // big-endian data as 10 00 00 00.
        PutInt(bigBytes, c.offset, int32_t(__builtin_bswap32(uint32_t(c.count))));
        for (bool swapped : {false, true})
        {
            ScriptingTests::ClearLoggedEntries();
            Hero* h = Instance<Hero>(hero);
            // Cleared before each read, so an array found afterwards was made by this read and not
            // left by an earlier one.
            h->weights = nullptr;
            h->tags = nullptr;
            const bool ok = swapped ? SwappedReadFields(*hero, bigBytes) : ReadFields(*hero, bytes);
            EXPECT_FALSE(ok);
            EXPECT_GE(ScriptingTests::CountLogged("does not fit"), 1);
            // A refused count must still leave a usable empty array, not null.
            if (c.offset == 36)
            {
                ASSERT_NE(h->weights, nullptr);
                EXPECT_EQ(h->weights.Length(), 0);
            }
            if (c.offset == 64)
            {
                // The managed curve's m_Ptr leads to the native curve, where the key count can be
                // checked directly.
                EXPECT_EQ(static_cast<AnimationCurveTpl<float>*>(h->curve->m_Ptr)->GetKeyCount(), 0);
            }
        }
        // The tolerant reader refuses the same count against the object's bytes.
        ScriptingTests::ClearLoggedEntries();
        // The tolerant read's result is not checked here; what matters is that weights ends up
        // null or empty and never with elements.
        Instance<Hero>(hero)->weights = nullptr;
        TolerantReadFields(*hero, layout, bytes);
        if (c.offset == 36)
        {
            EXPECT_TRUE(Instance<Hero>(hero)->weights == nullptr || Instance<Hero>(hero)->weights.Length() == 0);
        }
    }
}

// A reference of the wrong class must become null without failing the read, both in a direct field
// and in one inside a nested object.
TEST_F(BadInput, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    GameObject* go = NewGameObject("go");
    ScriptingObjectPtr gameObject = GetOrCreateScriptingWrapper(go);
    auto* transform = static_cast<Transform*>(GetOrCreateScriptingWrapper(&go->GetComponentAtIndex(0)));
    MonoBehaviour* source = AddScript(go, Classes().Hero);
    Hero* h = Instance<Hero>(source);
    // The field is typed Transform; the data names the game object.
    h->anchor = reinterpret_cast<Transform*>(gameObject);
    // The nested object gets the same wrong reference, so the class check is also tested one level
    // down.
    h->inner = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    h->inner->owner = reinterpret_cast<Transform*>(gameObject);
    const std::vector<uint8_t> wrong = WriteFields(*source);
    h->anchor = transform;
    h->inner->owner = transform;
    // The control data: the same object with proper references. It shows that a null in the other
    // case comes from the class check and not from references that are never read.
    const std::vector<uint8_t> right = WriteFields(*source);
    TypeTree layout;
    FieldsTypeTree(*source, layout);

    // 0 is the plain read, 1 the byte-swapped read and 2 the tolerant read.
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE(kind);
        for (const std::vector<uint8_t>* bytes : {&wrong, &right})
        {
            // A new component for every read, so no reference from an earlier pass can satisfy the
            // expectation.
            MonoBehaviour* read = AddScript(NewGameObject("copy"), Classes().Hero);
            if (kind == 0)
                ASSERT_TRUE(ReadFields(*read, *bytes));
            else if (kind == 1)
                ASSERT_TRUE(SwappedReadFields(*read, ToBigEndian(layout, *bytes)));
            else
                ASSERT_TRUE(TolerantReadFields(*read, layout, *bytes));
            Hero* r = Instance<Hero>(read);
            // Compares addresses, not contents: it asks which of the two buffers this pass is
            // reading.
            Transform* expected = bytes == &right ? transform : nullptr;
            EXPECT_EQ(r->anchor, expected);
            ASSERT_NE(r->inner, nullptr);
            EXPECT_EQ(r->inner->owner, expected);
        }
    }
    // A remap pass resolves the IDs again with the same check.
    h->anchor = reinterpret_cast<Transform*>(gameObject);
    // The functor keeps every ID, so anchor can only become null through the class check made when
    // the reference is stored. owner still holds the transform from the control data and has to
    // survive the same pass.
    KeepFunctor keep;
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&keep);
    TransferScriptFields(remapper, source->GetInstance(), source->GetClass(), source->GetScriptCache());
    EXPECT_EQ(h->anchor, nullptr);
    EXPECT_EQ(h->inner->owner, transform);
}

// Tries every length from nothing to one byte short, so the cut falls inside each count, text,
// reference and padding once.
TEST_F(BadInput, DataCutAtEveryByteReadsWithoutFaultsInEveryReadKind)
{
    GameObject* go = NewGameObject("go");
    MonoBehaviour* source = AddScript(go, Classes().Hero);
    Hero* h = Instance<Hero>(source);
    // Gives the data a number, a text and a reference with contents, so that cuts also land inside
    // those.
    h->health = 5;
    h->title = NewString("knight");
    h->anchor = static_cast<Transform*>(GetOrCreateScriptingWrapper(&go->GetComponentAtIndex(0)));
    const std::vector<uint8_t> bytes = WriteFields(*source);
    TypeTree layout;
    FieldsTypeTree(*source, layout);
    const std::vector<uint8_t> bigEndian = ToBigEndian(layout, bytes);
    // One target serves all lengths, so after the first pass each read starts from whatever the
    // previous partial read left behind.
    MonoBehaviour* read = AddScript(NewGameObject("copy"), Classes().Hero);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        // The copy holds exactly `length` bytes, so the missing part is really absent and not just
        // hidden behind a smaller size.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        const std::vector<uint8_t> cutBig(bigEndian.begin(), bigEndian.begin() + std::ptrdiff_t(length));
        ScriptingTests::ClearLoggedEntries();
        EXPECT_FALSE(ReadFields(*read, cut));
        EXPECT_FALSE(SwappedReadFields(*read, cutBig));
        // At least two messages in total for the plain and the swapped read; the log was cleared
        // just before them.
        EXPECT_GE(ScriptingTests::CountLogged("corrupted"), 2);
        // The result is ignored on purpose of the check: a tolerant read of cut data only has to
        // finish without a fault.
        TolerantReadFields(*read, layout, cut);
        // This is the first pass, so the target has not yet taken any values from longer data.
        if (length == 0)
        {
            // Nothing could be read: the values read as zero.
            EXPECT_EQ(Instance<Hero>(read)->health, 0);
            EXPECT_EQ(Instance<Hero>(read)->anchor, nullptr);
        }
    }
}

TEST_F(BadInput, CommandsRunWithoutDataTouchNothing)
{
    // What every transfer does when a nested object or element could not be made: no data, nothing stored,
    // and the reads stay in step with the data.
    MonoBehaviour* source = AddScript(NewGameObject("go"), Classes().EveryKind);
    // Written from a real object; its size is what the runs without data are measured against.
    const std::vector<uint8_t> bytes = WriteFields(*source);
    TypeTree layout;
    FieldsTypeTree(*source, layout);
    const std::vector<uint8_t> bigEndian = ToBigEndian(layout, bytes);
    for (ScriptTransferKind kind : {kScriptTransferWrite, kScriptTransferRead, kScriptTransferSwappedRead,
                                    kScriptTransferRemap})
    {
        SCOPED_TRACE(int(kind));
        ScriptCommandList list;
        BuildScriptCommands(GetScriptKindTable(kind), Classes().EveryKind, list, 0, MakeScriptTransferKey(kind), true);
        // Names the class but has a null data pointer, which is how the commands learn that there
        // is no object to load from or store to.
        const ManagedDataRef none{true, nullptr, Classes().EveryKind};
        if (kind == kScriptTransferWrite)
        {
            TransferTests::VectorSink sink(64);
            StreamBinaryWriter writer(0, kMemTempAlloc);
            writer.InitWrite(sink);
            RunScriptCommands(list, &writer, none);
            ASSERT_TRUE(writer.FinishWriting());
            // Values that could not be loaded must still take their place in the output, or a
            // later read would be out of step.
            EXPECT_EQ(sink.Bytes().size(), bytes.size());
        }
        else if (kind == kScriptTransferRemap)
        {
            // A remap has no stream to measure, so this case passes when the run completes without
            // touching the null data.
            KeepFunctor keep;
            ReferenceRemapper remapper(0, true);
            remapper.SetGenerateIDFunctor(&keep);
            RunScriptCommands(list, &remapper, none);
        }
        else if (kind == kScriptTransferRead)
        {
            TransferTests::VectorSource source(bytes, 64);
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, bytes.size());
            RunScriptCommands(list, &reader, none);
            EXPECT_FALSE(reader.HasFailed());
            // The values are consumed although they have nowhere to go. Stopping short or running
            // over would shift every field that follows.
            EXPECT_EQ(reader.End(), bytes.size());
        }
        else
        {
            // The same check on byte-swapped data, which has the same length because swapping
            // changes only the order of bytes inside each value.
            TransferTests::VectorSource source(bigEndian, 64);
            SwappedStreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, bigEndian.size());
            RunScriptCommands(list, &reader, none);
            EXPECT_FALSE(reader.HasFailed());
            EXPECT_EQ(reader.End(), bigEndian.size());
        }
    }
}
} // namespace FieldsTests
