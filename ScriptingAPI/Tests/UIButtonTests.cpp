// The push button: clicks fire only for the primary button on a usable button, a submit fires once and
// flashes the pressed state back after the fade time of unscaled time (also paused), at once with no fade
// time, and not at all when a listener disables the button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "Platform/Tollan/String.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UIButtons : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        m_System = AddUIComponent<QE::EventSystem>("EventSystem");
        m_Listener = AddUIComponent<UIToolkitScripts::ClickListener>("Listener");
        m_Button = AddTo<UIToolkitScripts::StateLoggingButton>(AddRect("Button"));
        ASSERT_NE(m_Button, nullptr);
        m_Button->get_onPressed()->AddListener(QE::BindMethod<QE::EventAction>(m_Listener, "OnClick"));
        m_Button->shown = nullptr;
    }
    void TearDown() override
    {
        QE::EventSystem::set_activeSystem(nullptr);
        UIToolkitFixture::TearDown();
    }
    std::string Shown() const
    {
        return m_Button->shown != nullptr ? tollan::StringToUTF8(m_Button->shown) : std::string();
    }
    void SetFade(float seconds)
    {
        QE::StateColors colours = m_Button->get_colors();
        colours.set_fadeDuration(seconds);
        m_Button->set_colors(colours);
        m_Button->shown = nullptr;
    }
    void Click(QE::PointerButton button)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
        data->pressedButton = button;
        QE::UIEvents::SendTo<QE::IPointerClickReceiver>(m_Button->get_gameObject(), data,
                                                        QE::EventDispatch::get_clickCall());
    }
    void Submit()
    {
        tollan::Ref<QE::SystemEventData> data = QE::New<QE::SystemEventData>(tollan::Ref<QE::EventSystem>(m_System));
        QE::UIEvents::SendTo<QE::ISubmitReceiver>(m_Button->get_gameObject(), data, QE::EventDispatch::get_submitCall());
    }

    QE::EventSystem* m_System = nullptr;
    UIToolkitScripts::ClickListener* m_Listener = nullptr;
    UIToolkitScripts::StateLoggingButton* m_Button = nullptr;
};
} // namespace

TEST_F(UIButtons, AClickFiresForThePrimaryButtonOnAUsableButtonOnly)
{
    const struct
    {
        const char* what;
        QE::PointerButton button;
        bool interactive, enabled;
        int32_t clicks;
    } cases[] = {
        {"primary", QE::PointerButton::Primary, true, true, 1},
        {"secondary", QE::PointerButton::Secondary, true, true, 0},
        {"tertiary", QE::PointerButton::Tertiary, true, true, 0},
        {"not interactive", QE::PointerButton::Primary, false, true, 0},
        {"disabled", QE::PointerButton::Primary, true, false, 0},
    };
    for (const auto& c : cases)
    {
        m_Listener->clicks = 0;
        m_Button->set_canInteract(c.interactive);
        m_Button->set_enabled(c.enabled);
        if (c.enabled)
            Click(c.button);
        else
            m_Button->VirtualOnPointerClicked([&] {
                tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
                data->pressedButton = c.button;
                return data;
            }());
        EXPECT_EQ(m_Listener->clicks, c.clicks) << c.what;
        m_Button->set_canInteract(true);
        m_Button->set_enabled(true);
    }
    EXPECT_EQ(Shown().find("Pressed"), std::string::npos) << "a click shows no flash of its own";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIButtons, ASubmitFlashesPressedAndShowsTheStateAgainAfterTheFadeOfUnscaledTimeAlsoPaused)
{
    m_Time->SetTimeScale(0.0f);
    m_Time->Update();
    SetFade(0.1f);
    Submit();
    EXPECT_EQ(m_Listener->clicks, 1);
    EXPECT_EQ(Shown(), "Pressed") << "the flash waits for the fade time";
    // The routine's first step ran inside the submit with the frame's unscaled time; every frame adds its own.
    // It must not end before a tenth of a second of it has passed, and ends within a few frames after: the
    // fixture's frames and the time manager's can disagree, and each such frame skips one step of the routine.
    float elapsed = QE::Time::get_unscaledDeltaTime();
    int32_t framesDue = 0;
    for (int32_t frame = 0; frame < 200 && Shown() == "Pressed"; ++frame)
    {
        const bool due = !(elapsed < 0.1f);
        framesDue += due ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Time->Update();
        RunFrame();
        if (!due)
        {
            EXPECT_EQ(Shown(), "Pressed") << "back early, at " << elapsed << " s";
        }
        elapsed += QE::Time::get_unscaledDeltaTime();
    }
    EXPECT_GE(framesDue, 1);
    EXPECT_LE(framesDue, 3);
    EXPECT_EQ(Shown(), "Pressed Normal") << "back to the current state";
    EXPECT_EQ(QE::Time::get_deltaTime(), 0.0f) << "the game stood still meanwhile";
    EXPECT_EQ(m_Listener->clicks, 1) << "fired once";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIButtons, WithoutFadeTimeTheStateReturnsInsideTheSubmitAndADisablingListenerLeavesNoFlash)
{
    SetFade(0.0f);
    Submit();
    EXPECT_EQ(Shown(), "Pressed Normal");

    // Two submits within one fade: each routine shows the state again at its end.
    SetFade(0.05f);
    m_Time->Update();
    Submit();
    Submit();
    for (int frame = 0; frame < 30 && Shown() != "Pressed Pressed Normal Normal"; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Time->Update();
        RunFrame();
    }
    EXPECT_EQ(Shown(), "Pressed Pressed Normal Normal");
    EXPECT_EQ(m_Listener->clicks, 3);

    m_Listener->disableOnClick = m_Button;
    SetFade(0.1f);
    Submit();
    EXPECT_EQ(m_Listener->clicks, 4) << "fired once";
    EXPECT_FALSE(m_Button->get_enabled());
    EXPECT_EQ(Shown().find("Pressed"), std::string::npos) << "no flash: " << Shown();
    Submit();
    EXPECT_EQ(m_Listener->clicks, 4) << "a disabled button fires nothing";
    EXPECT_TRUE(Exceptions().empty());
}
