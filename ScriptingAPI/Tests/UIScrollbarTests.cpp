// The scroll bar's behaviour: assignments stepped and announced by the stepped value, the handle's anchors in
// each direction, drags from on and off the handle, a held press paging towards the pointer once a frame,
// and moves along its own axis changing the value while the other axis navigates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UIScrollbars : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        m_System = AddUIComponent<QE::EventSystem>("EventSystem");
        m_Listener = AddUIComponent<UIToolkitScripts::ValueListener>("Listener");
        QE::RectTransform* root = AddRect("Bar");
        root->set_sizeDelta({100, 20});
        root->set_anchoredPosition({300, 200});
        m_Area = AddRect("Sliding Area", root);
        m_Area->set_sizeDelta({100, 20});
        m_Handle = AddRect("Handle", m_Area);
        m_Handle->set_sizeDelta({0, 0});
        m_Bar = AddTo<QE::Scrollbar>(root);
        ASSERT_NE(m_Bar, nullptr);
        m_Bar->get_valueChanged()->AddListener(QE::BindMethod<QE::EventAction1<float>>(m_Listener, "OnValue"));
        m_Left = m_Area->get_position().x - 50;
    }
    void TearDown() override
    {
        QE::EventSystem::set_activeSystem(nullptr);
        UIToolkitFixture::TearDown();
    }
    tollan::Ref<QE::PointerData> PointerAt(float x, QE::PointerButton button = QE::PointerButton::Primary)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
        data->pressedButton = button;
        data->currentPosition = QE::Vector2{x, m_Area->get_position().y};
        return data;
    }
    void Move(QE::NavigationDirection direction)
    {
        tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(tollan::Ref<QE::EventSystem>(m_System));
        move->direction = direction;
        m_Bar->VirtualOnMoved(move);
    }
    /// One frame with its end: the bar's paging resumes at the end of the frame.
    void FrameWithEnd()
    {
        RunFrame();
        m_Delayed->Update(kDelayedCallEndOfFrame);
    }

    QE::EventSystem* m_System = nullptr;
    UIToolkitScripts::ValueListener* m_Listener = nullptr;
    QE::RectTransform* m_Area = nullptr;
    QE::RectTransform* m_Handle = nullptr;
    QE::Scrollbar* m_Bar = nullptr;
    float m_Left = 0;
};
} // namespace

TEST_F(UIScrollbars, AnAssignmentIsAnnouncedByItsSteppedValueUnlessThatIsTheValueStoredBefore)
{
    const struct
    {
        const char* what;
        int32_t steps;
        float before, assigned, reported;
        bool announced;
    } cases[] = {
        {"0.3 in five steps", 5, 0, 0.3f, 0.25f, true},
        {"0.375: 1.5 rounds to 2", 5, 0, 0.375f, 0.5f, true},
        {"0.125: 0.5 rounds to 0", 5, 1, 0.125f, 0, true},
        {"0.3 over a stored 0.3", 5, 0.3f, 0.3f, 0.25f, true},
        {"0.25 over a stored 0.25", 5, 0.25f, 0.25f, 0.25f, false},
        {"continuous", 0, 0.5f, 0.37f, 0.37f, true},
        {"the same value", 0, 0.37f, 0.37f, 0.37f, false},
        {"below the range", 0, 0.5f, -1, 0, true},
        {"above the range", 1, 0.5f, 7, 1, true},
    };
    for (const auto& c : cases)
    {
        m_Bar->m_NumberOfSteps = c.steps;
        m_Bar->m_Value = c.before;
        m_Listener->calls = 0;
        m_Bar->set_value(c.assigned);
        EXPECT_FLOAT_EQ(m_Bar->get_value(), c.reported) << c.what;
        EXPECT_EQ(m_Listener->calls, c.announced ? 1 : 0) << c.what;
        if (c.announced)
        {
            EXPECT_FLOAT_EQ(m_Listener->last, c.reported) << c.what;
        }
    }

    // Stored 0.3 while continuous, then five steps: the stepped 0.25 is announced.
    m_Bar->set_stepCount(0);
    m_Bar->set_value(0.3f);
    m_Listener->calls = 0;
    m_Bar->set_stepCount(5);
    EXPECT_EQ(m_Listener->calls, 1);
    EXPECT_FLOAT_EQ(m_Listener->last, 0.25f);
    m_Bar->set_size(3);
    EXPECT_EQ(m_Bar->get_size(), 1.0f) << "the size is clamped";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollbars, TheHandleCoversItsSizeAfterTheValuesShareOfTheRestInEachDirection)
{
    m_Bar->set_handle(m_Handle);
    m_Bar->set_value(0.25f); // size 0.2: the handle starts 0.25 x 0.8 = 0.2 along
    const struct
    {
        QE::ScrollbarDirection direction;
        QE::Vector2 min, max;
    } cases[] = {
        {QE::ScrollbarDirection::IncreasesRight, {0.2f, 0}, {0.4f, 1}},
        {QE::ScrollbarDirection::IncreasesLeft, {0.6f, 0}, {0.8f, 1}},
        {QE::ScrollbarDirection::IncreasesUp, {0, 0.2f}, {1, 0.4f}},
        {QE::ScrollbarDirection::IncreasesDown, {0, 0.6f}, {1, 0.8f}},
    };
    for (const auto& c : cases)
    {
        m_Bar->set_direction(c.direction);
        const int d = static_cast<int>(c.direction);
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().x, c.min.x) << d;
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().y, c.min.y) << d;
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMax().x, c.max.x) << d;
        EXPECT_FLOAT_EQ(m_Handle->get_anchorMax().y, c.max.y) << d;
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollbars, ADragKeepsTheGrabPointOnTheHandleAndAHeldPressPagesTowardsThePointerEachFrame)
{
    m_Bar->set_handle(m_Handle);

    // Off the handle: its centre jumps under the pointer at the first drag step.
    m_Bar->VirtualOnDragBegan(PointerAt(m_Left + 70));
    m_Bar->VirtualOnDragged(PointerAt(m_Left + 70));
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.75f);
    // On the handle, 5 right of its centre (70): the offset stays.
    m_Bar->VirtualOnDragBegan(PointerAt(m_Left + 75));
    m_Bar->VirtualOnDragged(PointerAt(m_Left + 85));
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.875f);
    // A full-length handle leaves nothing to drag over.
    m_Bar->set_size(1);
    m_Bar->VirtualOnDragged(PointerAt(m_Left + 10));
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.875f);
    m_Bar->set_size(0.2f);

    // A secondary press does nothing, not even the pressed look.
    m_Bar->set_value(0);
    m_Bar->VirtualOnPointerPressed(PointerAt(m_Left + 70, QE::PointerButton::Secondary));
    EXPECT_FALSE(m_Bar->get_pointerDown());
    EXPECT_EQ(m_Bar->get_value(), 0.0f);

    // Held at 70 beside the handle (0..20): a page of 0.2 now and at each frame's end until the handle
    // (0.8 places it at 64..84) is under the pointer.
    tollan::Ref<QE::PointerData> press = PointerAt(m_Left + 70);
    m_Bar->VirtualOnPointerPressed(press);
    std::vector<float> values{m_Bar->get_value()};
    for (int frame = 0; frame < 5; ++frame)
    {
        FrameWithEnd();
        values.push_back(m_Bar->get_value());
    }
    const std::vector<float> paged{0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.8f};
    ASSERT_EQ(values.size(), paged.size());
    for (size_t i = 0; i < paged.size(); ++i)
        EXPECT_FLOAT_EQ(values[i], paged[i]) << "step " << i;

    // Released, the paging stops; pressing left of the handle pages back.
    m_Bar->VirtualOnPointerReleased(press);
    FrameWithEnd();
    tollan::Ref<QE::PointerData> back = PointerAt(m_Left + 10);
    m_Bar->VirtualOnPointerPressed(back);
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.6f);
    m_Bar->VirtualOnDragBegan(back);
    FrameWithEnd();
    FrameWithEnd();
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.6f) << "a drag ends the paging";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollbars, AutomaticNavigationStepsAlongTheBarsAxisAndSearchesAcrossIt)
{
    QE::RectTransform* otherRect = AddRect("Right Of The Bar");
    otherRect->set_anchoredPosition({600, 200});
    AddTo<QE::Selectable>(otherRect);
    m_Bar->set_value(0.5f);
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.6f) << "a step of a tenth, though a selectable lies to the right";
    EXPECT_EQ(m_Bar->VirtualNeighbourRight().Get(), nullptr);
    m_Bar->set_direction(QE::ScrollbarDirection::IncreasesLeft);
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 0.5f) << "reversed";

    // Across the axis the move navigates: the other control becomes the selection, the value stays.
    m_Bar->set_direction(QE::ScrollbarDirection::IncreasesUp);
    m_Bar->set_stepCount(3);
    EXPECT_FLOAT_EQ(m_Bar->get_stepFraction(), 0.5f);
    m_System->SetSelectionWithOwnRecord(m_Bar->get_gameObject());
    Move(QE::NavigationDirection::MoveRight);
    EXPECT_EQ(m_System->get_selection().Get(), otherRect->get_gameObject().Get());
    Move(QE::NavigationDirection::MoveUp);
    EXPECT_FLOAT_EQ(m_Bar->get_value(), 1.0f) << "0.5 up by a half-step fraction";
    EXPECT_TRUE(Exceptions().empty());
}
