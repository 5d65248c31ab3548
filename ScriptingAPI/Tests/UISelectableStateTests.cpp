// A selectable's shown state: the state colours from its pointer and selection flags, the tint multiplier on
// all four channels, the disabled look under a canvas group that forbids interaction, and the white tint at
// once when a pressed control is disabled.
#include <gtest/gtest.h>

#include <cstdint>

#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Checks the colour that a selectable control makes its image's renderer show. Each test calls
// Make to build the control, changes its flags, group or enabled state, and reads the result back
// from the renderer through Shown. Show drives the path in order: flags, then the stored state,
// then the refresh. Make sets the fade time to zero, so a colour can be compared right after a
// change.
class UISelectableStates : public UIToolkitFixture
{
protected:
    /// A component of the engine class K added to the object of `on`.
    template <class K> K* AddNative(QE::Component* on)
    {
        return QE::As<K>(on->get_gameObject()->AddComponent(tollan::GetTypeObject(tollan::GetClassType(K::ManagedClass()))))
            .Get();
    }
    /// A selectable tinting the image (with its renderer) on its own object.
    void Make(QE::RectTransform* parent = nullptr)
    {
        m_Rect = AddRect("Control", parent);
        ASSERT_NE(AddNative<QE::CanvasRenderer>(m_Rect), nullptr);
        m_Image = AddTo<QE::Image>(m_Rect);
        // Added after the image, since the control looks for its graphic when it awakes; the check
        // below relies on this order.
        m_Control = AddTo<QE::Selectable>(m_Rect);
        ASSERT_NE(m_Control, nullptr);
        ASSERT_EQ(m_Control->get_stateGraphic().Get(), static_cast<QE::Graphic*>(m_Image)) << "found on Awake";
        // Every change shows at once: the fades themselves are the tweens' concern.
        QE::StateColors colours = m_Control->get_colors();
        colours.set_fadeDuration(0.0f);
        m_Control->set_colors(colours);
    }
    /// The colour the image's renderer shows now.
    QE::Color Shown() { return m_Image->get_canvasRenderer()->GetColor(); }
    void Show(bool inside, bool down, bool selected)
    {
        m_Control->set_pointerInside(inside);
        m_Control->set_pointerDown(down);
        m_Control->set_isSelected(selected);
        // Derives the stored state from the three flags, so it must come after them and before the
        // refresh that shows it.
        m_Control->RecomputeVisualState(nullptr);
        m_Control->RefreshVisualState(true);
    }
    static void ExpectColour(QE::Color actual, QE::Color expected, const char* what)
    {
        EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
        EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
        EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
        EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
    }

    QE::RectTransform* m_Rect = nullptr;
    QE::Image* m_Image = nullptr;
    QE::Selectable* m_Control = nullptr;
};

// The default tints as fractions of a byte: 245 for highlighted, 200 for pressed and disabled, 128
// for the disabled alpha. k200 is about 0.784.
constexpr float k245 = 245.0f / 255.0f, k200 = 200.0f / 255.0f, k128 = 128.0f / 255.0f;
} // namespace

TEST_F(UISelectableStates, TheFlagsPickTheStateAndItsColourTimesTheMultiplierOnEveryChannel)
{
    Make();
    const struct
    {
        const char* what;
        bool inside, down, selected;
        float multiplier;
        // Being down counts only while the pointer is inside, so held outside stays Normal.
        // Pressed wins over selected when all three flags are set.
        QE::SelectableState state;
        QE::Color colour;
    } cases[] = {
        {"nothing", false, false, false, 1, QE::SelectableState::Normal, {1, 1, 1, 1}},
        {"hover", true, false, false, 1, QE::SelectableState::Highlighted, {k245, k245, k245, 1}},
        {"selected", false, false, true, 1, QE::SelectableState::Highlighted, {k245, k245, k245, 1}},
        {"held inside", true, true, false, 1, QE::SelectableState::Pressed, {k200, k200, k200, 1}},
        {"held outside", false, true, false, 1, QE::SelectableState::Normal, {1, 1, 1, 1}},
        {"pressed doubled", true, true, true, 2, QE::SelectableState::Pressed, {2 * k200, 2 * k200, 2 * k200, 2}},
        {"halved", true, false, false, 0.5f, QE::SelectableState::Highlighted, {k245 / 2, k245 / 2, k245 / 2, 0.5f}},
    };
    for (const auto& c : cases)
    {
        QE::StateColors colours = m_Control->get_colors();
        // Scales alpha too and is not clamped to 1: 2 * 200 / 255 is about 1.57, with an alpha of
        // 2. Set in each case because all cases share one control.
        colours.set_tintMultiplier(c.multiplier);
        m_Control->set_colors(colours);
        Show(c.inside, c.down, c.selected);
        EXPECT_EQ(m_Control->get_visualState(), c.state) << c.what;
        ExpectColour(Shown(), c.colour, c.what);
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISelectableStates, AGroupForbiddingInteractionShowsDisabledUntilItAllowsItAgain)
{
    QE::RectTransform* panel = AddRect("Panel");
    auto* group = AddNative<QE::CanvasGroup>(panel);
    ASSERT_NE(group, nullptr);
    Make(panel);
    // Hover comes first so that the stored state differs from the disabled look, and the hover
    // tint can return later without another Show.
    Show(true, false, false);

    group->set_interactable(false);
    m_Control->VirtualOnCanvasGroupChanged();
    EXPECT_FALSE(m_Control->VirtualAcceptsInteraction());
    RunFrame();
    ExpectColour(Shown(), {k200, k200, k200, k128}, "forbidden");
    EXPECT_EQ(m_Control->get_visualState(), QE::SelectableState::Highlighted) << "the stored state stays";

    group->set_interactable(true);
    m_Control->VirtualOnCanvasGroupChanged();
    RunFrame();
    ExpectColour(Shown(), {k245, k245, k245, 1}, "allowed again");

    // A control that refuses interaction itself shows the same.
    m_Control->set_canInteract(false);
    RunFrame();
    ExpectColour(Shown(), {k200, k200, k200, k128}, "own flag off");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UISelectableStates, DisablingAPressedControlTintsWhiteAtOnceAndEnablingShowsNormal)
{
    Make();
    QE::StateColors colours = m_Control->get_colors();
    // Grey instead of the default white, so that the white shown on disabling cannot be mistaken
    // for the normal colour.
    colours.set_normalColor({0.5f, 0.5f, 0.5f, 1});
    m_Control->set_colors(colours);
    Show(true, true, true);
    ExpectColour(Shown(), {k200, k200, k200, 1}, "pressed");

    // No frame runs before the checks, so the tint and the flag resets have to happen inside this
    // call.
    m_Control->set_enabled(false);
    ExpectColour(Shown(), {1, 1, 1, 1}, "white, not the normal colour");
    EXPECT_FALSE(m_Control->get_pointerInside());
    EXPECT_FALSE(m_Control->get_pointerDown());
    EXPECT_FALSE(m_Control->get_isSelected());

    m_Control->set_enabled(true);
    EXPECT_EQ(m_Control->get_visualState(), QE::SelectableState::Normal);
    ExpectColour(Shown(), {0.5f, 0.5f, 0.5f, 1}, "normal at once");
    EXPECT_TRUE(Exceptions().empty());
}
