// Toggles and their groups: the group's hold on its last member, the order of notifications when another
// member comes on, switching all off, membership only while in effect and when moving between groups, the
// members that are on as walked, and the check mark's fade (at once, or over 0.1 s of unscaled time).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/String.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UIToggles : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
    }
    /// A toggle named `name` whose listener logs "name:value", in `group` when given.
    QE::Toggle* Make(const char* name, QE::ToggleGroup* group = nullptr, bool on = false)
    {
        QE::RectTransform* rect = AddRect(name);
        auto* toggle = AddTo<QE::Toggle>(rect);
        EXPECT_NE(toggle, nullptr) << name;
        auto* listener = AddTo<UIToolkitScripts::SwitchListener>(rect);
        listener->name = tollan::NewString(name);
        toggle->get_onToggled()->AddListener(QE::BindMethod<QE::EventAction1<bool>>(listener, "OnSwitched"));
        toggle->SetSwitchedOnNotifying(on, false);
        if (group != nullptr)
            toggle->set_ownerGroup(group);
        return toggle;
    }
    QE::ToggleGroup* Group(bool allowAllOff)
    {
        auto* group = AddUIComponent<QE::ToggleGroup>("Group");
        group->set_allowAllOff(allowAllOff);
        return group;
    }
    static std::string Log()
    {
        tollan::String* log = UIToolkitScripts::SwitchListener::Statics()->log;
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
        return log != nullptr ? tollan::StringToUTF8(log) : std::string();
    }
    static std::vector<QE::Toggle*> Walk(QE::ToggleGroup* group)
    {
        std::vector<QE::Toggle*> on;
        auto* walk = static_cast<QE::FunctionEnumerator*>(static_cast<void*>(group->OnMembers()));
        while (walk->MoveNext())
            on.push_back(static_cast<QE::Toggle*>(static_cast<void*>(walk->get_Current())));
        return on;
    }
    static std::vector<QE::Toggle*> Members(QE::ToggleGroup* group)
    {
        std::vector<QE::Toggle*> members;
        for (int32_t i = 0; i < group->get_members()->GetCount(); ++i)
            members.push_back(group->get_members()->GetItem(i));
        return members;
    }
    void Click(QE::Toggle* toggle)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(nullptr));
        toggle->VirtualOnPointerClicked(data);
    }
};
} // namespace

TEST_F(UIToggles, AGroupHoldsItsLastMemberOnAndSwitchesTheOthersOffBeforeTheNewOneIsAnnounced)
{
    QE::ToggleGroup* group = Group(false);
    QE::Toggle* a = Make("A", group, true);
    QE::Toggle* b = Make("B", group);
    QE::Toggle* c = Make("C", group);
    EXPECT_EQ(Members(group), (std::vector<QE::Toggle*>{a, b, c}));
    Log();

    Click(a);
    EXPECT_TRUE(a->get_switchedOn()) << "the only member on stays on";
    EXPECT_EQ(Log(), "A:1") << "and its listeners hear true";

    Click(b);
    EXPECT_EQ(Log(), "A:0 B:1");
    EXPECT_FALSE(a->get_switchedOn());
    EXPECT_EQ(Walk(group), (std::vector<QE::Toggle*>{b}));

    b->set_switchedOn(true);
    EXPECT_EQ(Log(), "") << "the same value announces nothing";

    group->SwitchAllOff();
    EXPECT_FALSE(group->AnyOn());
    EXPECT_FALSE(group->get_allowAllOff()) << "the group's own rule is kept";
    EXPECT_EQ(Log(), "B:0");

    // With all off allowed, the only member on can be switched off.
    group->set_allowAllOff(true);
    Click(c);
    Click(c);
    EXPECT_EQ(Log(), "C:1 C:0");
    EXPECT_FALSE(group->AnyOn());
    EXPECT_TRUE(Walk(group).empty());

    // The walk reads the values when it is walked.
    auto* walk = static_cast<QE::FunctionEnumerator*>(static_cast<void*>(group->OnMembers()));
    a->set_switchedOn(true);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(static_cast<void*>(walk->get_Current()), static_cast<void*>(a));
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIToggles, AToggleIsAMemberOnlyWhileInEffectAndMovingGroupsSwitchesTheNewGroupsOthersOff)
{
    QE::ToggleGroup* first = Group(false);
    QE::ToggleGroup* second = Group(false);
    QE::Toggle* a = Make("A", first, true);
    QE::Toggle* b = Make("B", first);
    QE::Toggle* c = Make("C", second, true);
    Log();

    // A disabled member leaves the group: the group leaves it alone, and its value is its own.
    b->set_enabled(false);
    EXPECT_EQ(Members(first), (std::vector<QE::Toggle*>{a}));
    b->set_switchedOn(true);
    EXPECT_TRUE(a->get_switchedOn());
    first->SwitchAllOff();
    EXPECT_TRUE(b->get_switchedOn()) << "not a member while disabled";
    EXPECT_EQ(Log(), "B:1 A:0");

    // Enabling it again re-registers it without switching the others or telling anybody.
    a->set_switchedOn(true);
    Log();
    b->set_enabled(true);
    EXPECT_EQ(Members(first), (std::vector<QE::Toggle*>{a, b}));
    EXPECT_TRUE(a->get_switchedOn());
    EXPECT_EQ(Log(), "");

    // Moving A (on) to the second group: the first keeps B, the second switches C off.
    a->set_ownerGroup(second);
    EXPECT_EQ(Members(first), (std::vector<QE::Toggle*>{b}));
    EXPECT_EQ(Members(second), (std::vector<QE::Toggle*>{c, a}));
    EXPECT_FALSE(c->get_switchedOn());
    EXPECT_TRUE(b->get_switchedOn());
    EXPECT_EQ(Log(), "C:0");

    // A group's switch for a toggle that is not its member raises.
    QE::Toggle* stranger = Make("Stranger");
    const std::string raised = RaisedText([&] { second->OnMemberSwitchedOn(stranger); });
    EXPECT_EQ(raised.rfind("ArgumentException: Toggle", 0), 0u) << raised;
    EXPECT_NE(raised.find("Stranger"), std::string::npos) << raised;
    EXPECT_EQ(RaisedClass([&] { second->EnsureMember(nullptr); }), "System.ArgumentException");
    EXPECT_TRUE(a->get_switchedOn()) << "nothing switched";
}

TEST_F(UIToggles, TheCheckMarkJumpsWithoutFadeAndFadesItsAlphaOverATenthOfUnscaledTimeOtherwise)
{
    QE::Toggle* toggle = Make("Toggle");
    QE::RectTransform* mark = AddRect("Mark", toggle->get_transform().Get());
    tollan::Ref<QE::CanvasRenderer> renderer = QE::As<QE::CanvasRenderer>(
        mark->get_gameObject()->AddComponent(tollan::GetTypeObject(tollan::GetClassType(QE::CanvasRenderer::ManagedClass()))));
    ASSERT_NE(renderer.Get(), nullptr);
    auto* image = AddTo<QE::Image>(mark);
    toggle->set_checkmark(image);
    RunFrame(); // the toggle's start shows its value once
    renderer->SetColor({0.2f, 0.4f, 0.6f, 1});
    toggle->PlayFade(true);
    EXPECT_EQ(renderer->GetColor().a, 0.0f) << "off: hidden at once";

    toggle->set_effect(QE::ToggleEffectKind::NoFade);
    toggle->set_switchedOn(true);
    EXPECT_EQ(renderer->GetColor().a, 1.0f) << "no fade: at once";
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 0.2f) << "only alpha changes";

    toggle->set_effect(QE::ToggleEffectKind::FadeAlpha);
    m_Time->SetTimeScale(0.0f);
    m_Time->Update();
    toggle->set_switchedOn(false);
    float elapsed = QE::Time::get_unscaledDeltaTime();
    EXPECT_GT(renderer->GetColor().a, 0.0f) << "fading, not there yet";
    int32_t frames = 0;
    while (renderer->GetColor().a > 0.0f && frames < 200)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Time->Update();
        RunFrame();
        elapsed += QE::Time::get_unscaledDeltaTime();
        ++frames;
    }
    EXPECT_EQ(renderer->GetColor().a, 0.0f);
    EXPECT_GE(elapsed, 0.1f) << "over a tenth of a second, paused";
    EXPECT_LT(elapsed, 0.1f + 0.2f);
    EXPECT_GE(frames, 2);
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 0.4f);
    EXPECT_TRUE(Exceptions().empty());
}

