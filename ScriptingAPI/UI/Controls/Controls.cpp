// The construction of the controls: the default records, the trigger names each control owns, the
// selectable's defaults and the scroll bar's own before them, and the plain queries over what is stored; the
// selectable's visual state, its transitions and its canvas groups' permission; its navigation (explicit
// neighbours or the automatic search) and the pointer and selection events that drive its state; the scroll
// bar's value, handle, drags, paging press and moves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Controls/AxisNavigation.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
namespace
{
// Durations are in seconds. This one fills the default colour record, and TintTo uses it for every
// tint that is not instant.
constexpr float kDefaultFadeSeconds = 0.1f;
constexpr float kDefaultHandleSize = 0.2f;
// The fraction a move changes the value by when the bar has no steps: from 0.5 it leads to 0.4 or
// 0.6.
constexpr float kContinuousStepFraction = 0.1f;

// Turns 0 to 255 channels into the 0 to 1 floats a Color holds, so 200 becomes about 0.784 and 128
// about 0.502.
Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color32::ToColor(Color32{r, g, b, a}); }

/// A reference member of a record under the stored object's own equality (both null is equal).
template <class T> bool SameMember(const tollan::Ref<T>& a, const tollan::Ref<T>& b)
{
    // The stored side is asked for the comparison, so a null there is answered first. A null on
    // the incoming side alone still goes through the stored object's equality.
    T* stored = a.Get();
    T* incoming = b.Get();
    if (stored == nullptr)
        return incoming == nullptr;
    return value_setter_detail::StoredEquals(static_cast<tollan::Object*>(static_cast<void*>(stored)),
                                             static_cast<tollan::Object*>(static_cast<void*>(incoming)));
}

// Channels are compared one by one under the same boxed equality the plain value setters use, so a
// colour inside a record counts as changed by the same rule as a lone float.
bool SameColour(const Color& a, const Color& b)
{
    using value_setter_detail::BoxedEquals;
    return BoxedEquals(a.r, b.r) && BoxedEquals(a.g, b.g) && BoxedEquals(a.b, b.b) && BoxedEquals(a.a, b.a);
}

/// A record stored only when it differs member by member.
template <class T, class Equal> bool ReplaceRecord(T& stored, const T& incoming, Equal equal)
{
    // Reports whether anything was stored, and the setters refresh the visual state only on true.
    // Setting an equal record therefore restarts no fade and fires no trigger.
    if (equal(stored, incoming))
        return false;
    stored = incoming;
    return true;
}

tollan::Ref<tollan::List<Selectable*>> EnabledList()
{
    // The list is made by the class's static constructor, so the class has to be initialised
    // before its statics are read. Reading the field directly could find it still null when no
    // Selectable has been used yet.
    tollan::EnsureClassInitialized(Selectable::ManagedClass());
    return Selectable::Statics()->s_EnabledSelectables;
}
} // namespace

// NavigationSettings

NavigationMode NavigationSettings::get_mode() { return m_Mode; }
void NavigationSettings::set_mode(NavigationMode value) { m_Mode = value; }
tollan::Ref<Selectable> NavigationSettings::get_selectOnUp() { return m_SelectOnUp; }
void NavigationSettings::set_selectOnUp(tollan::Ref<Selectable> value) { m_SelectOnUp = value; }
tollan::Ref<Selectable> NavigationSettings::get_selectOnDown() { return m_SelectOnDown; }
void NavigationSettings::set_selectOnDown(tollan::Ref<Selectable> value) { m_SelectOnDown = value; }
tollan::Ref<Selectable> NavigationSettings::get_selectOnLeft() { return m_SelectOnLeft; }
void NavigationSettings::set_selectOnLeft(tollan::Ref<Selectable> value) { m_SelectOnLeft = value; }
tollan::Ref<Selectable> NavigationSettings::get_selectOnRight() { return m_SelectOnRight; }
void NavigationSettings::set_selectOnRight(tollan::Ref<Selectable> value) { m_SelectOnRight = value; }

// Starts from a zeroed record, so the four explicit neighbours are null and only the mode differs
// from an empty one.
NavigationSettings NavigationSettings::DefaultNavigation()
{
    NavigationSettings settings{};
    settings.m_Mode = NavigationMode::AutomaticSearch;
    return settings;
}

// StateColors

Color StateColors::get_normalColor() { return m_NormalColor; }
void StateColors::set_normalColor(Color value) { m_NormalColor = value; }
Color StateColors::get_highlightedColor() { return m_HighlightedColor; }
void StateColors::set_highlightedColor(Color value) { m_HighlightedColor = value; }
Color StateColors::get_pressedColor() { return m_PressedColor; }
void StateColors::set_pressedColor(Color value) { m_PressedColor = value; }
Color StateColors::get_disabledColor() { return m_DisabledColor; }
void StateColors::set_disabledColor(Color value) { m_DisabledColor = value; }
float StateColors::get_tintMultiplier() { return m_ColorMultiplier; }
void StateColors::set_tintMultiplier(float value) { m_ColorMultiplier = value; }
float StateColors::get_fadeDuration() { return m_FadeDuration; }
void StateColors::set_fadeDuration(float value) { m_FadeDuration = value; }

// The zeroed record alone would be transparent black with a multiplier of 0, which would hide a
// tinted graphic, so each member is given a value. Pressed and disabled share the same grey and
// differ only in alpha.
StateColors StateColors::DefaultColors()
{
    StateColors colors{};
    colors.m_NormalColor = FromBytes(255, 255, 255, 255);
    colors.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    colors.m_PressedColor = FromBytes(200, 200, 200, 255);
    colors.m_DisabledColor = FromBytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = kDefaultFadeSeconds;
    return colors;
}

// StateSprites

tollan::Ref<Sprite> StateSprites::get_highlightedSprite() { return m_HighlightedSprite; }
void StateSprites::set_highlightedSprite(tollan::Ref<Sprite> value) { m_HighlightedSprite = value; }
tollan::Ref<Sprite> StateSprites::get_pressedSprite() { return m_PressedSprite; }
void StateSprites::set_pressedSprite(tollan::Ref<Sprite> value) { m_PressedSprite = value; }
tollan::Ref<Sprite> StateSprites::get_disabledSprite() { return m_DisabledSprite; }
void StateSprites::set_disabledSprite(tollan::Ref<Sprite> value) { m_DisabledSprite = value; }

// StateTriggers

void StateTriggers::Construct()
{
    // The trigger names animation data made for the controls uses, one per state.
    m_NormalTrigger = tollan::NewString("Normal");
    m_HighlightedTrigger = tollan::NewString("Highlighted");
    m_PressedTrigger = tollan::NewString("Pressed");
    m_DisabledTrigger = tollan::NewString("Disabled");
}

tollan::String* StateTriggers::get_normalTrigger() { return m_NormalTrigger; }
void StateTriggers::set_normalTrigger(tollan::String* value) { m_NormalTrigger = value; }
tollan::String* StateTriggers::get_highlightedTrigger() { return m_HighlightedTrigger; }
void StateTriggers::set_highlightedTrigger(tollan::String* value) { m_HighlightedTrigger = value; }
tollan::String* StateTriggers::get_pressedTrigger() { return m_PressedTrigger; }
void StateTriggers::set_pressedTrigger(tollan::String* value) { m_PressedTrigger = value; }
tollan::String* StateTriggers::get_disabledTrigger() { return m_DisabledTrigger; }
void StateTriggers::set_disabledTrigger(tollan::String* value) { m_DisabledTrigger = value; }

// Selectable

void Selectable::StaticConstructor() { Statics()->s_EnabledSelectables = tollan::List<Selectable*>::New(); }

// The trigger record must exist from here on: ApplyVisualState and ClearStateNow raise a null
// reference without it, whatever the transition kind. Groups count as allowing until
// RefreshGroupPermission first finds otherwise.
void Selectable::Construct()
{
    m_Navigation = NavigationSettings::DefaultNavigation();
    m_Transition = TransitionKind::Tint;
    m_Colors = StateColors::DefaultColors();
    m_AnimationTriggers = New<StateTriggers>().Get();
    m_Interactable = true;
    m_GroupsAllow = true;
    m_GroupScratch = tollan::List<CanvasGroup*>::New();
}

tollan::Ref<tollan::List<Selectable*>> Selectable::EnabledSelectables() { return EnabledList(); }
NavigationSettings Selectable::get_navigation() { return m_Navigation; }
TransitionKind Selectable::get_transition() { return m_Transition; }
StateColors Selectable::get_colors() { return m_Colors; }
StateSprites Selectable::get_spriteState() { return m_SpriteState; }
tollan::Ref<StateTriggers> Selectable::get_animationTriggers() { return m_AnimationTriggers; }
tollan::Ref<Graphic> Selectable::get_stateGraphic() { return m_TargetGraphic; }
// Gives null when the target graphic is some other kind of Graphic, and ShowSprite then does
// nothing.
tollan::Ref<Image> Selectable::get_stateImage() { return As<Image>(m_TargetGraphic.Get()); }
// Only the control's own flag. Whether it can really be used also depends on the canvas groups,
// which AcceptsInteraction adds.
bool Selectable::get_canInteract() { return m_Interactable; }
SelectableState Selectable::get_visualState() { return m_VisualState; }
bool Selectable::get_pointerInside() { return m_PointerInside; }
bool Selectable::get_pointerDown() { return m_PointerDown; }
bool Selectable::get_isSelected() { return m_IsSelected; }
// Both the control's own flag and the cached answer of the canvas groups must allow it. The group
// part is only as fresh as the last RefreshGroupPermission, since nothing is looked up here.
bool Selectable::AcceptsInteraction() { return m_Interactable && m_GroupsAllow; }

// This setter and the ones after it that replace a record or reference refresh the shown state
// with a fade, and only when the new value differs from the stored one.
void Selectable::set_navigation(NavigationSettings value)
{
    if (ReplaceRecord(m_Navigation, value, [](const NavigationSettings& a, const NavigationSettings& b) {
            return a.m_Mode == b.m_Mode && SameMember(a.m_SelectOnUp, b.m_SelectOnUp) &&
                   SameMember(a.m_SelectOnDown, b.m_SelectOnDown) && SameMember(a.m_SelectOnLeft, b.m_SelectOnLeft) &&
                   SameMember(a.m_SelectOnRight, b.m_SelectOnRight);
        }))
        RefreshVisualState(false);
}
void Selectable::set_transition(TransitionKind value)
{
    if (ReplaceValueOf(m_Transition, value))
        RefreshVisualState(false);
}
void Selectable::set_colors(StateColors value)
{
    if (ReplaceRecord(m_Colors, value, [](const StateColors& a, const StateColors& b) {
            using value_setter_detail::BoxedEquals;
            return SameColour(a.m_NormalColor, b.m_NormalColor) &&
                   SameColour(a.m_HighlightedColor, b.m_HighlightedColor) &&
                   SameColour(a.m_PressedColor, b.m_PressedColor) && SameColour(a.m_DisabledColor, b.m_DisabledColor) &&
                   BoxedEquals(a.m_ColorMultiplier, b.m_ColorMultiplier) &&
                   BoxedEquals(a.m_FadeDuration, b.m_FadeDuration);
        }))
        RefreshVisualState(false);
}
void Selectable::set_spriteState(StateSprites value)
{
    if (ReplaceRecord(m_SpriteState, value, [](const StateSprites& a, const StateSprites& b) {
            return SameMember(a.m_HighlightedSprite, b.m_HighlightedSprite) &&
                   SameMember(a.m_PressedSprite, b.m_PressedSprite) && SameMember(a.m_DisabledSprite, b.m_DisabledSprite);
        }))
        RefreshVisualState(false);
}
void Selectable::set_animationTriggers(tollan::Ref<StateTriggers> value)
{
    if (ReplaceReferenceOf(m_AnimationTriggers, value.Get()))
        RefreshVisualState(false);
}
void Selectable::set_stateGraphic(tollan::Ref<Graphic> value)
{
    if (ReplaceReferenceOf(m_TargetGraphic, value.Get()))
        RefreshVisualState(false);
}
void Selectable::set_stateImage(tollan::Ref<Image> value) { m_TargetGraphic = value.Get(); }
// Turning interaction off leaves the pointer and selection flags as they are. Only the shown state
// becomes Disabled, so turning it on again brings back the state those flags last produced.
void Selectable::set_canInteract(bool value)
{
    if (static_cast<bool>(m_Interactable) == value)
        return;
    m_Interactable = value;
    RefreshVisualState(false);
}
tollan::Ref<Animator> Selectable::get_stateAnimator() { return GetComponentOf<Animator>(this); }
void Selectable::set_pointerInside(bool value) { m_PointerInside = value; }
void Selectable::set_pointerDown(bool value) { m_PointerDown = value; }
void Selectable::set_isSelected(bool value) { m_IsSelected = value; }

// Pressed needs the pointer both down and inside. Dragging off the control while holding ends the
// pressed look, but the down flag stays, so coming back inside shows it pressed again.
bool Selectable::IsPressedNow()
{
    if (!VirtualIsInEffect())
        return false;
    return m_PointerInside && m_PointerDown;
}

// Decides the highlight from the flags and, for a pointer event, from the object the press went
// to. Pressed is ruled out first, so the two states never hold together.
bool Selectable::IsHighlightedFor(tollan::Ref<SystemEventData> data)
{
    if (!VirtualIsInEffect() || IsPressedNow())
        return false;
    if (PointerData* pointer = As<PointerData>(data.Get()).Get())
    {
        GameObject* pressTarget = pointer->get_pressTarget().Get();
        GameObject* own = get_gameObject().Get();
        // Besides selection, three cases count: a press that began here and was dragged off, the
        // pointer inside with the press target being this object, and the pointer inside with no
        // press target. Hovering while another object holds the press therefore gives no
        // highlight.
        return m_IsSelected || (m_PointerDown && !m_PointerInside && pressTarget == own) ||
               (!m_PointerDown && m_PointerInside && pressTarget == own) ||
               (!m_PointerDown && m_PointerInside && pressTarget == nullptr);
    }
    // Without a pointer record there is no press target to weigh, so being selected or having the
    // pointer inside is enough.
    return m_IsSelected || m_PointerInside;
}

// The order matters: pressed wins over highlighted, and normal is what remains. Disabled is never
// stored here, as RefreshVisualState derives it each time from whether interaction is accepted.
void Selectable::RecomputeVisualState(tollan::Ref<SystemEventData> data)
{
    if (IsPressedNow())
        m_VisualState = SelectableState::Pressed;
    else if (IsHighlightedFor(data))
        m_VisualState = SelectableState::Highlighted;
    else
        m_VisualState = SelectableState::Normal;
}

void Selectable::RefreshVisualState(bool instant)
{
    // The disabled state replaces the shown state in a local only, so m_VisualState still holds
    // what to return to when interaction is allowed again.
    SelectableState shown = m_VisualState;
    if (VirtualIsInEffect() && !VirtualAcceptsInteraction())
        shown = SelectableState::Disabled;
    VirtualApplyVisualState(shown, instant);
}

// The common end of the pointer and selection receivers, which change their flag first and then
// call this. While the control is not in effect the flag is kept but nothing is recomputed or
// shown.
void Selectable::EvaluateAndApply(tollan::Ref<SystemEventData> data)
{
    if (!VirtualIsInEffect())
        return;
    RecomputeVisualState(data);
    RefreshVisualState(false);
}

// Picks the colour, sprite and trigger for the state, then uses only the one that the transition
// kind asks for.
void Selectable::ApplyVisualState(SelectableState state, bool instant)
{
    // Checked before the state or the transition is looked at, so a null trigger record raises
    // even for a control that only tints.
    StateTriggers* triggers = m_AnimationTriggers.Get();
    if (triggers == nullptr) [[unlikely]]
        tollan::RaiseNullReference();
    Color colour{0, 0, 0, 1};
    // Stays null for Normal, which makes ShowSprite take the override away and brings back the
    // image's own sprite.
    Sprite* sprite = nullptr;
    tollan::String* trigger = tollan::NewString("");
    switch (state)
    {
    case SelectableState::Normal:
        colour = m_Colors.m_NormalColor;
        trigger = triggers->m_NormalTrigger;
        break;
    case SelectableState::Highlighted:
        colour = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite.Get();
        trigger = triggers->m_HighlightedTrigger;
        break;
    case SelectableState::Pressed:
        colour = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite.Get();
        trigger = triggers->m_PressedTrigger;
        break;
    case SelectableState::Disabled:
        colour = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite.Get();
        trigger = triggers->m_DisabledTrigger;
        break;
    }
    // An object inactive in its hierarchy gets no visual change. OnEnable applies the state again
    // without a fade, so nothing is lost by leaving here.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case TransitionKind::Tint:
        // The multiplier scales the chosen colour before the fade, so a multiplier of 2 turns a
        // channel of 0.4 into 0.8.
        TintTo(Color::op_Multiply(colour, m_Colors.m_ColorMultiplier), instant);
        break;
    case TransitionKind::SpriteChange:
        ShowSprite(sprite);
        break;
    case TransitionKind::AnimatorTriggers:
        FireTrigger(trigger);
        break;
    default:
        break;
    }
}

void Selectable::TintTo(Color colour, bool instant)
{
    Graphic* graphic = m_TargetGraphic.Get();
    if (!Exists(graphic))
        return;
    // A duration of 0 makes the change at once. That is used when the control is enabled or
    // cleared, where a fade from an outdated colour would be visible.
    graphic->CrossFadeColorRGB(colour, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::ShowSprite(tollan::Ref<Sprite> sprite)
{
    Image* image = get_stateImage().Get();
    if (!Exists(image))
        return;
    image->set_overrideSprite(sprite);
}

// Needs a non-null trigger record, which both callers check beforehand. An empty name, or an
// animator that is disabled or has no controller, means no trigger is fired.
void Selectable::FireTrigger(tollan::String* name)
{
    Animator* animator = get_stateAnimator().Get();
    if (!Exists(animator) || !animator->get_isActiveAndEnabled() ||
        !Exists(animator->get_runtimeAnimatorController().Get()) || tollan::GetStringLength(name) == 0)
        return;
    StateTriggers* triggers = m_AnimationTriggers.Get();
    // A trigger stays set until a transition consumes it, so after quick state changes an older
    // one could still be waiting and pull the animator to the wrong state. All four are reset
    // before the new one is set.
    animator->ResetTrigger(triggers->m_NormalTrigger);
    animator->ResetTrigger(triggers->m_PressedTrigger);
    animator->ResetTrigger(triggers->m_HighlightedTrigger);
    animator->ResetTrigger(triggers->m_DisabledTrigger);
    animator->SetTrigger(name);
}

// Forgets the pointer and selection flags and puts the neutral look back at once: a white tint, no
// sprite override or the normal trigger. m_VisualState is not touched here, as OnEnable sets it
// anew.
void Selectable::ClearStateNow()
{
    StateTriggers* triggers = m_AnimationTriggers.Get();
    if (triggers == nullptr) [[unlikely]]
        tollan::RaiseNullReference();
    tollan::String* normal = triggers->m_NormalTrigger;
    m_PointerInside = false;
    m_PointerDown = false;
    m_IsSelected = false;
    switch (m_Transition)
    {
    case TransitionKind::Tint:
        TintTo(Color{1, 1, 1, 1}, true);
        break;
    case TransitionKind::SpriteChange:
        ShowSprite(nullptr);
        break;
    case TransitionKind::AnimatorTriggers:
        FireTrigger(normal);
        break;
    default:
        break;
    }
}

// Walks from the control's own transform up through its parents, asking the canvas groups on each
// whether interaction is allowed. The answer is cached in m_GroupsAllow, and the visual state is
// refreshed only when it changes.
void Selectable::RefreshGroupPermission()
{
    bool allow = true;
    Transform* t = get_transform().Get();
    tollan::Object* groupType = tollan::GetTypeObject(tollan::GetClassType(CanvasGroup::ManagedClass()));
    while (t != nullptr)
    {
        // The scratch list is a member so that the walk does not allocate a new list for each
        // level or call.
        t->FillComponents(groupType, m_GroupScratch.Get());
        bool stop = false;
        const int32_t count = m_GroupScratch->GetCount();
        for (int32_t i = 0; i < count; ++i)
        {
            CanvasGroup* group = m_GroupScratch->GetItem(i);
            // One group that forbids interaction settles the answer, so nothing above it needs to
            // be asked.
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            // A group that ignores its parents ends the walk after this level, but the other
            // groups on the same object are still read. If one of those is not interactable, the
            // answer is still no.
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
        t = t->get_parent().Get();
    }
    if (allow != m_GroupsAllow)
    {
        m_GroupsAllow = allow;
        RefreshVisualState(false);
    }
}

// Animation can write the fields directly, past the setters and their refresh, so the shown state
// is applied again here.
void Selectable::OnDidApplyAnimationProperties() { RefreshVisualState(false); }

// A target graphic that was already assigned is kept. Only a missing one is looked up on the
// control's own object.
void Selectable::Awake()
{
    if (!Exists(m_TargetGraphic.Get()))
        m_TargetGraphic = GetComponentOf<Graphic>(this).Get();
}

// Joins the list that FindInDirection searches, then shows the starting state without a fade. That
// state depends on selection alone, so a pointer already over the control does not highlight it
// until the next event.
void Selectable::OnEnable()
{
    UIComponent::OnEnable();
    EnabledList()->Add(this);
    m_VisualState = m_IsSelected ? SelectableState::Highlighted : SelectableState::Normal;
    RefreshVisualState(true);
}

// Undoes OnEnable with the base call last. The control leaves the list first, so a search started
// while its state is being cleared can no longer pick it.
void Selectable::OnDisable()
{
    EnabledList()->Remove(this);
    VirtualClearStateNow();
    UIComponent::OnDisable();
}

// Navigation

namespace
{
/// The centre of a selectable's rect as a point, or the origin when its transform is not a rect transform.
Vector3 CentreOf(Transform* transform)
{
    RectTransform* rect = As<RectTransform>(transform).Get();
    if (rect == nullptr)
        return Vector3{0.0f, 0.0f, 0.0f};
    const Vector2 centre = rect->get_rect().GetCenter();
    return Vector3{centre.x, centre.y, 0.0f};
}
} // namespace

// Axis bit 1 stands for left and right, bit 2 for up and down. The stored neighbour is returned
// only in the explicit mode, even if it is null, with no search in its place.
tollan::Ref<Selectable> Selectable::NeighbourAlong(tollan::Ref<Selectable> stored, int32_t axisBit, Vector3 direction)
{
    // The mode is compared whole with the explicit value before it is read as a set of axis bits,
    // so explicit targets never start a search.
    const int32_t mode = static_cast<int32_t>(m_Navigation.m_Mode);
    if (mode == static_cast<int32_t>(NavigationMode::ExplicitTargets))
        return stored;
    if ((mode & axisBit) != 0)
        return FindInDirection(Quaternion::RotatePoint(get_transform()->get_rotation(), direction));
    return nullptr;
}

tollan::Ref<Selectable> Selectable::NeighbourLeft() { return NeighbourAlong(m_Navigation.m_SelectOnLeft, 1, {-1, 0, 0}); }
tollan::Ref<Selectable> Selectable::NeighbourRight() { return NeighbourAlong(m_Navigation.m_SelectOnRight, 1, {1, 0, 0}); }
tollan::Ref<Selectable> Selectable::NeighbourUp() { return NeighbourAlong(m_Navigation.m_SelectOnUp, 2, {0, 1, 0}); }
tollan::Ref<Selectable> Selectable::NeighbourDown() { return NeighbourAlong(m_Navigation.m_SelectOnDown, 2, {0, -1, 0}); }

// Gives the point, in the rect's local space, where the direction meets the border. A null rect
// gives the origin and a zero direction the rect's centre.
Vector3 Selectable::EdgePointInDirection(tollan::Ref<RectTransform> rect, Vector2 direction)
{
    if (!Exists(rect.Get()))
        return Vector3{0.0f, 0.0f, 0.0f};
    if (Vector2::IsNotEqual(direction, Vector2{0.0f, 0.0f}))
        direction = Vector2::Divide(direction, std::max(std::fabs(direction.x), std::fabs(direction.y)));
    Rect local = rect->get_rect();
    const Vector2 centre = local.GetCenter();
    return Vector3{centre.x + local.width * direction.x * 0.5f, centre.y + local.height * direction.y * 0.5f, 0.0f};
}

// Searches the enabled selectables for the best one in a world space direction, measuring from the
// edge of this control to each candidate's centre. Returns null when nothing lies ahead.
tollan::Ref<Selectable> Selectable::FindInDirection(Vector3 direction)
{
    const Vector3 d = Vector3::Normalize(direction);
    Transform* own = get_transform().Get();
    // The world direction is turned back into local space because the edge point is worked out on
    // the unrotated rect. TransformPoint then brings that point into world space.
    const Vector3 localDir = Quaternion::RotatePoint(Quaternion::Inverse(own->get_rotation()), d);
    const Vector3 origin = own->TransformPoint(EdgePointInDirection(As<RectTransform>(own), Vector2{localDir.x, localDir.y}));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    tollan::Ref<tollan::List<Selectable*>> enabled = EnabledList();
    // The count is read again at every step: a candidate's queries may enable or disable others.
    for (int32_t i = 0; i < enabled->GetCount(); ++i)
    {
        Selectable* candidate = enabled->GetItem(i);
        // The control itself has to be skipped, as it is in the same list while it is enabled.
        if (candidate == this || !Exists(candidate))
            continue;
        // Candidates that cannot be used or take no part in navigation are passed over, so a move
        // goes on to the next best one behind them.
        if (!candidate->VirtualAcceptsInteraction() || candidate->m_Navigation.m_Mode == NavigationMode::NoNavigation)
            continue;
        Transform* at = candidate->get_transform().Get();
        const Vector3 v = Vector3::Subtract(at->TransformPoint(CentreOf(at)), origin);
        const float dot = Vector3::Dot(d, v);
        // Drops candidates behind or exactly beside the origin. It also drops a NaN and a
        // candidate sitting on the origin itself, so the division below never has a zero length.
        if (!(dot > 0.0f))
            continue;
        // Dot over squared distance favours what is near and straight ahead. With the direction
        // (1, 0), a candidate at (10, 0) scores 10/100 = 0.1 and one at (10, 10) scores 10/200 =
        // 0.05, while one at (5, 5) ties with the first at 5/50 = 0.1.
        const float score = dot / Vector3::Dot(v, v);
        // The strict comparison lets the earlier entry in the list win a tie.
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// With no target, or with one not in effect, the event is left as it is and the selection does not
// move.
void Selectable::MoveSelectionTo(tollan::Ref<MoveEventData> eventData, tollan::Ref<Selectable> target)
{
    if (Exists(target.Get()) && target->VirtualIsInEffect())
        eventData->set_selectedObject(target->get_gameObject());
}

// The neighbours are asked through the virtual methods, so a derived control can hold back an axis
// for itself, as Scrollbar does.
void Selectable::OnMoved(tollan::Ref<MoveEventData> eventData)
{
    switch (eventData->direction)
    {
    case NavigationDirection::MoveLeft:
        MoveSelectionTo(eventData, VirtualNeighbourLeft());
        break;
    case NavigationDirection::MoveUp:
        MoveSelectionTo(eventData, VirtualNeighbourUp());
        break;
    case NavigationDirection::MoveRight:
        MoveSelectionTo(eventData, VirtualNeighbourRight());
        break;
    case NavigationDirection::MoveDown:
        MoveSelectionTo(eventData, VirtualNeighbourDown());
        break;
    default:
        break;
    }
}

// Pointer and selection receivers

void Selectable::OnPointerPressed(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    if (VirtualAcceptsInteraction() && m_Navigation.m_Mode != NavigationMode::NoNavigation)
        EventSystem::get_activeSystem()->SetSelection(get_gameObject(), eventData.Get());
    // Set after the selection call, so an OnSelected that runs inside it is evaluated without the
    // press. The evaluation below then gives the final state.
    m_PointerDown = true;
    EvaluateAndApply(eventData.Get());
}

void Selectable::OnPointerReleased(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    m_PointerDown = false;
    EvaluateAndApply(eventData.Get());
}

// Entering and leaving are not filtered by button, unlike presses and releases, because hovering
// involves none.
void Selectable::OnPointerEntered(tollan::Ref<PointerData> eventData)
{
    m_PointerInside = true;
    EvaluateAndApply(eventData.Get());
}

void Selectable::OnPointerExited(tollan::Ref<PointerData> eventData)
{
    m_PointerInside = false;
    EvaluateAndApply(eventData.Get());
}

void Selectable::OnSelected(tollan::Ref<SystemEventData> eventData)
{
    m_IsSelected = true;
    EvaluateAndApply(eventData);
}

void Selectable::OnDeselected(tollan::Ref<SystemEventData> eventData)
{
    m_IsSelected = false;
    EvaluateAndApply(eventData);
}

void Selectable::SelectThis()
{
    tollan::Ref<EventSystem> system = EventSystem::get_activeSystem();
    // A request made while the event system is already changing the selection is dropped, not
    // queued, so selection calls do not nest.
    if (system->get_isSelecting())
        return;
    system->SetSelectionWithOwnRecord(get_gameObject());
}

// ScrollbarValueEvent and Scrollbar: the stepped value, the handle's anchors, dragging, paging and moves

void ScrollbarValueEvent::Construct() { PersistentEvent1<float>::Construct(); }

void Scrollbar::Construct()
{
    // The bar's own defaults first, then the selectable's.
    m_Size = kDefaultHandleSize;
    m_OnValueChanged = New<ScrollbarValueEvent>().Get();
    m_GrabOffset = Vector2{0.0f, 0.0f};
    Selectable::Construct();
}

tollan::Ref<RectTransform> Scrollbar::get_handle() { return m_HandleRect; }
ScrollbarDirection Scrollbar::get_direction() { return m_Direction; }

// Reads the stored value rounded to the nearest step, while m_Value keeps what was assigned. With
// 5 steps there are 4 intervals, so a stored 0.4 gives 1.6, rounds to 2 and reads as 0.5.
float Scrollbar::get_value()
{
    // A count of 0 or 1 means a continuous bar. It also keeps the interval count below from being
    // 0.
    if (m_NumberOfSteps <= 1)
        return m_Value;
    // The steps' count less one as a float, so a stored count near the int range neither overflows nor wraps;
    // exact halves go to the even neighbour.
    const float intervals = static_cast<float>(m_NumberOfSteps) - 1.0f;
    return std::nearbyint(m_Value * intervals) / intervals;
}

float Scrollbar::get_size() { return m_Size; }
int32_t Scrollbar::get_stepCount() { return m_NumberOfSteps; }
tollan::Ref<ScrollbarValueEvent> Scrollbar::get_valueChanged() { return m_OnValueChanged; }
void Scrollbar::set_valueChanged(tollan::Ref<ScrollbarValueEvent> value) { m_OnValueChanged = value; }

// The distance between two steps, which is 0.25 for 5 steps. OnMoved passes it on as the amount of
// one move.
float Scrollbar::get_stepFraction()
{
    return m_NumberOfSteps > 1 ? 1.0f / (static_cast<float>(m_NumberOfSteps) - 1.0f) : kContinuousStepFraction;
}

// Index 0 is x and 1 is y, as the vectors' SetItem and GetItem take it.
int32_t Scrollbar::get_axisIndex()
{
    return (m_Direction == ScrollbarDirection::IncreasesRight || m_Direction == ScrollbarDirection::IncreasesLeft) ? 0 : 1;
}

// Reversed means the value grows against the axis: to the left on x or downwards on y.
bool Scrollbar::get_isReversed()
{
    return m_Direction == ScrollbarDirection::IncreasesLeft || m_Direction == ScrollbarDirection::IncreasesDown;
}

// The container is the handle's parent, so it has to be looked up again before the handle can be
// placed.
void Scrollbar::set_handle(tollan::Ref<RectTransform> value)
{
    if (ReplaceReferenceOf(m_HandleRect, value.Get()))
    {
        RefreshContainer();
        PlaceHandle();
    }
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (ReplaceValueOf(m_Direction, value))
        PlaceHandle();
}

void Scrollbar::set_value(float value) { AssignNotifying(value, true); }

// The size is the handle's share of the container, clamped to 0 to 1. It also sets the room left
// for movement, so the handle is placed again.
void Scrollbar::set_size(float value)
{
    if (ReplaceValueOf(m_Size, Mathf::Clamp01(value)))
        PlaceHandle();
}

void Scrollbar::set_stepCount(int32_t value)
{
    if (ReplaceValueOf(m_NumberOfSteps, value))
    {
        // The same stored value may read differently under the new count, so it is assigned again
        // to run the change check.
        AssignNotifying(m_Value, true);
        // Needed because the assignment may return before placing the handle. With 0.5 stored,
        // going from 2 to 3 steps changes the reading from 0 to 0.5, yet the stored 0.5 equals the
        // new reading and the assignment stops there.
        PlaceHandle();
    }
}

void Scrollbar::Assign(float input) { AssignNotifying(input, true); }

// Every change of the value comes through here. The clamped input is stored first, then the handle
// is placed, and the event comes last, so listeners already see the new value and handle position.
void Scrollbar::AssignNotifying(float input, bool notify)
{
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    // The input is stored even when this returns early. With 3 steps and 0.5 stored, an input of
    // 0.6 is kept but still reads as 0.5, so the handle stays and no event is sent.
    if (previous == get_value())
        return;
    PlaceHandle();
    if (notify)
        m_OnValueChanged->InvokeEvent(get_value());
}

// Can turn the bar's own layout along with its direction. From IncreasesRight to IncreasesDown the
// axis changes and so does the reversal, so the layout axes are swapped and then mirrored on y.
void Scrollbar::ChangeDirection(ScrollbarDirection newDirection, bool mirrorLayout)
{
    // Both are read before set_direction, which would overwrite the direction they are derived
    // from.
    const int32_t oldAxis = get_axisIndex();
    const bool oldReversed = get_isReversed();
    set_direction(newDirection);
    if (!mirrorLayout)
        return;
    RectTransform* own = As<RectTransform>(Component::get_transform().Get()).Get();
    if (get_axisIndex() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_isReversed() != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(own, get_axisIndex(), true, true);
}

// The canvas update steps have nothing to do, because the handle is placed directly whenever
// something it depends on changes.
void Scrollbar::Rebuild(CanvasUpdate) {}
void Scrollbar::LayoutComplete() {}
void Scrollbar::GraphicUpdateComplete() {}
tollan::Ref<Transform> Scrollbar::GetOwnTransform() { return Component::get_transform(); }
bool Scrollbar::IsDestroyed() { return WasDestroyed(); }

// Finds the rect that the handle moves in. Without a handle or a parent it becomes null, which the
// placing and dragging code takes as nothing to move.
void Scrollbar::RefreshContainer()
{
    Transform* parent = Exists(m_HandleRect.Get()) ? m_HandleRect->get_parent().Get() : nullptr;
    m_Container = parent != nullptr ? GetComponentOf<RectTransform>(parent).Get() : nullptr;
}

// Positions the handle through its anchors, as fractions of the container, so it follows when the
// container is resized.
void Scrollbar::PlaceHandle()
{
    if (m_Container.Get() == nullptr)
        return;
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    // The handle covers m_Size of the track, so only the rest is travelled. A value of 0.25 with a
    // size of 0.2 gives 0.25 * 0.8 = 0.2 and anchors from 0.2 to 0.4, or from 0.6 to 0.8 when
    // reversed. The other axis keeps the full 0 to 1.
    const float movement = get_value() * (1.0f - m_Size);
    const int32_t axis = get_axisIndex();
    if (get_isReversed())
    {
        anchorMin.SetItem(axis, 1.0f - movement - m_Size);
        anchorMax.SetItem(axis, 1.0f - movement);
    }
    else
    {
        anchorMin.SetItem(axis, movement);
        anchorMax.SetItem(axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDragWith(tollan::Ref<PointerData> eventData)
{
    return VirtualIsInEffect() && VirtualAcceptsInteraction() && eventData->pressedButton == PointerButton::Primary;
}

// Without the threshold a drag starts with the first movement, so the handle does not lag behind
// and then jump.
void Scrollbar::OnPotentialDrag(tollan::Ref<PointerData> eventData) { eventData->applyDragThreshold = false; }

void Scrollbar::OnDragBegan(tollan::Ref<PointerData> eventData)
{
    // Cleared before any check, so the paging routine stops once a drag begins, even if that drag
    // is then refused.
    m_PressHeldNotDragging = false;
    if (!CanDragWith(eventData) || m_Container.Get() == nullptr)
        return;
    // The offset keeps the grabbed point of the handle under the cursor. For a drag begun outside
    // the handle it stays zero, so the handle's centre goes to the cursor.
    m_GrabOffset = Vector2{0.0f, 0.0f};
    Vector2 local{0.0f, 0.0f};
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->currentPosition, eventData->get_enterCamera()) &&
        RectTransformUtility::ScreenToLocalPointInRect(m_HandleRect, eventData->currentPosition, eventData->get_pressCamera(), &local))
        m_GrabOffset = Vector2::Subtract(local, m_HandleRect->get_rect().GetCenter());
}

void Scrollbar::OnDragged(tollan::Ref<PointerData> eventData)
{
    if (CanDragWith(eventData) && m_Container.Get() != nullptr)
        DragTo(eventData);
}

// Turns the cursor's place in the container into the position of the handle's lower corner, and
// divides it by the length the handle can travel.
void Scrollbar::DragTo(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary || m_Container.Get() == nullptr)
        return;
    Vector2 cursor{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenToLocalPointInRect(m_Container, eventData->currentPosition, eventData->get_pressCamera(), &cursor))
        return;
    Rect area = m_Container->get_rect();
    Rect handleArea = m_HandleRect->get_rect();
    // Half of the handle's size without its sizeDelta, which is half of the part that comes from
    // the anchors. Taking it off moves from the handle's centre to its anchored lower corner.
    const Vector2 handleSlack = Vector2::Multiply(Vector2::Subtract(handleArea.GetSize(), m_HandleRect->get_sizeDelta()), 0.5f);
    // For a container 100 wide starting at -50, a size of 0.2 and no sizeDelta, the handle is 20
    // wide and the slack 10. A cursor at 0 gives 0 + 50 - 10 = 40, and 40 of the remaining 80 is a
    // value of 0.5.
    const Vector2 corner = Vector2::Subtract(Vector2::Subtract(Vector2::Subtract(cursor, m_GrabOffset), area.GetPosition()), handleSlack);
    const float length = get_axisIndex() == 0 ? area.width : area.height;
    // Becomes 0 when the handle fills the container, and then there is no way to drag.
    const float remaining = length * (1.0f - m_Size);
    // Not positive, NaN included: no division.
    if (!(remaining > 0.0f))
        return;
    switch (m_Direction)
    {
    case ScrollbarDirection::IncreasesRight: AssignNotifying(corner.x / remaining, true); break;
    case ScrollbarDirection::IncreasesLeft: AssignNotifying(1.0f - corner.x / remaining, true); break;
    case ScrollbarDirection::IncreasesUp: AssignNotifying(corner.y / remaining, true); break;
    case ScrollbarDirection::IncreasesDown: AssignNotifying(1.0f - corner.y / remaining, true); break;
    default: break;
    }
}

void Scrollbar::OnPointerPressed(tollan::Ref<PointerData> eventData)
{
    if (!CanDragWith(eventData))
        return;
    Selectable::OnPointerPressed(eventData);
    // Must be set before the routine starts, since its loop tests this flag first and would end at
    // once.
    m_PressHeldNotDragging = true;
    m_PressRepeat = StartCoroutineOfEnumerator(PressRepeatRoutine(eventData)).Get();
}

// Clearing the flag is enough to end the paging: the routine sees it when it next resumes and
// stops itself.
void Scrollbar::OnPointerReleased(tollan::Ref<PointerData> eventData)
{
    Selectable::OnPointerReleased(eventData);
    m_PressHeldNotDragging = false;
}

// Pages the bar while the press is held outside the handle, one handle size per frame. Once the
// handle has come under the cursor the value rests, but the loop goes on until release or drag, so
// moving the cursor away pages again.
tollan::Object* Scrollbar::PressRepeatRoutine(tollan::Ref<PointerData> eventData)
{
    while (m_PressHeldNotDragging)
    {
        Vector2 local{0.0f, 0.0f};
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->currentPosition, eventData->get_enterCamera()) &&
            RectTransformUtility::ScreenToLocalPointInRect(m_HandleRect, eventData->currentPosition, eventData->get_pressCamera(), &local))
        {
            // Measured in the handle's local space along the bar's axis, so the sign tells on
            // which side of the handle's pivot the cursor lies.
            const float c = local.GetItem(get_axisIndex());
            // On a reversed bar the lower values lie on the positive side, so the test is turned
            // round. At a value of 0.5 and a size of 0.2, paging lower gives 0.3 and paging higher
            // gives 0.7.
            const bool towardsLower = get_isReversed() ? !(c < 0.0f) : c < 0.0f;
            set_value(towardsLower ? get_value() - m_Size : get_value() + m_Size);
        }
        co_yield New<WaitForEndOfFrame>();
    }
    // The handle is let go as well, so that the routine's record goes with it.
    tollan::Ref<Coroutine> running = m_PressRepeat;
    // The member is emptied before the stop call, with the local keeping the coroutine reachable
    // until that call is made.
    m_PressRepeat = nullptr;
    if (running.Get() != nullptr)
        StopCoroutineHandle(running);
}

// A move changes the value when the axis helper returns a step. Otherwise, and when the bar cannot
// be used, it goes to the selectable and may carry the selection to a neighbour.
void Scrollbar::OnMoved(tollan::Ref<MoveEventData> eventData)
{
    std::optional<float> stepped;
    if (VirtualIsInEffect() && VirtualAcceptsInteraction())
        stepped = AxisNavigation::SteppedByMove(this, eventData->direction, get_axisIndex(), get_isReversed(), get_value(),
                                                get_stepFraction());
    if (stepped)
        Assign(*stepped);
    else
        Selectable::OnMoved(eventData);
}

// While the axis helper keeps this axis for the bar, there is no neighbour on it, not even an
// explicit one. The other three neighbours work the same way, with axis 0 for left and right and 1
// for up and down.
tollan::Ref<Selectable> Scrollbar::NeighbourLeft()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 0) ? nullptr : Selectable::NeighbourLeft();
}

tollan::Ref<Selectable> Scrollbar::NeighbourRight()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 0) ? nullptr : Selectable::NeighbourRight();
}

tollan::Ref<Selectable> Scrollbar::NeighbourUp()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 1) ? nullptr : Selectable::NeighbourUp();
}

tollan::Ref<Selectable> Scrollbar::NeighbourDown()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 1) ? nullptr : Selectable::NeighbourDown();
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    // The container comes first, because placing the handle does nothing without it.
    RefreshContainer();
    // Clamps the stored value without an event, so merely enabling the bar does not tell listeners
    // of a change.
    AssignNotifying(m_Value, false);
    // The assignment places the handle only when the reading differs from what was stored, so it
    // is placed here in any case.
    PlaceHandle();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    UIComponent::OnRectTransformDimensionsChange();
    // The layout can change while the bar is not in effect. The placement is skipped then, and
    // OnEnable makes up for it.
    if (VirtualIsInEffect())
        PlaceHandle();
}
} // namespace QuarnEngine
