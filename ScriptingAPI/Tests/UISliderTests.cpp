// The slider: values kept in their bounds (whole numbers with halves to the even neighbour), the key step and
// moves that stop announcing at the end, the fill's and handle's anchors in each direction (a filled image
// keeping full anchors), and presses on the track, on the handle and with another button.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Checks how a slider turns assignments, navigation moves and pointer presses into a value, and
// how that value places its fill and handle. SetUp builds a track 100 units wide with a fill and a
// handle below it, but the tests that need those parts link them to the slider themselves. Move
// and PointerAt build the event data, which goes straight to the slider's handlers. A listener on
// the value event counts the announcements and keeps the last value.
class UISliders : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        m_Listener = AddUIComponent<UIToolkitScripts::ValueListener>("Listener");
        m_Root = AddRect("Slider");
        // At 100 units wide, one unit along the track is worth 0.01 of the default 0 to 1 range.
        m_Root->set_sizeDelta({100, 20});
        m_Root->set_anchoredPosition({300, 200});
        m_Track = AddRect("Track", m_Root);
        m_Track->set_sizeDelta({100, 20});
        m_Fill = AddRect("Fill", m_Track);
        m_Handle = AddRect("Handle", m_Track);
        // Ten units wide, so a press within 5 units of its centre lands on the handle. The height
        // comes from the anchors, which stretch across the track.
        m_Handle->set_sizeDelta({10, 0});
        m_Slider = AddTo<QE::Slider>(m_Root);
        ASSERT_NE(m_Slider, nullptr);
        m_Slider->get_valueChanged()->AddListener(QE::BindMethod<QE::EventAction1<float>>(m_Listener, "OnValue"));
    }
    void Move(QE::NavigationDirection direction)
    {
        tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(tollan::Ref<QE::EventSystem>(nullptr));
        move->direction = direction;
        m_Slider->VirtualOnMoved(move);
    }
    tollan::Ref<QE::PointerData> PointerAt(float x, QE::PointerButton button = QE::PointerButton::Primary)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
        data->pressedButton = button;
        // Only x varies between events; y stays on the track's centre line so that a press cannot
        // miss the track vertically.
        data->currentPosition = QE::Vector2{x, m_Track->get_position().y};
        return data;
    }

    UIToolkitScripts::ValueListener* m_Listener = nullptr;
    QE::RectTransform* m_Root = nullptr;
    QE::RectTransform* m_Track = nullptr;
    QE::RectTransform* m_Fill = nullptr;
    QE::RectTransform* m_Handle = nullptr;
    QE::Slider* m_Slider = nullptr;
    // Null until the press test creates one; PointerAt puts whatever is here into each event.
    QE::EventSystem* m_System = nullptr;
};
} // namespace

TEST_F(UISliders, ValuesStayInTheirBoundsAndWholeNumbersRoundHalvesToTheEvenNeighbour)
{
    const struct
    {
        float minimum, maximum;
        bool whole;
        // The fraction is (stored - minimum) / (maximum - minimum): 1 in -2..2 gives 3 / 4 = 0.75.
        // Equal bounds give 0 instead of dividing by zero.
        float assigned, stored, fraction;
    } cases[] = {
        {0, 10, true, 2.5f, 2, 0.2f},   {0, 10, true, 3.5f, 4, 0.4f}, {0, 10, true, 12, 10, 1},
        {0, 10, true, -3, 0, 0},        {0, 1, false, 0.3f, 0.3f, 0.3f}, {-2, 2, false, 1, 1, 0.75f},
        {5, 5, false, 7, 5, 0},         {0, 1, false, -1, 0, 0},
    };
    for (const auto& c : cases)
    {
        m_Slider->set_wholeNumbersOnly(c.whole);
        m_Slider->set_minimum(c.minimum);
        m_Slider->set_maximum(c.maximum);
        // Assigned after the bounds and the rounding mode, because the value is fitted to those in
        // force at that moment.
        m_Slider->Virtualset_value(c.assigned);
        EXPECT_EQ(m_Slider->Virtualget_value(), c.stored) << c.assigned << " in " << c.minimum << ".." << c.maximum;
        EXPECT_FLOAT_EQ(m_Slider->get_fraction(), c.fraction) << c.assigned;
        // Widens the bounds before the next case, so that its minimum is never set above an old
        // maximum, as 5 would be after -2..2.
        m_Slider->set_minimum(-100);
        m_Slider->set_maximum(100);
        m_Slider->set_wholeNumbersOnly(false);
    }

    // Raising the minimum above the value moves the value up to it and announces it.
    m_Slider->set_minimum(0);
    m_Slider->set_maximum(10);
    m_Slider->Virtualset_value(2);
    // The assignments above may have announced values already, so the count restarts just before
    // the change under test.
    m_Listener->calls = 0;
    m_Slider->set_minimum(4);
    EXPECT_EQ(m_Slider->Virtualget_value(), 4.0f);
    EXPECT_EQ(m_Listener->calls, 1);
    EXPECT_EQ(m_Listener->last, 4.0f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISliders, MovesAlongTheAxisStepByTheKeyStepAndStopAnnouncingAtTheEnd)
{
    m_Slider->set_wholeNumbersOnly(true);
    m_Slider->set_maximum(10);
    // With whole numbers the step is 1; otherwise it is a tenth of the range, 0.1 for 0 to 1.
    EXPECT_EQ(m_Slider->get_keyStep(), 1.0f);
    m_Slider->set_wholeNumbersOnly(false);
    m_Slider->set_maximum(1);
    EXPECT_FLOAT_EQ(m_Slider->get_keyStep(), 0.1f);

    // Less than one step from the end: 0.95 + 0.1 would be 1.05, so the move has to be cut to 1.
    m_Slider->Virtualset_value(0.95f);
    m_Listener->calls = 0;
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_EQ(m_Slider->Virtualget_value(), 1.0f) << "clamped";
    EXPECT_EQ(m_Listener->calls, 1);
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_EQ(m_Listener->calls, 1) << "the next move announces nothing";
    Move(QE::NavigationDirection::MoveLeft);
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.9f);
    Move(QE::NavigationDirection::MoveUp);
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.9f) << "off the axis: navigation, not a step";

    // Reversed, right lowers the value; vertical, up and down step it.
    m_Slider->set_direction(QE::SliderDirection::IncreasesLeft);
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.8f);
    m_Slider->set_direction(QE::SliderDirection::IncreasesDown);
    Move(QE::NavigationDirection::MoveDown);
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.9f);
    // Automatic navigation keeps the slider's own axis to itself.
    EXPECT_EQ(m_Slider->VirtualNeighbourUp().Get(), nullptr);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISliders, TheFillAndHandleAnchorsFollowTheValueInEachDirectionAndAFilledImageKeepsFullAnchors)
{
    m_Slider->set_fill(m_Fill);
    m_Slider->set_handle(m_Handle);
    m_Slider->Virtualset_value(0.25f);
    const struct
    {
        QE::SliderDirection direction;
        // The fill grows from the edge where the value is lowest. At 0.25 it covers 0 to 0.25, or
        // 0.75 to 1 when reversed, and the handle sits on its moving edge.
        QE::Vector2 fillMin, fillMax, handle;
    } cases[] = {
        {QE::SliderDirection::IncreasesRight, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {QE::SliderDirection::IncreasesLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {QE::SliderDirection::IncreasesUp, {0, 0}, {1, 0.25f}, {0, 0.25f}},
        {QE::SliderDirection::IncreasesDown, {0, 0.75f}, {1, 1}, {0, 0.75f}},
    };
    for (const auto& c : cases)
    {
        m_Slider->set_direction(c.direction);
        const int d = static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(m_Fill->get_anchorMin().x, c.fillMin.x) << d;
        EXPECT_FLOAT_EQ(m_Fill->get_anchorMin().y, c.fillMin.y) << d;
        EXPECT_FLOAT_EQ(m_Fill->get_anchorMax().x, c.fillMax.x) << d;
        EXPECT_FLOAT_EQ(m_Fill->get_anchorMax().y, c.fillMax.y) << d;
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().x, c.handle.x) << d;
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().y, c.handle.y) << d;
        // Relies on the two horizontal directions having the lowest enum values. On the slider's
        // axis both handle anchors coincide; across it they span 0 to 1, so a vertical slider has
        // a maximum x of 1.
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMax().x, c.direction <= QE::SliderDirection::IncreasesLeft ? c.handle.x : 1) << d;
    }

    // Equal bounds put the handle at the start.
    m_Slider->set_direction(QE::SliderDirection::IncreasesRight);
    // Lifts the value from 0.25 to 0.5 as well, so value and both bounds end up equal.
    m_Slider->set_minimum(0.5f);
    m_Slider->set_maximum(0.5f);
    EXPECT_EQ(m_Slider->get_fraction(), 0.0f);
    EXPECT_EQ(m_Handle->get_anchorMin().x, 0.0f);

    // A filled image on the fill takes the fraction as its amount; the fill keeps full anchors.
    m_Slider->set_minimum(0);
    m_Slider->set_maximum(1);
    auto* image = AddTo<QE::Image>(m_Fill);
    image->set_type(QE::ImageType::Filled);
    // The image was added after the fill had been linked, so the fill is unlinked and linked again
    // for the slider to pick the image up.
    m_Slider->set_fill(nullptr);
    m_Slider->set_fill(m_Fill);
    m_Slider->Virtualset_value(0.6f);
    EXPECT_FLOAT_EQ(image->get_fillAmount(), 0.6f);
    EXPECT_EQ(m_Fill->get_anchorMin().x, 0.0f);
    EXPECT_EQ(m_Fill->get_anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().x, 0.6f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISliders, APressOnTheTrackJumpsThereAPressOnTheHandleDragsFromTheGrabPointAndOtherButtonsDoNothing)
{
    // Must exist before the first PointerAt call, which copies it into the event.
    m_System = AddUIComponent<QE::EventSystem>("EventSystem");
    m_Slider->set_fill(m_Fill);
    m_Slider->set_handle(m_Handle);
    // The track's position is its centre, so half its width is taken off to reach the left edge.
    const float left = m_Track->get_position().x - 50;

    m_Slider->VirtualOnPointerPressed(PointerAt(left + 75, QE::PointerButton::Secondary));
    EXPECT_EQ(m_Slider->Virtualget_value(), 0.0f);
    EXPECT_FALSE(m_Slider->get_pointerDown()) << "not even the press is kept";

    // The handle is still at the left edge, far from this point, so the press counts as one on the
    // track.
    m_Slider->VirtualOnPointerPressed(PointerAt(left + 75));
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.75f) << "jumped to the pressed point";
    EXPECT_EQ(m_Listener->last, m_Slider->Virtualget_value());

    // Grabbed 3 units right of the handle's centre: the value stays, a drag keeps the grab point.
    m_Slider->Virtualset_value(0.5f);
    // The handle is centred at 50 and covers 45 to 55, so 53 hits it with an offset of 3. The drag
    // to 63 then gives (63 - 3) / 100 = 0.6.
    m_Slider->VirtualOnPointerPressed(PointerAt(left + 53));
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.5f);
    m_Slider->VirtualOnDragged(PointerAt(left + 63));
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 0.6f);
    m_Slider->VirtualOnDragged(PointerAt(left + 500));
    EXPECT_FLOAT_EQ(m_Slider->Virtualget_value(), 1.0f) << "past the end: the maximum";

    // Reversed: near the right end is near the minimum.
    m_Slider->set_direction(QE::SliderDirection::IncreasesLeft);
    // At the maximum a reversed slider has its handle at the left edge, so this press hits the
    // track and gives 1 - 0.9 = 0.1. The tolerance allows for rounding in the position arithmetic.
    m_Slider->VirtualOnPointerPressed(PointerAt(left + 90));
    EXPECT_NEAR(m_Slider->Virtualget_value(), 0.1f, 1e-5f);

    tollan::Ref<QE::PointerData> drag = PointerAt(left);
    // Set to true first, so that finding it false shows the handler cleared it and a slider drag
    // need not pass the threshold.
    drag->applyDragThreshold = true;
    m_Slider->VirtualOnPotentialDrag(drag);
    EXPECT_FALSE(drag->applyDragThreshold);
    EXPECT_TRUE(Exceptions().empty());
}
