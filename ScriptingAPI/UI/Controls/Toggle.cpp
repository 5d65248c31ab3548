// The toggle's value with its group's rules, the check mark's fade, group membership while in effect, and the
// group's member list with its switching.
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Events/DebugText.h"

namespace QuarnEngine
{
namespace
{
// Keeps an on/off control in step with its group and its check mark. Value changes go through
// SetSwitchedOnNotifying, which stores the state, lets the group switch the other members off,
// fades the check mark and then raises the event. The group calls back into the same path for the
// other members, so a single click can run it several times, nested. A toggle leaves its group's
// list when it is disabled and rejoins when enabled, while the field naming the group stays set.
constexpr float kCheckmarkFadeSeconds = 0.1f;
} // namespace

void ToggleChangedEvent::Construct() { PersistentEvent1<bool>::Construct(); }

// Toggle

void Toggle::Construct()
{
    // The toggle's own defaults first, then the selectable's.
    m_Effect = ToggleEffectKind::FadeAlpha;
    m_OnToggled = New<ToggleChangedEvent>().Get();
    Selectable::Construct();
}

ToggleEffectKind Toggle::get_effect() { return m_Effect; }
void Toggle::set_effect(ToggleEffectKind value) { m_Effect = value; }
tollan::Ref<Graphic> Toggle::get_checkmark() { return m_Checkmark; }
void Toggle::set_checkmark(tollan::Ref<Graphic> value) { m_Checkmark = value; }
tollan::Ref<ToggleChangedEvent> Toggle::get_onToggled() { return m_OnToggled; }
void Toggle::set_onToggled(tollan::Ref<ToggleChangedEvent> value) { m_OnToggled = value; }
tollan::Ref<ToggleGroup> Toggle::get_ownerGroup() { return m_OwnerGroup; }
bool Toggle::get_switchedOn() { return m_SwitchedOn; }

void Toggle::set_ownerGroup(tollan::Ref<ToggleGroup> value)
{
    SetGroup(value, true);
    PlayFade(true);
}

void Toggle::set_switchedOn(bool value) { SetSwitchedOnNotifying(value, true); }

void Toggle::SetSwitchedOnNotifying(bool value, bool notify)
{
    // This early return also ends the nesting: a group switching off a member that is already off
    // goes no further and raises no event.
    if (static_cast<bool>(m_SwitchedOn) == value)
        return;
    m_SwitchedOn = value;
    ToggleGroup* group = m_OwnerGroup.Get();
    if (Exists(group) && VirtualIsInEffect())
    {
        // The new state is already stored, so AnyOn counts it. If A is the sole member on and
        // all-off is not allowed, switching A off finds none on, and A is put back on. If B was
        // just switched on, the group's call to switch A off finds B on, and A stays off.
        if (m_SwitchedOn || (!group->AnyOn() && !group->m_AllowAllOff))
        {
            m_SwitchedOn = true;
            group->OnMemberSwitchedOn(this);
        }
    }
    PlayFade(m_Effect == ToggleEffectKind::NoFade);
    // The field is sent rather than the argument, because the group rule above may have turned an
    // off back into an on.
    if (notify)
        m_OnToggled->InvokeEvent(static_cast<bool>(m_SwitchedOn));
}

void Toggle::PlayFade(bool instant)
{
    Graphic* checkmark = m_Checkmark.Get();
    if (!Exists(checkmark))
        return;
    checkmark->CrossFadeAlpha(m_SwitchedOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckmarkFadeSeconds, true);
}

void Toggle::SetGroup(tollan::Ref<ToggleGroup> newGroup, bool storeField)
{
    ToggleGroup* old = m_OwnerGroup.Get();
    if (old != nullptr)
        old->RemoveMember(this);
    if (storeField)
        m_OwnerGroup = newGroup.Get();
    // The field is read again because with storeField false it still names the old group. OnEnable
    // rejoins that way, and OnDisable relies on VirtualIsInEffect being false here so as not to be
    // added back.
    ToggleGroup* group = m_OwnerGroup.Get();
    const bool inEffect = VirtualIsInEffect();
    if (group != nullptr && inEffect)
        group->AddMember(this);
    // A toggle returning to the group it already had does not switch the others off; that happens
    // just for a newly given group.
    if (newGroup.Get() != nullptr && newGroup.Get() != old && m_SwitchedOn && inEffect)
        group->OnMemberSwitchedOn(this);
}

void Toggle::Flip()
{
    if (!VirtualIsInEffect() || !VirtualAcceptsInteraction())
        return;
    set_switchedOn(!m_SwitchedOn);
}

void Toggle::OnPointerClicked(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    Flip();
}

void Toggle::OnSubmitted(tollan::Ref<SystemEventData>) { Flip(); }

void Toggle::Rebuild(CanvasUpdate) {}
tollan::Ref<Transform> Toggle::GetOwnTransform() { return Component::get_transform(); }
void Toggle::LayoutComplete() {}
void Toggle::GraphicUpdateComplete() {}
bool Toggle::IsDestroyed() { return WasDestroyed(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetGroup(m_OwnerGroup, false);
    PlayFade(true);
}

void Toggle::OnDisable()
{
    SetGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayFade(true); }

void Toggle::OnDidApplyAnimationProperties()
{
    Graphic* checkmark = m_Checkmark.Get();
    if (checkmark != nullptr)
    {
        const bool shown = !Mathf::Approximately(checkmark->get_canvasRenderer()->GetColor().a, 0.0f);
        if (static_cast<bool>(m_SwitchedOn) != shown)
        {
            // An animation may have written m_SwitchedOn directly, so the check mark's alpha
            // stands for the previous state. With the field true and alpha 0, the field is set
            // back to false and the call then passes true; without the step back, the equality
            // test would swallow the change.
            m_SwitchedOn = shown;
            SetSwitchedOnNotifying(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

// ToggleGroup

void ToggleGroup::Construct() { m_Members = tollan::List<Toggle*>::New(); }

bool ToggleGroup::get_allowAllOff() { return m_AllowAllOff; }
void ToggleGroup::set_allowAllOff(bool value) { m_AllowAllOff = value; }
tollan::Ref<tollan::List<Toggle*>> ToggleGroup::get_members() { return m_Members; }

void ToggleGroup::AddMember(tollan::Ref<Toggle> toggle)
{
    if (!m_Members->Contains(toggle.Get()))
        m_Members->Add(toggle.Get());
}

void ToggleGroup::RemoveMember(tollan::Ref<Toggle> toggle) { m_Members->Remove(toggle.Get()); }

void ToggleGroup::EnsureMember(tollan::Ref<Toggle> toggle)
{
    if (Exists(toggle.Get()) && m_Members->Contains(toggle.Get()))
        return;
    const std::string message = "Toggle " + UIDebugText::Describe(toggle.Get()) + " is not part of ToggleGroup " +
                                UIDebugText::Describe(this);
    RaiseSystemException("ArgumentException", message.c_str());
}

void ToggleGroup::OnMemberSwitchedOn(tollan::Ref<Toggle> toggle)
{
    // The toggle must already be in the list; a null, destroyed or foreign one raises an exception
    // before any member is changed.
    EnsureMember(toggle);
    for (int32_t i = 0; i < m_Members->GetCount(); ++i)
    {
        Toggle* member = m_Members->GetItem(i);
        if (SameObject(member, toggle.Get()))
            continue;
        member->set_switchedOn(false);
    }
}

bool ToggleGroup::AnyOn()
{
    const int32_t count = m_Members->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Toggle* member = m_Members->GetItem(i);
        if (member->m_SwitchedOn)
            return Exists(member);
    }
    return false;
}

tollan::Object* ToggleGroup::OnMembers()
{
    for (int32_t i = 0; i < m_Members->GetCount(); ++i)
    {
        Toggle* member = m_Members->GetItem(i);
        if (member->m_SwitchedOn)
            co_yield member;
    }
}

void ToggleGroup::SwitchAllOff()
{
    const bool allowed = m_AllowAllOff;
    // The rule is lifted during the loop, since otherwise the last member on would be switched
    // back on. The earlier setting is restored afterwards.
    m_AllowAllOff = true;
    for (int32_t i = 0; i < m_Members->GetCount(); ++i)
        m_Members->GetItem(i)->set_switchedOn(false);
    m_AllowAllOff = allowed;
}
} // namespace QuarnEngine
