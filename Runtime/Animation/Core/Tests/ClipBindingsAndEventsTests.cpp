// Bindings rebuilt from old compiled clips and their stored size; which events a playback window fires.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Animation/Core/Tests/ClipTestSupport.h"

using namespace AnimationClipTests;

namespace
{
// Checks how a clip's bindings are rebuilt and laid out in a stream, and how its events are picked
// and delivered. The binding tests fill a constant, by rebuilding it from a muscle clip or by
// hand, and compare its entries or bytes. The event tests walk a time window over a list sorted by
// time, then send a clip's events through a delivery function shared by the whole process, which a
// test must take out again.
class ClipBindingsTest : public ClipFixture
{
};
} // namespace

TEST_F(ClipBindingsTest, OldCompiledClipsGetBindingsFromTheirValueDescription)
{
    AnimationClip* clip = NewClip();
    gaitrix::ClipMuscleConstant& muscle = GiveConstantMuscleClip(*clip, {});
    auto* values = NewBlobRecord<gaitrix::ValueArrayConstant>(clip->GetBlobAllocator());
    const uint32_t position = gaitrix::GetValueNameID(gaitrix::kPositionXValueName);
    const uint32_t rotation = gaitrix::GetValueNameID(gaitrix::kQuaternionXValueName);
    // Eight single floats must become three bindings. The three position parts fold into one
    // binding and the four rotation parts into another, each taking its path from its first part:
    // 0xA1 and 0xB0.
    std::vector<gaitrix::ValueConstant> entries = {
        {0xA1, position, gaitrix::kFloatType, 0}, {0xA2, position + 1, gaitrix::kFloatType, 1},
        {0xA3, position + 2, gaitrix::kFloatType, 2},
    };
    for (uint32_t i = 0; i < 4; ++i)
        entries.push_back({0xB0 + i, rotation + i, gaitrix::kFloatType, 3 + i});
    // A value whose name ID matches no transform part becomes an animator float: its own ID, 7,
    // turns into the attribute and the path is 0.
    entries.push_back({7, 12345, gaitrix::kFloatType, 7});
    SetBlobArray(clip->GetBlobAllocator(), values->m_Count, values->m_ValueArray, entries);
    muscle.m_Clip->m_Binding.Set(values);

    AnimationClipBindingConstant constant;
    RebuildGenericBindings(constant, &muscle);
    ASSERT_EQ(constant.genericBindings.size(), 3u);
    struct Expected
    {
        uint32_t path, attribute;
        uint16_t classID;
    };
    const Expected expected[] = {
        {0xA1, kBindPosition, kTransformBindingClassID},
        {0xB0, kBindRotation, kTransformBindingClassID},
        {0, 7, kAnimatorBindingClassID},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(constant.genericBindings[i].path, expected[i].path);
        EXPECT_EQ(constant.genericBindings[i].attribute, expected[i].attribute);
        EXPECT_EQ(constant.genericBindings[i].classID, expected[i].classID);
        EXPECT_EQ(constant.genericBindings[i].isPPtrCurve, 0);
    }

    muscle.m_Clip->m_Binding.Set(nullptr);
    AnimationClipBindingConstant none;
    RebuildGenericBindings(none, &muscle);
    EXPECT_EQ(none.genericBindings.size(), 0u) << "no value description, no bindings";
}

TEST_F(ClipBindingsTest, TwoBindingsAndOneObjectStreamIn68Bytes)
{
    AnimationClipBindingConstant constant;
    constant.genericBindings.push_back(GenericBinding{});
    constant.genericBindings.push_back(GenericBinding{});
    constant.genericBindings[1].classID = 0x0102;
    constant.genericBindings[1].isPPtrCurve = 1;
    constant.pptrCurveMapping.push_back(PPtr<Object>(InstanceID(9)));
    const std::vector<uint8_t> bytes = TransferTests::WriteStream(constant);
    // A count (4), two bindings of 24 bytes (48), a second count (4) and one object reference (12)
    // make 68.
    EXPECT_EQ(bytes.size(), 68u);
    // The second binding starts at 4 + 24 = 28, so its class ID is at byte 48, low byte first, and
    // its flag at byte 51.
    EXPECT_EQ(bytes[4 + 24 + 20], 0x02) << "classID low byte of the second binding";
    EXPECT_EQ(bytes[4 + 24 + 23], 1) << "isPPtrCurve";
}

TEST(AnimationEventWindow, ForwardWrappedAndBackwardWindowsFireTheirEvents)
{
    struct WindowCase
    {
        const char* name;
        std::vector<float> events;
        bool reverse;
        float from, to;
        std::vector<float> fired;
    };
    // The window leaves out its start and takes in its end: going from 0.2 to 0.5 skips 0.2 and
    // fires 0.5. A forward window whose end lies before its start has wrapped, so it fires 0.95
    // first and then 0.0. Backward windows mirror this and fire in falling order. With equal ends
    // nothing fires, not even an event at that very time.
    const WindowCase cases[] = {
        {"forward", {0.2f, 0.3f, 0.5f, 0.7f}, false, 0.2f, 0.5f, {0.3f, 0.5f}},
        {"forward, wrapped", {0.0f, 0.1f, 0.95f}, false, 0.9f, 0.1f, {0.95f, 0.0f}},
        {"backward", {0.2f, 0.3f, 0.5f}, true, 0.5f, 0.2f, {0.3f, 0.2f}},
        {"backward, wrapped", {0.1f, 0.5f, 0.9f}, true, 0.2f, 0.8f, {0.1f, 0.9f}},
        {"no movement", {0.5f}, false, 0.5f, 0.5f, {}},
    };
    for (const WindowCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<AnimationEvent> events;
        for (float time : test.events)
            events.push_back(MakeEvent(time, "F"));
        std::vector<float> fired;
        WalkAnimationEventWindow(events, test.reverse, test.from, test.to,
                                 [&](size_t index) { fired.push_back(events[index].time); });
        EXPECT_EQ(fired, test.fired);
    }
}

TEST(AnimationEventWindow, AHandlerThatShrinksTheListEndsTheWalkInsideIt)
{
    std::vector<AnimationEvent> events;
    for (float time : {0.1f, 0.2f, 0.3f, 0.4f})
        events.push_back(MakeEvent(time, "F"));
    int calls = 0;
    WalkAnimationEventWindow(events, false, 0.0f, 1.0f, [&](size_t index) {
        ++calls;
        EXPECT_LT(index, events.size());
        // The first call cuts the list to two, so the walk goes on to index 1 and must stop there,
        // though all four events lay in the window.
        if (index == 0)
            events.resize(2);
    });
    EXPECT_EQ(calls, 2);
    calls = 0;
    // Events 0.1 and 0.2 are left. Neither lies after 0.9, so the first fires in the stretch from
    // the start to 0.5, and clearing the list there must keep 0.2 from firing.
    WalkAnimationEventWindow(events, false, 0.9f, 0.5f, [&](size_t index) {
        ++calls;
        EXPECT_LT(index, events.size());
        events.clear();
    });
    EXPECT_EQ(calls, 1) << "wrapped: the second walk sees the emptied list";
}

TEST_F(ClipBindingsTest, ClipEventsGoThroughTheInstalledDelivery)
{
    // Static, because the delivery function captures nothing and can still reach it. It outlives
    // the test, hence the clear before use.
    static std::vector<std::string> delivered;
    delivered.clear();
    AnimationClip* clip = NewClip();
    clip->GetEvents().push_back(MakeEvent(0.25f, "Footstep"));
    clip->GetEvents().push_back(MakeEvent(0.75f, "Land"));
    clip->FireAnimationEvents(*clip, nullptr, nullptr, false, 0.0f, 1.0f);
    EXPECT_TRUE(delivered.empty()) << "no delivery installed";
    SetFireAnimationEventFunction([](AnimationEvent& event, Object&, AnimationState* sender, AnimatorStateInfo*,
                                     AnimatorClipInfo*) {
        EXPECT_EQ(sender, nullptr);
        delivered.push_back(event.functionName);
        return true;
    });
    // The window ends at 0.5, so Footstep at 0.25 is delivered and Land at 0.75 is not.
    clip->FireAnimationEvents(*clip, nullptr, nullptr, false, 0.0f, 0.5f);
    // Taken out before the final check, so that later tests start with no delivery installed.
    SetFireAnimationEventFunction(nullptr);
    EXPECT_EQ(delivered, std::vector<std::string>{"Footstep"});
}
