// The clip asset: every traversal kind, the default compiled clip a write gives, the range, the human test,
// the upgrades of old data and the checks a clip gets when it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Core/Tests/ClipTestSupport.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"

using namespace AnimationClipTests;

namespace
{
class AnimationClipTest : public ClipFixture
{
};

/// Maps every instance ID to itself plus 1000.
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    // An ID of 0 stays 0, so a null reference is still null after remapping, while 41 becomes
    // 1041.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags) override
    {
        // Counted before the test for 0, so a null reference counts as a visit too.
        ++visits;
        return id == 0 ? 0 : id + 1000;
    }
    int visits = 0;
};
} // namespace

// One filled clip is written in both byte orders, read back along four paths and written again.
// Comparing the rewritten bytes with the first write covers the fields that have no check of their
// own.
TEST_F(AnimationClipTest, EveryTraversalRoundTripsAClipWithEveryCurveKind)
{
    AnimationClip* original = NewClip();
    FillClip(*original);
    const std::vector<uint8_t> little = WriteClip(*original);
    const std::vector<uint8_t> big = WriteClipSwapped(*original);
    // Swapping reorders bytes inside values and adds none, so the sizes must match. The contents
    // must differ, or the swapped paths below would be fed ordinary data and prove nothing.
    ASSERT_EQ(big.size(), little.size());
    ASSERT_NE(big, little);
    TypeTree tree;
    BuildClipTree(tree, *original);
    EXPECT_EQ(tree.Root().Version(), 6);
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_MuscleClip").Type(), "ClipMuscleConstant");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_FloatCurves.Array.data.script").Type(), "PPtr<MonoScript>");

    // Kinds 0 and 1 read directly with a reader that matches the byte order. Kinds 2 and 3 go
    // through the type tree, with the last flag telling the tolerant read that the data is
    // swapped.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        AnimationClip* read = NewClip();
        bool failed = true;
        if (kind == 0)
            failed = ReadClip<StreamBinaryReader>(little, *read);
        else if (kind == 1)
            failed = ReadClip<SwappedStreamBinaryReader>(big, *read);
        else
            failed = ReadClipTolerant(tree, kind == 2 ? little : big, kind == 3, *read);
        EXPECT_FALSE(failed);
        // Loading also runs the check that drops bindings which do not cover the curves, so the
        // binding checks below have to come after it.
        read->AwakeAfterLoad(0);
        EXPECT_STREQ(read->GetName(), "every kind");
        ASSERT_EQ(read->GetRotationCurves().size(), 1u);
        EXPECT_EQ(read->GetRotationCurves()[0].curve.GetKey(1).value.y, 0.6f);
        ASSERT_EQ(read->GetPPtrCurves().size(), 1u);
        EXPECT_EQ(read->GetPPtrCurves()[0].curve[2].value.GetInstanceID(), 43);
        EXPECT_EQ(read->GetFloatCurves()[0].script.GetInstanceID(), 31);
        EXPECT_EQ(read->GetSampleRate(), 12.0f);
        ASSERT_NE(read->GetMuscleClipConstant(), nullptr);
        EXPECT_EQ(gaitrix::ClipCurveCount(*read->GetMuscleClipConstant()), 4u);
        ASSERT_EQ(read->GetBindingConstant().genericBindings.size(), 2u) << "the bindings cover the four curves";
        EXPECT_EQ(read->GetBindingConstant().genericBindings[1].script.GetInstanceID(), 32);
        ASSERT_EQ(read->GetEvents().size(), 2u);
        EXPECT_EQ(read->GetEvents()[0].data, "left");
        EXPECT_EQ(read->GetEvents()[0].intParameter, -3);
        // Always written in the unswapped order, whichever path was read, so a single reference
        // buffer serves all four kinds. It also shows that loading left the stored data of this
        // clip as it was.
        EXPECT_EQ(WriteClip(*read), little);
    }

    // The remap visits the references only, and replaces them only when it writes back.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        // A fresh clip for each round, because the round that writes back changes the IDs the
        // expectations start from.
        AnimationClip* clip = NewClip();
        FillClip(*clip);
        ShiftingFunctor functor;
        ReferenceRemapper remapper(0, writeBack);
        remapper.SetGenerateIDFunctor(&functor);
        clip->TransferRemapReferences(remapper);
        // The total is the same in both rounds: 1 float script, 3 keys, 1 curve script, 2 binding
        // scripts and 2 event objects make 9, which leaves 1 for the object list.
        EXPECT_EQ(functor.visits, 10) << "float script, three keys and the curve's script, binding scripts, "
                                        "object list, both events' objects";
        const InstanceID shift = writeBack ? 1000 : 0;
        EXPECT_EQ(clip->GetPPtrCurves()[0].curve[0].value.GetInstanceID(), 41 + shift);
        EXPECT_EQ(clip->GetBindingConstant().pptrCurveMapping[0].GetInstanceID(), 41 + shift);
        EXPECT_EQ(clip->GetEvents()[0].objectReferenceParameter.GetInstanceID(), 51 + shift);
    }
}

// Writing is not a read-only step here: a clip with no compiled clip gets a default one linked to
// it during the write, so its duration goes from 0 to 1.
TEST_F(AnimationClipTest, WritingAClipWithoutACompiledClipWritesADefaultOne)
{
    AnimationClip* bare = NewClip();
    EXPECT_EQ(bare->GetAverageDuration(), 0.0f);
    EXPECT_FALSE(bare->IsLooping());
    const std::vector<uint8_t> bytes = WriteClip(*bare);
    ASSERT_NE(bare->GetMuscleClipRoot(), nullptr) << "linked to the clip";
    // The root is the linked data itself, while this getter gives null as long as the stored size
    // is 0. Code that needs to tell a default from a real compiled clip depends on the difference.
    EXPECT_EQ(bare->GetMuscleClipConstant(), nullptr) << "its stored size is 0";
    EXPECT_EQ(bare->GetAverageDuration(), 1.0f);
    // name (4), flags (4), seven empty curve arrays (28), rate, wrap mode (8), bounds (24), size (4), the
    // default compiled clip (1876), two empty binding arrays (8), no events (4).
    EXPECT_EQ(bytes.size(), 4u + 4 + 28 + 8 + 24 + 4 + 1876 + 8 + 4);

    // The default's records are in the data and are read although the size before them is 0. The
    // duration therefore survives the round trip, and the getter still reports no compiled clip.
    AnimationClip* read = NewClip();
    EXPECT_FALSE(ReadClip<StreamBinaryReader>(bytes, *read));
    EXPECT_EQ(read->GetMuscleClipConstant(), nullptr);
    EXPECT_EQ(read->GetAverageDuration(), 1.0f);
}

TEST_F(AnimationClipTest, TheRangeSpansKeysAndEvents)
{
    struct RangeCase
    {
        const char* name;
        std::vector<float> pptrKeys;
        std::vector<float> floatKeys;
        std::vector<float> events;
        float sampleRate;
        // The expected range. A case fills the key and event lists it needs and leaves the others
        // empty, which adds no curve at all.
        float start, stop;
    };
    // An object key holds its value for one sample, so a last key at 1 with 60 samples a second
    // ends at 1 + 1/60, about 1.0167. Float keys and events end at their own time. With nothing to
    // span the range is 0 to 1, and a rate of 0 makes the extra sample 1/0, hence infinity.
    const RangeCase cases[] = {
        {"object keys end one sample late", {0, 1}, {}, {}, 60, 0, 1 + 1.0f / 60},
        {"an event beyond them", {0, 1}, {}, {3}, 60, 0, 3},
        {"float keys", {}, {-0.5f, 2}, {}, 60, -0.5f, 2},
        {"nothing", {}, {}, {}, 60, 0, 1},
        {"a zero sample rate", {0, 1}, {}, {}, 0, 0, INFINITY},
    };
    for (const RangeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        AnimationClip* clip = NewClip();
        clip->SetSampleRate(test.sampleRate);
        if (!test.pptrKeys.empty())
        {
            // The keys hold null references, since the range depends on their times and not on the
            // objects.
            PPtrCurve curve;
            for (float time : test.pptrKeys)
                curve.curve.push_back({time, PPtr<Object>()});
            clip->GetPPtrCurves().push_back(curve);
        }
        if (!test.floatKeys.empty())
        {
            FloatCurve curve;
            for (float time : test.floatKeys)
                curve.curve.AddKey(Keyframe(time, 0));
            clip->GetFloatCurves().push_back(curve);
        }
        for (float time : test.events)
            clip->GetEvents().push_back(MakeEvent(time, "Go"));
        clip->AwakeAfterLoad(0);
        const std::pair<float, float> range = clip->GetRange();
        EXPECT_FLOAT_EQ(range.first, test.start);
        EXPECT_FLOAT_EQ(range.second, test.stop);
        // The event goes straight into the list, which does not tell the clip that its range is
        // out of date. The old range is returned until the next load call drops the cache.
        clip->GetEvents().push_back(MakeEvent(9, "Late"));
        EXPECT_EQ(clip->GetRange(), range) << "served from the cache";
        clip->AwakeAfterLoad(0);
        // Eight more than the default stop does not matter here; the late event at 9 wins in every
        // case except the zero sample rate, where the stop is already infinite.
        EXPECT_EQ(clip->GetRange().second, std::max(test.stop, 9.0f));
    }
}

TEST_F(AnimationClipTest, MuscleCurvesMakeAClipHumanAndTheApparentSpeedWeighsTurning)
{
    struct HumanCase
    {
        const char* attribute;
        bool human;
    };
    // Muscle names and foot goals make a clip human, while root motion and an ordinary property do
    // not. The class is the Animator's in each case, so the attribute alone decides, and no
    // compiled clip is needed for the answer.
    for (const HumanCase& test : {HumanCase{"Spine Front-Back", true}, HumanCase{"RootT.x", false},
                                  HumanCase{"LeftFootT.x", true}, HumanCase{"m_Weight", false}})
    {
        SCOPED_TRACE(test.attribute);
        AnimationClip* clip = NewClip();
        FloatCurve curve;
        curve.attribute = test.attribute;
        curve.classID = kAnimatorBindingClassID;
        clip->GetFloatCurves().push_back(curve);
        EXPECT_EQ(clip->IsHumanMotion(), test.human);
    }
    AnimationClip* clip = NewClip();
    gaitrix::ClipMuscleConstant& muscle = GiveConstantMuscleClip(*clip, {});
    // The velocity (3, 4, 0) has length 5, and together with an angular speed of 2 the result is
    // 10, so turning raises it above the plain speed.
    muscle.m_AverageSpeed = {3, 4, 0, 0};
    muscle.m_AverageAngularSpeed = 2;
    EXPECT_FLOAT_EQ(clip->GetApparentSpeed(), 10.0f);
}

TEST_F(AnimationClipTest, OldDataIsUpgradedByTheTolerantRead)
{
    struct UpgradeCase
    {
        int16_t version;
        const char* attribute;
        const char* expected;
        bool legacy;
    };
    // Version 4 data gets both upgrades: the rename of motion curves and the legacy flag. Version
    // 5 keeps its names but is still marked legacy, and version 6 gets neither. The second row
    // shows that other Animator attributes pass through version 4 unchanged.
    const UpgradeCase cases[] = {
        {4, "MotionT.y", "RootT.y", true},
        {4, "Spine Front-Back", "Spine Front-Back", true},
        {5, "MotionT.y", "MotionT.y", true},
        {6, "MotionT.y", "MotionT.y", false},
    };
    for (const UpgradeCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.version << " " << test.attribute);
        AnimationClip* original = NewClip();
        FloatCurve curve;
        curve.attribute = test.attribute;
        curve.classID = kAnimatorBindingClassID;
        original->GetFloatCurves().push_back(curve);
        // The same kind of name on a script's curve. A rename that looked at the attribute and
        // ignored the class would alter it in the version 4 cases.
        FloatCurve other = curve;
        other.attribute = "MotionQ.w";
        other.classID = ClassIDOf("MonoBehaviour");
        original->GetFloatCurves().push_back(other);
        const std::vector<uint8_t> bytes = WriteClip(*original);
        TypeTree tree;
        BuildClipTree(tree, *original);
        // The bytes keep the current layout and only the version in the root node changes, so any
        // difference in the result comes from the upgrade and not from different data.
        tree.NodeAt(0).m_Version = test.version;
        AnimationClip* read = NewClip();
        // No load call follows: the upgrades are part of the read itself.
        EXPECT_FALSE(ReadClipTolerant(tree, bytes, false, *read));
        EXPECT_EQ(read->GetFloatCurves()[0].attribute, test.expected);
        EXPECT_EQ(read->GetFloatCurves()[1].attribute, "MotionQ.w") << "only Animator curves are renamed";
        EXPECT_EQ(read->IsLegacy(), test.legacy) << "data before version 6 without an animation type is legacy";
    }
}

TEST_F(AnimationClipTest, BindingsThatDoNotCoverTheCurvesAreDroppedAtLoad)
{
    struct CoverCase
    {
        const char* name;
        std::vector<uint32_t> attributes; // Transform attributes; 0 an Animator value
        uint32_t curves;
        bool kept;
    };
    // A position takes 3 curves, a rotation 4, a scale 3 and an Animator value 1. The first case
    // adds up to 3 + 1 = 4 and is kept. The third needs 3 but has 2, and the last accounts for 1
    // of 3, so both are dropped.
    const CoverCase cases[] = {
        {"a position and a value", {kBindPosition, 0}, 4, true},
        {"a rotation", {kBindRotation}, 4, true},
        {"a scale short of its curves", {kBindScale}, 2, false},
        {"more curves than bindings", {0}, 3, false},
    };
    for (const CoverCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The cases share one captured console and one clip name, so messages of an earlier case
        // would be counted again without this.
        ObjectTests::CapturedConsole().clear();
        AnimationClip* clip = NewClip();
        clip->SetName("runner");
        GiveConstantMuscleClip(*clip, std::vector<float>(test.curves, 0.0f));
        for (uint32_t attribute : test.attributes)
        {
            GenericBinding binding;
            binding.attribute = attribute == 0 ? 77u : attribute;
            binding.classID = attribute == 0 ? kAnimatorBindingClassID : kTransformBindingClassID;
            clip->GetBindingConstant().genericBindings.push_back(binding);
        }
        clip->AwakeAfterLoad(0);
        // Dropping is all or nothing: a mismatch empties the whole list and does not trim it to
        // the part that fits.
        EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), test.kept ? test.attributes.size() : 0u);
        EXPECT_EQ(ObjectTests::CountCaptured("Animation clip \"runner\""), test.kept ? 0 : 1);
    }
}

TEST_F(AnimationClipTest, AKeyStreamThatWouldReadPastItsDataIsLoggedOnceAndNotSampled)
{
    AnimationClip* clip = NewClip();
    clip->SetName("broken");
    gaitrix::ClipMuscleConstant& muscle = GiveConstantMuscleClip(*clip, {5});
    // With one curve in the stream the only valid index is 0, so sampling index 3 would write or
    // read outside the stream's curves.
    const uint32_t words[] = {0, 1, 3, 0, 0, 0, 0}; // one key of curve 3 of a one-curve stream, no final frame
    SetBlobArray(clip->GetBlobAllocator(), muscle.m_Clip->m_StreamedClip.dataCount, muscle.m_Clip->m_StreamedClip.data,
                 std::vector<uint32_t>(std::begin(words), std::end(words)));
    // One streamed curve and one constant curve make two, matched by the two Animator bindings
    // added below.
    muscle.m_Clip->m_StreamedClip.curveCount = 1;
    GenericBinding binding;
    binding.classID = kAnimatorBindingClassID;
    clip->GetBindingConstant().genericBindings.push_back(binding);
    clip->GetBindingConstant().genericBindings.push_back(binding);
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(ObjectTests::CountCaptured("Animation clip \"broken\""), 1);
    // Only the key data is emptied. If the stream's curve were given up as well, two bindings
    // would face one curve, and the cover check would drop them and log a second message.
    EXPECT_EQ(muscle.m_Clip->m_StreamedClip.dataCount, 0u);
    EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), 2u) << "the curve numbering is kept";
}

TEST_F(AnimationClipTest, AStoredCompiledClipSizeTheDataCannotHoldReservesNothing)
{
    AnimationClip* original = NewClip();
    std::vector<uint8_t> bytes = WriteClip(*original);
    // An empty name, the flags, seven empty curve arrays, rate, wrap mode and bounds come first.
    const size_t sizeOffset = 4 + 4 + 28 + 8 + 24;
    uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + sizeOffset, 4);
    // Stops the test if the offset, 68 bytes in, does not land on a 0, so that the patch below
    // does not overwrite some other field.
    ASSERT_EQ(stored, 0u);
    // In decimal this is 4294967280, the number searched for in the message.
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(bytes.data() + sizeOffset, &huge, 4);
    AnimationClip* read = NewClip();
    EXPECT_FALSE(ReadClip<StreamBinaryReader>(bytes, *read));
    EXPECT_EQ(ObjectTests::CountCaptured("stored blob size 4294967280"), 1);
    EXPECT_EQ(read->GetMuscleClipSize(), huge) << "kept as stored";
    // The stored size is no longer 0, so the getter now returns the same default records that it
    // withholds for an unpatched clip.
    ASSERT_NE(read->GetMuscleClipConstant(), nullptr);
    EXPECT_EQ(read->GetMuscleClipConstant()->m_StopTime, 1.0f) << "the records read into ordinary blocks";
    const auto* block = read->GetBlobAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    // Under 1 MiB, so the first block was not sized from the stored value.
    EXPECT_LT(block->capacity, 1u << 20);
}

TEST_F(AnimationClipTest, ClipReferencesResolveToLiveClipsOnly)
{
    AnimationClip* clip = NewClip();
    EXPECT_EQ(static_cast<AnimationClip*>(PPtr<AnimationClip>(clip)), clip);
    EXPECT_EQ(static_cast<AnimationClip*>(PPtr<AnimationClip>()), nullptr);
    // Taken before the deletion, because the pointer must not be followed afterwards.
    const InstanceID id = clip->GetInstanceID();
    Object::DeleteObject(clip);
    EXPECT_EQ(static_cast<AnimationClip*>(PPtr<AnimationClip>(id)), nullptr) << "a deleted clip, nothing to load";
}

TEST_F(AnimationClipTest, UsersHearLoadsAndAreUnlinkedBeforeTheClipGoes)
{
    struct Heard
    {
        AnimationClip* clip;
        int users;
    };
    // Static, so that the lambda can reach it without a capture; one with captures would not
    // convert to a plain function pointer. It outlives the test body and is cleared first for
    // repeated runs.
    static std::vector<Heard> heard;
    heard.clear();
    AnimationClip::SetClipChangedCallback([](AnimationClip* clip, AnimationClipUserNode& users) {
        int count = 0;
        // The list is circular and the node passed in is its head, not a user, so the walk ends on
        // returning to it and leaves it out of the count.
        for (AnimationClipUserNode* node = users.next; node != &users; node = node->next)
            ++count;
        heard.push_back({clip, count});
    });
    AnimationClip* clip = NewClip();
    AnimationClipUserNode first, second;
    clip->AddUser(first);
    clip->AddUser(second);
    EXPECT_EQ(clip->GetUsers().previous, &second) << "appended at the tail";
    clip->AwakeAfterLoad(0);
    // A removed node can be linked again, this time behind the second one, and the count at
    // release is still 2.
    AnimationClip::RemoveUser(first);
    clip->AddUser(first);
    // Gives a notice with a null clip while both users are still linked, then unlinks them. The
    // nodes live on this stack frame, so the clip must not hold on to them past the test.
    clip->ReleaseBeforeDestroy();
    // Reset before the first ASSERT, which could leave the test early with the callback still in
    // place for later clips.
    AnimationClip::SetClipChangedCallback(nullptr);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, clip);
    EXPECT_EQ(heard[0].users, 2);
    EXPECT_EQ(heard[1].clip, nullptr);
    EXPECT_EQ(heard[1].users, 2);
    EXPECT_EQ(first.next, nullptr);
    EXPECT_EQ(second.previous, nullptr);
    EXPECT_EQ(clip->GetUsers().next, &clip->GetUsers()) << "the list is empty";
}
