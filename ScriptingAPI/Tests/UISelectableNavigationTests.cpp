// A selectable's navigation and its receivers: the automatic search's scores from the control's edge, ties to
// the one enabled first, the modes' axes and explicit neighbours, moves setting the record's selection, and
// the pointer and selection events driving the shown state and the event system's selection.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Builds the scene each navigation test needs: Control() places selectables by centre, SetMode()
// changes how they navigate, and Pointer() makes the event data that is sent to them. The event
// system is shared through System(), which creates it on first use, so tests that only search run
// without one.
class UISelectableNavigation : public UIToolkitFixture
{
protected:
    void TearDown() override
    {
        // The active system is set through a static call rather than on the fixture, so it is
        // cleared here, ahead of the base teardown, to keep it from carrying over into the next
        // test.
        QE::EventSystem::set_activeSystem(nullptr);
        UIToolkitFixture::TearDown();
    }
    /// A selectable on a rect of `size` whose centre is at `at`.
    QE::Selectable* Control(const char* name, QE::Vector2 at, QE::Vector2 size = {0, 0})
    {
        QE::RectTransform* rect = AddRect(name);
        // With the default zero size a control's centre and edges coincide, so its distance from a
        // search's starting point is exactly the offset it was placed at.
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition(at);
        // Added after the rect is sized and placed. Controls become enabled in the order of the
        // calls to this helper, and the tie rule depends on that order.
        auto* control = AddTo<QE::Selectable>(rect);
        // A non-fatal check, because gtest's ASSERT macros only work in functions that return
        // void.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Reads the settings, changes the mode alone and assigns the whole back, so neighbours already
    // stored in them are kept.
    static void SetMode(QE::Selectable* control, QE::NavigationMode mode)
    {
        QE::NavigationSettings settings = control->get_navigation();
        settings.set_mode(mode);
        control->set_navigation(settings);
    }
    QE::EventSystem* System()
    {
        if (m_System == nullptr)
            m_System = AddUIComponent<QE::EventSystem>("EventSystem");
        return m_System;
    }
    // Makes a new primary-button record by default. Calling it also creates the event system if
    // the test has none yet.
    tollan::Ref<QE::PointerData> Pointer(QE::PointerButton button = QE::PointerButton::Primary)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(System()));
        data->pressedButton = button;
        return data;
    }

    // Null until System() first runs; gtest builds a new fixture object for each test, so each
    // starts without one.
    QE::EventSystem* m_System = nullptr;
};

struct Candidate
{
    // An offset from the searching control's edge point, not a position in the scene.
    float x, y;
    bool interactive = true;
    QE::NavigationMode mode = QE::NavigationMode::AutomaticSearch;
};
} // namespace

// A candidate's score is the dot product of the unit direction with its offset, divided by the
// offset's squared length. Offset (5, 3) to the right gives 5 / (25 + 9) = 0.147 and beats (10, 0)
// with 10 / 100 = 0.1, while (5, 5) gives 5 / 50 = 0.1 and only ties with it. A score has to be
// above zero to win.
TEST_F(UISelectableNavigation, TheSearchPicksTheBestDotOverSquaredDistanceFromTheEdgeAndTiesGoToTheFirstEnabled)
{
    // The control is 20 x 10 at the origin: its edge point is (10, 0) to the right, (-10, 0) to the left,
    // (0, 5) up and (0, -5) down. Candidates are placed relative to that edge point.
    const struct
    {
        const char* what;
        QE::Vector3 direction;
        // Listed in the order they are created and enabled, which is what decides the rows with
        // equal scores.
        std::vector<Candidate> candidates;
        int32_t expected; // index of the winner, -1 for none
    } cases[] = {
        {"off the axis but nearer: 5/34 beats 10/100", {1, 0, 0}, {{10, 0}, {5, 3}}, 1},
        {"the same, enabled the other way round", {1, 0, 0}, {{5, 3}, {10, 0}}, 0},
        {"equal scores 0.1: the first enabled", {1, 0, 0}, {{5, 5}, {10, 0}}, 0},
        {"equal scores, swapped", {1, 0, 0}, {{10, 0}, {5, 5}}, 0},
        {"beside the edge (dot 0) is never chosen", {1, 0, 0}, {{0, 5}, {0, -5}}, -1},
        {"behind is never chosen", {1, 0, 0}, {{-30, 0}}, -1},
        {"refusing interaction is skipped", {1, 0, 0}, {{1, 0, false}, {10, 0}}, 1},
        {"no navigation is skipped", {1, 0, 0}, {{1, 0, true, QE::NavigationMode::NoNavigation}, {10, 0}}, 1},
        {"explicit targets still count as candidates", {1, 0, 0}, {{1, 0, true, QE::NavigationMode::ExplicitTargets}, {10, 0}}, 0},
        {"left from the left edge", {-1, 0, 0}, {{-10, 0}, {-2, 2}}, 1},
        {"up from the top edge", {0, 1, 0}, {{0, 10}, {3, 5}}, 1},
        {"a long direction is normalised", {0, -7, 0}, {{0, -4}, {0, -2}}, 1},
        {"a diagonal leaves by the corner", {1, 1, 0}, {{1, 1}, {-1, -1}}, 0},
    };
    for (const auto& c : cases)
    {
        QE::Selectable* self = Control("Self", {0, 0}, {20, 10});
        // The point is local to the control, but this one sits unrotated at the origin, so it can
        // be added directly to the candidates' offsets. Upwards it is (0, 5), which puts the
        // candidate (3, 5) at (3, 10).
        const QE::Vector3 edge = QE::Selectable::EdgePointInDirection(QE::As<QE::RectTransform>(self->get_transform()),
                                                                      {c.direction.x, c.direction.y});
        std::vector<QE::Selectable*> made;
        for (const Candidate& candidate : c.candidates)
        {
            QE::Selectable* other = Control("Other", {edge.x + candidate.x, edge.y + candidate.y}, {0, 0});
            other->set_canInteract(candidate.interactive);
            SetMode(other, candidate.mode);
            made.push_back(other);
        }
        QE::Selectable* found = self->FindInDirection(c.direction).Get();
        // An index of -1 becomes null, so the rows without a winner go through the same
        // comparison.
        QE::Selectable* expected = c.expected >= 0 ? made[static_cast<size_t>(c.expected)] : nullptr;
        EXPECT_EQ(found, expected) << c.what;
        // Finished rows are disabled so that they drop out of later searches. Otherwise the first
        // row's control at offset (5, 3) would tie with the second row's at the same spot and win
        // by having been enabled earlier.
        self->set_enabled(false);
        for (QE::Selectable* other : made)
            other->set_enabled(false);
    }
    EXPECT_TRUE(Exceptions().empty());
}

// The result is the rectangle's centre plus half its size times the scaled direction. For (-2, 1)
// the larger component is 2, so the direction becomes (-1, 0.5) and the point is (10 - 10, 5 +
// 2.5) = (0, 7.5). A zero direction is left unscaled and gives the centre.
TEST_F(UISelectableNavigation, TheEdgePointScalesTheDirectionUntilItsLargerComponentIsOne)
{
    QE::RectTransform* rect = AddRect("Box");
    rect->set_sizeDelta({20, 10});
    // A corner pivot keeps the local origin away from the centre, so a point measured from the
    // pivot by mistake would not match.
    rect->set_pivot({0, 0}); // the local rectangle runs from (0, 0) to (20, 10): its centre is (10, 5)
    const struct
    {
        QE::Vector2 direction;
        QE::Vector3 expected;
    } cases[] = {
        {{1, 0}, {20, 5, 0}},   {{3, 0}, {20, 5, 0}},     {{0, -1}, {10, 0, 0}},    {{1, 1}, {20, 10, 0}},
        {{0.5f, 1}, {15, 10, 0}}, {{-2, 1}, {0, 7.5f, 0}}, {{0, 0}, {10, 5, 0}},
    };
    for (const auto& c : cases)
    {
        const QE::Vector3 point = QE::Selectable::EdgePointInDirection(rect, c.direction);
        EXPECT_FLOAT_EQ(point.x, c.expected.x) << c.direction.x << "," << c.direction.y;
        EXPECT_FLOAT_EQ(point.y, c.expected.y) << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(point.z, 0.0f);
    }
    // A null rectangle is accepted and gives the zero point.
    const QE::Vector3 none = QE::Selectable::EdgePointInDirection(nullptr, {1, 0});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST_F(UISelectableNavigation, TheModesChooseTheAxesAndExplicitTargetsReturnTheStoredNeighbourNullIncluded)
{
    QE::Selectable* self = Control("Self", {0, 0}, {10, 10});
    // Right and Up each lie behind the other's search. From the right edge point (5, 0), Up is at
    // offset (-5, 50), whose dot product with the direction is -5, so each direction has one
    // possible winner at most.
    QE::Selectable* right = Control("Right", {50, 0});
    QE::Selectable* up = Control("Up", {0, 50});
    QE::Selectable* stored = Control("Stored", {-500, -500});
    stored->set_canInteract(false); // never found by the search, only as the stored neighbour
    using M = QE::NavigationMode;
    const struct
    {
        M mode;
        QE::Selectable* expectRight;
        QE::Selectable* expectUp;
        QE::Selectable* expectLeft;
    } cases[] = {
        {M::AutomaticSearch, right, up, nullptr},
        {M::HorizontalOnly, right, nullptr, nullptr},
        {M::VerticalOnly, nullptr, up, nullptr},
        {M::NoNavigation, nullptr, nullptr, nullptr},
        // Only the left neighbour is stored: the right one is null though a selectable lies there.
        {M::ExplicitTargets, nullptr, nullptr, stored},
    };
    for (const auto& c : cases)
    {
        QE::NavigationSettings settings = self->get_navigation();
        settings.set_mode(c.mode);
        // Stored in every row, not just the explicit one, so the null left neighbours show that
        // the other modes ignore it.
        settings.set_selectOnLeft(stored);
        self->set_navigation(settings);
        EXPECT_EQ(self->VirtualNeighbourRight().Get(), c.expectRight) << static_cast<int>(c.mode);
        EXPECT_EQ(self->VirtualNeighbourUp().Get(), c.expectUp) << static_cast<int>(c.mode);
        EXPECT_EQ(self->VirtualNeighbourLeft().Get(), c.expectLeft) << static_cast<int>(c.mode);
        // Nothing that can be found lies below and no lower neighbour is stored, so this is null
        // in every mode.
        EXPECT_EQ(self->VirtualNeighbourDown().Get(), nullptr) << static_cast<int>(c.mode);
    }

    // A turned control searches along its own axes: a quarter turn makes its right the world's up.
    SetMode(self, M::AutomaticSearch);
    // The mode had to go back to automatic first, since the loop ends on explicit targets, where
    // the right neighbour is null. The turn is counter-clockwise and carries local +x onto world
    // +y, where Up stands.
    self->get_transform()->set_rotation(QE::Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(self->VirtualNeighbourRight().Get(), up);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISelectableNavigation, AMoveSetsTheRecordsSelectionToALiveNeighbourOnly)
{
    QE::Selectable* self = Control("Self", {0, 0}, {10, 10});
    QE::Selectable* right = Control("Right", {50, 0});
    QE::Selectable* below = Control("Below", {0, -50});
    // One record serves all the moves; only its direction changes between them.
    tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(tollan::Ref<QE::EventSystem>(System()));
    const struct
    {
        QE::NavigationDirection direction;
        QE::GameObject* expected;
    } cases[] = {
        {QE::NavigationDirection::MoveRight, right->get_gameObject().Get()},
        {QE::NavigationDirection::MoveDown, below->get_gameObject().Get()},
        {QE::NavigationDirection::MoveLeft, nullptr},
        {QE::NavigationDirection::NoMove, nullptr},
    };
    for (const auto& c : cases)
    {
        // Each row starts again from Self, because the row before may have moved the selection to
        // a neighbour.
        System()->SetSelectionWithOwnRecord(self->get_gameObject());
        move->direction = c.direction;
        QE::UIEvents::SendTo<QE::IMoveReceiver>(self->get_gameObject(), move, QE::EventDispatch::get_moveCall());
        // A null expectation means the move finds no neighbour, and then the selection must stay
        // on Self rather than be cleared.
        QE::GameObject* expected = c.expected != nullptr ? c.expected : self->get_gameObject().Get();
        EXPECT_EQ(System()->get_selection().Get(), expected) << static_cast<int>(c.direction);
    }

    // An explicit neighbour that is not in effect is not selected.
    QE::NavigationSettings settings = self->get_navigation();
    settings.set_mode(QE::NavigationMode::ExplicitTargets);
    settings.set_selectOnRight(right);
    self->set_navigation(settings);
    // Disabled only after being stored, so the settings still name it and the move itself has to
    // turn it down.
    right->set_enabled(false);
    System()->SetSelectionWithOwnRecord(self->get_gameObject());
    move->direction = QE::NavigationDirection::MoveRight;
    self->VirtualOnMoved(move);
    EXPECT_EQ(System()->get_selection().Get(), self->get_gameObject().Get());
    EXPECT_TRUE(Exceptions().empty());
}

// The steps build on one another: each event starts from the hover, press and selection left by
// those before it, so their order matters.
TEST_F(UISelectableNavigation, PointerAndSelectionEventsDriveTheStateAndAPressSelectsOnlyANavigableControl)
{
    QE::Selectable* control = Control("Control", {0, 0}, {10, 10});
    QE::GameObject* go = control->get_gameObject().Get();
    using S = QE::SelectableState;
    // Reads the state afresh at each call, so every check sees the effect of the event just sent.
    auto state = [&] { return control->get_visualState(); };

    QE::UIEvents::SendTo<QE::IPointerEnterReceiver>(go, Pointer(), QE::EventDispatch::get_pointerEnterCall());
    EXPECT_EQ(state(), S::Highlighted) << "hover";

    QE::UIEvents::SendTo<QE::IPointerDownReceiver>(go, Pointer(QE::PointerButton::Secondary),
                                                  QE::EventDispatch::get_pointerDownCall());
    EXPECT_FALSE(control->get_pointerDown()) << "a secondary press changes nothing";
    EXPECT_EQ(state(), S::Highlighted);
    EXPECT_EQ(System()->get_selection().Get(), nullptr);

    QE::UIEvents::SendTo<QE::IPointerDownReceiver>(go, Pointer(), QE::EventDispatch::get_pointerDownCall());
    EXPECT_EQ(state(), S::Pressed);
    EXPECT_EQ(System()->get_selection().Get(), go) << "a press selects the control";
    EXPECT_TRUE(control->get_isSelected()) << "through the select event";

    QE::UIEvents::SendTo<QE::IPointerUpReceiver>(go, Pointer(), QE::EventDispatch::get_pointerUpCall());
    EXPECT_EQ(state(), S::Highlighted) << "released, still selected";
    // After the release both the hover and the selection could account for the highlight. Taking
    // the pointer away shows that the selection alone is enough.
    QE::UIEvents::SendTo<QE::IPointerExitReceiver>(go, Pointer(), QE::EventDispatch::get_pointerExitCall());
    EXPECT_EQ(state(), S::Highlighted) << "selected, pointer gone";

    // The pointer has already left, so clearing the selection removes the last reason for the
    // highlight and the state falls back to Normal.
    System()->SetSelectionWithOwnRecord(nullptr);
    EXPECT_FALSE(control->get_isSelected());
    EXPECT_EQ(state(), S::Normal) << "deselected";

    // Without navigation a press shows Pressed but selects nothing.
    SetMode(control, QE::NavigationMode::NoNavigation);
    // The pointer left earlier, so it enters again before the press. The selection was cleared
    // above, so a null selection afterwards shows that this press set none.
    QE::UIEvents::SendTo<QE::IPointerEnterReceiver>(go, Pointer(), QE::EventDispatch::get_pointerEnterCall());
    QE::UIEvents::SendTo<QE::IPointerDownReceiver>(go, Pointer(), QE::EventDispatch::get_pointerDownCall());
    EXPECT_EQ(state(), S::Pressed);
    EXPECT_EQ(System()->get_selection().Get(), nullptr);

    // SelectThis makes it the selection whatever its mode.
    control->VirtualSelectThis();
    EXPECT_EQ(System()->get_selection().Get(), go);
    EXPECT_TRUE(control->get_isSelected());
    EXPECT_TRUE(Exceptions().empty());
    EXPECT_TRUE(Errors().empty());
}
