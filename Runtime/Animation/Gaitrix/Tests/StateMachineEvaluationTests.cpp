// State machine evaluation pieces: exit times across loops, condition modes over every value type, selector
// states with their behaviour messages, and a sender that stops the evaluation.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"

using namespace GaitrixControllerTests;
using namespace GaitrixStateMachineTests;

namespace statemachineevaluationtests
{
// The constant and the value array point into this object's own members, so it has to stay in
// place while a condition is evaluated against it. The last field of an entry is the slot within
// the storage of its type, not the position in the entry list.
struct ConditionValues
{
    ConditionValues()
    {
        entries[0] = {kFloatID, 0, gaitrix::kFloatType, 0};
        entries[1] = {kIntID, 0, gaitrix::kIntType, 0};
        entries[2] = {kBoolID, 0, gaitrix::kBoolType, 0};
        // A trigger shares the bool storage, and slot 1 is the false entry of bools. That is why
        // If on the trigger is expected false and IfNot true, while the plain bool in slot 0 gives
        // the opposite.
        entries[3] = {kTriggerID, 0, gaitrix::kTriggerType, 1};
        // No position storage is set up. The entry lets a condition name a parameter that exists
        // but has a type no mode in the table can compare.
        entries[4] = {kPositionID, 0, gaitrix::kPositionType, 0};
        constant.m_Count = 5;
        constant.m_ValueArray.Set(entries);
        values.m_FloatCount = 1, values.m_FloatValues.Set(&floatValue);
        values.m_IntCount = 1, values.m_IntValues.Set(&intValue);
        values.m_BoolCount = 2, values.m_BoolValues.Set(bools);
    }
    static constexpr uint32_t kFloatID = 11, kIntID = 12, kBoolID = 13, kTriggerID = 14, kPositionID = 15;
    gaitrix::ValueConstant entries[5];
    gaitrix::ValueArrayConstant constant;
    gaitrix::ValueArray values;
    float floatValue = 0.5f;
    int32_t intValue = 3;
    bool bools[2] = {true, false};
};
} // namespace statemachineevaluationtests
using namespace statemachineevaluationtests;

TEST(StateMachineEvaluation, ExitTimesBelowOnePassInEveryLoopAndAboveOneOnlyOnce)
{
    struct Case
    {
        float exitTime, previous, current;
        bool passed;
        float overshoot;
    };
    // An exit time below one recurs in each loop: 0.75 is also met at 1.75 and 2.75, and 0.05 is
    // met at 1.05, so 0.90 -> 1.10 passes with 0.05 to spare. Reaching the time exactly counts, as
    // 2.74 -> 2.75 shows. A time of 1.50 is absolute, so 2.40 -> 2.60 does not pass. A NaN on
    // either side must not pass.
    const Case cases[] = {
        {0.75f, 0.70f, 0.80f, true, 0.05f},  {0.75f, 1.70f, 1.80f, true, 0.05f}, {0.75f, 2.74f, 2.75f, true, 0.0f},
        {0.75f, 0.80f, 1.70f, false, 0},     {0.75f, 0.90f, 1.10f, false, 0},    {0.05f, 0.90f, 1.10f, true, 0.05f},
        {0.95f, 0.90f, 1.10f, true, 0.15f},  {1.50f, 1.40f, 1.60f, true, 0.10f}, {1.50f, 2.40f, 2.60f, false, 0},
        {1.50f, 0.40f, 0.60f, false, 0},     {0.75f, NAN, 0.80f, false, 0},      {1.50f, 1.40f, NAN, false, 0},
    };
    gaitrix::ValueArrayConstant noValues;
    gaitrix::ValueArray noArray;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exitTime << " " << c.previous << " -> " << c.current);
        gaitrix::TransitionConstant transition;
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        gaitrix::TransitionResult result;
        gaitrix::EvaluateTransition(transition, {c.previous, c.current}, result, noValues, noArray);
        EXPECT_EQ(result.passed, c.passed);
        // The overshoot is a float difference such as 0.80 - 0.75, which is not exactly 0.05,
        // hence the tolerance.
        EXPECT_NEAR(result.overshoot, c.overshoot, 1e-5f);
    }
    // Neither exit time nor conditions: never.
    gaitrix::TransitionConstant bare;
    gaitrix::TransitionResult result;
    gaitrix::EvaluateTransition(bare, {0.0f, 5.0f}, result, noValues, noArray);
    EXPECT_FALSE(result.passed);
}

TEST(StateMachineEvaluation, ConditionsCompareByTheirParametersType)
{
    struct Case
    {
        uint32_t mode, id;
        float threshold;
        bool holds;
    };
    using V = ConditionValues;
    // The int holds 3, and the threshold must not be cut to an int first: 3.5 would become 3 and
    // Equals would wrongly hold. A mode that does not suit the type is false even where the
    // numbers agree, as with Equals on the float 0.5 or Greater than -1 on a true bool. Modes 0, 5
    // and 8 and the absent id 99 are false too.
    const Case cases[] = {
        {gaitrix::kConditionEquals, V::kIntID, 3.0f, true},     {gaitrix::kConditionEquals, V::kIntID, 3.5f, false},
        {gaitrix::kConditionNotEqual, V::kIntID, 2.0f, true},   {gaitrix::kConditionGreater, V::kIntID, 2.5f, true},
        {gaitrix::kConditionLess, V::kIntID, 2.5f, false},      {gaitrix::kConditionIf, V::kIntID, 0, false},
        {gaitrix::kConditionGreater, V::kFloatID, 0.25f, true}, {gaitrix::kConditionLess, V::kFloatID, 0.25f, false},
        {gaitrix::kConditionEquals, V::kFloatID, 0.5f, false},  {gaitrix::kConditionGreater, V::kFloatID, NAN, false},
        {gaitrix::kConditionIf, V::kBoolID, 0, true},           {gaitrix::kConditionIfNot, V::kBoolID, 0, false},
        {gaitrix::kConditionIf, V::kTriggerID, 0, false},       {gaitrix::kConditionIfNot, V::kTriggerID, 0, true},
        {gaitrix::kConditionGreater, V::kBoolID, -1, false},    {gaitrix::kConditionIf, V::kPositionID, 0, false},
        {0, V::kBoolID, 0, false},                              {5, V::kBoolID, 0, false},
        {8, V::kBoolID, 0, false},                              {gaitrix::kConditionIf, 99, 0, false},
    };
    const ConditionValues values;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " id " << c.id << " threshold " << c.threshold);
        gaitrix::ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = c.id;
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(gaitrix::EvaluateCondition(condition, values.constant, values.values), c.holds);
    }
}

namespace statemachineevaluationtests
{
/// The fixture controller with Idle -> Run sent through its entry selector (which leads to Run).
class SelectorStateMachineTest : public testing::Test
{
protected:
    SelectorStateMachineTest()
    {
        // The constant is edited here, before a test builds its ControllerRun, because the
        // workspace made by the run holds a record written from this machine. A later edit would
        // leave the two apart.
        constant = BuildController(blob);
        gaitrix::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
        // A destination of 30000 means selector 0 rather than a state. The selector's own
        // transition then leads to state 1.
        machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 30000;
        machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 1;
    }
    // Needs a run, so a test has to create one before calling this.
    gaitrix::StateMachineMemory& Memory() const { return run->Machine(0); }

    // Members are destroyed in reverse order, so the run goes first, while the heap it frees into
    // and the blob holding its constant still exist. Keep run declared last.
    gaitrix::memory::ChainedAllocator blob{8192};
    gaitrix::memory::GaitrixAllocator heap{kMemAnimation};
    gaitrix::ControllerConstant* constant = nullptr;
    std::unique_ptr<ControllerRun> run;
};
} // namespace statemachineevaluationtests

TEST_F(SelectorStateMachineTest, ASelectorOnTheWaySendsItsMessageAndResolvesToItsDestination)
{
    for (const bool wanted : {true, false})
    {
        // A new run per pass starts with an empty sender, so the message count belongs to this
        // pass alone.
        run = std::make_unique<ControllerRun>(*constant, nullptr, 0, heap);
        run->sender.wantsMessages = wanted;
        run->Step(0.1f);
        run->SetFloat(kSpeedID, 1.0f);
        EXPECT_TRUE(run->Step(0.1f));
        EXPECT_TRUE(Memory().m_InTransition);
        EXPECT_EQ(Memory().m_NextStateIndex, 1u);
        EXPECT_EQ(Memory().m_TransitionType, 3u); // a transition through an entry selector
        // Messages being unwanted changes just the count; the destination and transition type
        // above are the same in both passes. This is an ASSERT because the first message is read
        // next.
        ASSERT_EQ(run->sender.count, wanted ? 1u : 0u);
        if (wanted)
        {
            EXPECT_EQ(run->sender.messages[0].fullPathID, 0xE0E0u);
            EXPECT_EQ(run->sender.messages[0].layerIndex, 0);
            EXPECT_EQ(run->sender.messages[0].message, uint32_t(gaitrix::kStateMachineMessageEnter));
        }
    }
}

TEST_F(SelectorStateMachineTest, ASenderThatStopsEndsTheEvaluationAtOnce)
{
    run = std::make_unique<ControllerRun>(*constant, nullptr, 0, heap);
    // CanContinue compares the count with 1, so it holds until the selector's message is recorded
    // and fails straight after it.
    run->sender.stopAfterMessages = 1; // the behaviour called by the selector's message destroys the animator
    run->Step(0.1f);
    run->SetFloat(kSpeedID, 1.0f);
    Memory().m_NextStateIndex = 7; // the behaviour may have freed the memory: it must not be written after
    EXPECT_FALSE(run->Step(0.1f));
    EXPECT_EQ(run->sender.count, 1u);
    EXPECT_EQ(run->graph.created, 2u); // the motion set and Idle's mixer: no next state's mixer
    EXPECT_EQ(Memory().m_NextStateIndex, 7u);
}

TEST_F(SelectorStateMachineTest, ASelectorChainThatLoopsResolvesToTheFirstState)
{
    gaitrix::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    // The selector now leads back to itself. Following it must end by itself, and state 0 is the
    // expected fallback instead of the usual 1.
    machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 30000;
    run = std::make_unique<ControllerRun>(*constant, nullptr, 0, heap);
    run->sender.wantsMessages = false;
    run->Step(0.1f);
    run->SetFloat(kSpeedID, 1.0f);
    run->Step(0.1f);
    EXPECT_TRUE(Memory().m_InTransition);
    EXPECT_EQ(Memory().m_NextStateIndex, 0u);
}
