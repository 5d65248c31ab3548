// The controls as constructed: a new scroll bar's own and selectable defaults, the default colours as the
// 8-bit values over 255, records each control owns rather than shares, and the stepped value and axis the
// stored settings give.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// No test here runs a frame itself: each one builds its bars with NewScrollbar, one rect object
// per bar, and reads them straight back. What is compared is therefore the state left by
// construction plus whatever the test stored.
class UIControlDefaults : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
    }
    QE::Scrollbar* NewScrollbar(const char* name) { return AddTo<QE::Scrollbar>(AddRect(name)); }

    // Channels are compared with exact equality, so the expected side must be computed as the
    // stored one is: 245.0f / 255.0f matches where a rounded 0.96f would not. `what` tells the
    // calls apart, since they share these four lines.
    static void ExpectColor(const QE::Color& actual, const QE::Color& expected, const char* what)
    {
        EXPECT_EQ(actual.r, expected.r) << what;
        EXPECT_EQ(actual.g, expected.g) << what;
        EXPECT_EQ(actual.b, expected.b) << what;
        EXPECT_EQ(actual.a, expected.a) << what;
    }
    static std::string Name(tollan::String* s) { return tollan::StringToUTF8(s); }
};
} // namespace

TEST_F(UIControlDefaults, ANewScrollbarIsInteractableContinuousAndWithoutHandleOrListeners)
{
    QE::Scrollbar* bar = NewScrollbar("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->get_canInteract());
    EXPECT_TRUE(bar->m_GroupsAllow);
    EXPECT_TRUE(bar->VirtualAcceptsInteraction());
    EXPECT_EQ(bar->get_value(), 0.0f);
    EXPECT_EQ(bar->get_size(), 0.2f);
    EXPECT_EQ(bar->get_stepCount(), 0);
    EXPECT_EQ(bar->get_stepFraction(), 0.1f) << "a continuous value moves by a tenth";
    EXPECT_EQ(bar->get_direction(), QE::ScrollbarDirection::IncreasesRight);
    EXPECT_EQ(bar->get_handle().Get(), nullptr);
    EXPECT_EQ(bar->m_GrabOffset.x, 0.0f);
    EXPECT_EQ(bar->m_GrabOffset.y, 0.0f);
    EXPECT_FALSE(bar->m_PressHeldNotDragging);
    // The event object exists from construction, so a listener can be added without assigning an
    // event first, which the two-bar test relies on.
    ASSERT_NE(bar->get_valueChanged().Get(), nullptr);

    // The selectable's part: tint, automatic navigation without neighbours, no sprites or graphic, normal.
    EXPECT_EQ(bar->get_transition(), QE::TransitionKind::Tint);
    QE::NavigationSettings navigation = bar->get_navigation();
    EXPECT_EQ(navigation.get_mode(), QE::NavigationMode::AutomaticSearch);
    EXPECT_EQ(navigation.get_selectOnUp().Get(), nullptr);
    EXPECT_EQ(navigation.get_selectOnDown().Get(), nullptr);
    EXPECT_EQ(navigation.get_selectOnLeft().Get(), nullptr);
    EXPECT_EQ(navigation.get_selectOnRight().Get(), nullptr);
    QE::StateSprites sprites = bar->get_spriteState();
    EXPECT_EQ(sprites.get_highlightedSprite().Get(), nullptr);
    EXPECT_EQ(sprites.get_pressedSprite().Get(), nullptr);
    EXPECT_EQ(sprites.get_disabledSprite().Get(), nullptr);
    EXPECT_EQ(bar->get_stateGraphic().Get(), nullptr);
    EXPECT_EQ(bar->get_stateImage().Get(), nullptr);
    EXPECT_EQ(bar->get_visualState(), QE::SelectableState::Normal);
    EXPECT_FALSE(bar->get_pointerInside() || bar->get_pointerDown() || bar->get_isSelected());
    QE::StateTriggers* triggers = bar->get_animationTriggers().Get();
    // A fatal check, because the following lines call through the pointer and a null would stop
    // the whole run instead of failing this test.
    ASSERT_NE(triggers, nullptr);
    EXPECT_EQ(Name(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(Name(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(Name(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(Name(triggers->get_disabledTrigger()), "Disabled");
    ASSERT_NE(bar->m_GroupScratch.Get(), nullptr);
    EXPECT_EQ(bar->m_GroupScratch->GetCount(), 0);
}

TEST_F(UIControlDefaults, TheDefaultColoursAreTheEightBitValuesOverTwoHundredFiftyFive)
{
    const QE::StateColors defaults = QE::StateColors::DefaultColors();
    const float white = 1.0f, light = 245.0f / 255.0f, grey = 200.0f / 255.0f, half = 128.0f / 255.0f;
    // The literals pin the quotients used as expected values below. EXPECT_FLOAT_EQ allows four
    // units in the last place, so seven digits are enough.
    EXPECT_FLOAT_EQ(light, 0.9607843f);
    EXPECT_FLOAT_EQ(grey, 0.7843137f);
    EXPECT_FLOAT_EQ(half, 0.5019608f);
    QE::StateColors copy = defaults;
    ExpectColor(copy.get_normalColor(), {white, white, white, white}, "normal");
    ExpectColor(copy.get_highlightedColor(), {light, light, light, white}, "highlighted");
    ExpectColor(copy.get_pressedColor(), {grey, grey, grey, white}, "pressed");
    // The grey is that of the pressed colour; the two states differ in alpha alone, 128 / 255
    // against 1.
    ExpectColor(copy.get_disabledColor(), {grey, grey, grey, half}, "disabled");
    EXPECT_EQ(copy.get_tintMultiplier(), 1.0f);
    EXPECT_EQ(copy.get_fadeDuration(), 0.1f);

    // A control's block equals the default field by field.
    QE::StateColors held = NewScrollbar("Bar")->get_colors();
    ExpectColor(held.get_normalColor(), copy.get_normalColor(), "held normal");
    ExpectColor(held.get_highlightedColor(), copy.get_highlightedColor(), "held highlighted");
    ExpectColor(held.get_pressedColor(), copy.get_pressedColor(), "held pressed");
    ExpectColor(held.get_disabledColor(), copy.get_disabledColor(), "held disabled");
    EXPECT_EQ(held.get_tintMultiplier(), copy.get_tintMultiplier());
    EXPECT_EQ(held.get_fadeDuration(), copy.get_fadeDuration());
}

TEST_F(UIControlDefaults, TwoControlsHoldTheirOwnTriggersGroupListsAndEvents)
{
    QE::Scrollbar* first = NewScrollbar("First");
    QE::Scrollbar* second = NewScrollbar("Second");
    EXPECT_NE(first->get_animationTriggers().Get(), second->get_animationTriggers().Get());
    EXPECT_NE(first->m_GroupScratch.Get(), second->m_GroupScratch.Get());
    // Distinct addresses are backed by behaviour: the write goes through the first bar's record,
    // and if the second bar shared it, the next line would read "Squash".
    first->get_animationTriggers()->set_pressedTrigger(tollan::NewString("Squash"));
    EXPECT_EQ(Name(second->get_animationTriggers()->get_pressedTrigger()), "Pressed");

    auto* listener = AddUIComponent<UIToolkitScripts::ValueListener>("Listener");
    first->get_valueChanged()->AddListener(QE::BindMethod<QE::EventAction1<float>>(listener, "OnValue"));
    // The bar without a listener fires first, while the count is still 0, so a shared event would
    // show at once as a call. The payloads differ, 0.75 and 0.25, so `last` also tells which one
    // arrived; both are exact in binary, which lets EXPECT_EQ compare them.
    second->get_valueChanged()->InvokeEvent(0.75f);
    EXPECT_EQ(listener->calls, 0) << "the other bar's event has no listener";
    first->get_valueChanged()->InvokeEvent(0.25f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->last, 0.25f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIControlDefaults, TheStoredValueIsSteppedToTheNearestStepWithHalvesToTheEvenOne)
{
    struct Row
    {
        int32_t steps;
        float stored, value;
    };
    // The value is rounded in units of 1 / (steps - 1). With 5 steps, 0.3 * 4 = 1.2 goes to 1 and
    // gives 0.25, while 0.4 * 4 = 1.6 goes to 2 and gives 0.5. With 0 or 1 steps there is no
    // interval to round to, and the stored value comes back unchanged.
    const Row rows[] = {
        {0, 0.37f, 0.37f}, {1, 0.37f, 0.37f}, {5, 0.3f, 0.25f}, {5, 0.4f, 0.5f},
        // Halfway between two steps: 0.25 of two intervals is 0.5 of one, and 0.75 is 1.5.
        {3, 0.25f, 0.0f}, {3, 0.75f, 1.0f},
    };
    QE::Scrollbar* bar = NewScrollbar("Bar");
    for (const Row& row : rows)
    {
        // The fields are written directly, as stored settings would be, so the stepping seen below
        // happens when get_value reads m_Value.
        bar->m_NumberOfSteps = row.steps;
        bar->m_Value = row.stored;
        EXPECT_FLOAT_EQ(bar->get_value(), row.value) << row.steps << " steps, stored " << row.stored;
    }
    // Depends on the loop's last row: the bar still has 3 steps, and 1 / (3 - 1) = 0.5. A row
    // added at the end with another step count changes this expectation.
    EXPECT_FLOAT_EQ(bar->get_stepFraction(), 0.5f);

    const struct
    {
        QE::ScrollbarDirection direction;
        int32_t axis;
        bool reversed;
    } directions[] = {{QE::ScrollbarDirection::IncreasesRight, 0, false},
                      {QE::ScrollbarDirection::IncreasesLeft, 0, true},
                      {QE::ScrollbarDirection::IncreasesUp, 1, false},
                      {QE::ScrollbarDirection::IncreasesDown, 1, true}};
    for (const auto& row : directions)
    {
        // Axis and reversal both follow from this one field: axis 0 is horizontal and 1 vertical,
        // and the directions that run left or down are the reversed ones.
        bar->m_Direction = row.direction;
        EXPECT_EQ(bar->get_axisIndex(), row.axis) << int32_t(row.direction);
        EXPECT_EQ(bar->get_isReversed(), row.reversed) << int32_t(row.direction);
    }
}
