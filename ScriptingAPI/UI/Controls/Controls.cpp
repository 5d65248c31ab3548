// The construction of the controls: the default records, the trigger names each control owns, the
// selectable's defaults and the scroll bar's own before them, and the plain queries over what is stored.
#include <cmath>
#include <cstdint>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr float kDefaultFadeSeconds = 0.1f;
constexpr float kDefaultHandleSize = 0.2f;
constexpr float kContinuousStepFraction = 0.1f;

Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color32::ToColor(Color32{r, g, b, a}); }

tollan::Ref<tollan::List<Selectable*>> EnabledList()
{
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
tollan::Ref<Image> Selectable::get_stateImage() { return As<Image>(m_TargetGraphic.Get()); }
bool Selectable::get_canInteract() { return m_Interactable; }
SelectableState Selectable::get_visualState() { return m_VisualState; }
bool Selectable::get_pointerInside() { return m_PointerInside; }
bool Selectable::get_pointerDown() { return m_PointerDown; }
bool Selectable::get_isSelected() { return m_IsSelected; }
bool Selectable::AcceptsInteraction() { return m_Interactable && m_GroupsAllow; }

// ScrollbarValueEvent and Scrollbar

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

float Scrollbar::get_value()
{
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

float Scrollbar::get_stepFraction()
{
    return m_NumberOfSteps > 1 ? 1.0f / (static_cast<float>(m_NumberOfSteps) - 1.0f) : kContinuousStepFraction;
}

int32_t Scrollbar::get_axisIndex()
{
    return (m_Direction == ScrollbarDirection::IncreasesRight || m_Direction == ScrollbarDirection::IncreasesLeft) ? 0 : 1;
}

bool Scrollbar::get_isReversed()
{
    return m_Direction == ScrollbarDirection::IncreasesLeft || m_Direction == ScrollbarDirection::IncreasesDown;
}
} // namespace QuarnEngine
