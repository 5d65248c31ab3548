// The slider's value kept in its bounds, its fill and handle placed by anchors (or a filled image's amount),
// the press, drag and move that change it, and the announcement of every change made through the setter.
#include <cmath>
#include <cstdint>
#include <optional>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Controls/AxisNavigation.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
namespace
{
constexpr float kKeyStepFraction = 0.1f;

/// The nearest whole number, exact halves to the even neighbour.
float Whole(float value) { return std::nearbyint(value); }
} // namespace

void SliderValueEvent::Construct() { PersistentEvent1<float>::Construct(); }

void Slider::Construct()
{
    // The slider's own defaults first, then the selectable's.
    m_MaxValue = 1.0f;
    // The event object has to exist before any notifying assignment, because AssignNotifying and
    // OnDidApplyAnimationProperties call through it without a null check.
    m_OnValueChanged = New<SliderValueEvent>().Get();
    m_GrabOffset = Vector2{0.0f, 0.0f};
    Selectable::Construct();
}

// Rounds on read as well, so a stored value that has not yet passed through Constrain still reads
// as whole.
float Slider::get_value() { return m_WholeNumbers ? Whole(m_Value) : m_Value; }
void Slider::set_value(float value) { VirtualAssign(value, true); }
void Slider::Rebuild(CanvasUpdate) {}
void Slider::LayoutComplete() {}
void Slider::GraphicUpdateComplete() {}
tollan::Ref<Transform> Slider::GetOwnTransform() { return Component::get_transform(); }
bool Slider::IsDestroyed() { return WasDestroyed(); }

tollan::Ref<RectTransform> Slider::get_fill() { return m_FillRect; }
tollan::Ref<RectTransform> Slider::get_handle() { return m_HandleRect; }
SliderDirection Slider::get_direction() { return m_Direction; }
float Slider::get_minimum() { return m_MinValue; }
float Slider::get_maximum() { return m_MaxValue; }
bool Slider::get_wholeNumbersOnly() { return m_WholeNumbers; }
tollan::Ref<SliderValueEvent> Slider::get_valueChanged() { return m_OnValueChanged; }
void Slider::set_valueChanged(tollan::Ref<SliderValueEvent> value) { m_OnValueChanged = value; }

void Slider::set_fill(tollan::Ref<RectTransform> value)
{
    if (ReplaceReferenceOf(m_FillRect, value.Get()))
    {
        // The cached container and image belong to the old rectangle, and PlaceFillAndHandle works
        // from those caches, so they are looked up again first.
        RefreshParts();
        PlaceFillAndHandle();
    }
}

void Slider::set_handle(tollan::Ref<RectTransform> value)
{
    if (ReplaceReferenceOf(m_HandleRect, value.Get()))
    {
        RefreshParts();
        PlaceFillAndHandle();
    }
}

void Slider::set_direction(SliderDirection value)
{
    if (ReplaceValueOf(m_Direction, value))
        PlaceFillAndHandle();
}

void Slider::set_minimum(float value)
{
    if (ReplaceValueOf(m_MinValue, value))
    {
        // Pulls the current value into the new bounds and announces it if that changed it. The
        // placement below is still needed because an unchanged value makes AssignNotifying return
        // early: with 5 in 0 to 10, raising the minimum to 2 keeps 5 but moves the fraction from
        // 0.5 to 0.375.
        VirtualAssign(m_Value, true);
        PlaceFillAndHandle();
    }
}

void Slider::set_maximum(float value)
{
    if (ReplaceValueOf(m_MaxValue, value))
    {
        VirtualAssign(m_Value, true);
        PlaceFillAndHandle();
    }
}

void Slider::set_wholeNumbersOnly(bool value)
{
    if (static_cast<bool>(m_WholeNumbers) == value)
        return;
    // Set before the assignment, since Constrain reads the flag to decide on rounding; a value of
    // 2.6 then becomes 3 and is announced.
    m_WholeNumbers = value;
    VirtualAssign(m_Value, true);
    PlaceFillAndHandle();
}

float Slider::get_fraction()
{
    // Bounds that nearly coincide leave no range to divide by, so the fraction is taken as 0.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, Virtualget_value());
}

// Goes through the value setter, so the result is constrained and announced like any other change.
// With bounds 10 and 20, a fraction of 0.25 gives 12.5, or 12 when only whole numbers are allowed.
void Slider::set_fraction(float value)
{
    Virtualset_value(Mathf::Lerp(m_MinValue, m_MaxValue, Mathf::Clamp01(value)));
}

// One unit for whole numbers, otherwise a tenth of the range: bounds 0 and 50 give a step of 5.
float Slider::get_keyStep() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * kKeyStepFraction; }

// 0 is horizontal and 1 vertical; the same number indexes the x or y component of anchors, sizes
// and points.
int32_t Slider::get_axisIndex()
{
    return (m_Direction == SliderDirection::IncreasesRight || m_Direction == SliderDirection::IncreasesLeft) ? 0 : 1;
}

bool Slider::get_isReversed()
{
    return m_Direction == SliderDirection::IncreasesLeft || m_Direction == SliderDirection::IncreasesDown;
}

float Slider::Constrain(float input)
{
    // A NaN input fails the comparison, and fmin then returns its other operand, so NaN ends up as
    // the maximum.
    float value = input < m_MinValue ? m_MinValue : std::fmin(input, m_MaxValue);
    if (m_WholeNumbers)
        value = Whole(value);
    return value;
}

void Slider::Assign(float input) { VirtualAssign(input, true); }

void Slider::AssignNotifying(float input, bool notify)
{
    const float newValue = Constrain(input);
    // Exact comparison after constraining: pushing past a bound that is already reached announces
    // nothing, and a listener that writes the same value back does not loop.
    if (m_Value == newValue)
        return;
    // The value is stored and the parts placed before the event, so listeners that read the slider
    // see its new state.
    m_Value = newValue;
    PlaceFillAndHandle();
    if (notify)
        m_OnValueChanged->InvokeEvent(newValue);
}

void Slider::ChangeDirection(SliderDirection newDirection, bool mirrorLayout)
{
    // Both are read before the direction changes, as they are derived from it. Going from
    // IncreasesRight to IncreasesDown changes the axis from 0 to 1 and turns reversal on, so the
    // layout is swapped and then mirrored on the new axis.
    const int32_t oldAxis = get_axisIndex();
    const bool oldReversed = get_isReversed();
    set_direction(newDirection);
    if (!mirrorLayout)
        return;
    RectTransform* own = As<RectTransform>(get_transform().Get()).Get();
    if (get_axisIndex() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (get_isReversed() != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(own, get_axisIndex(), true, true);
}

// Caches what placement and dragging need. The containers are the parents of the fill and handle,
// because anchors are fractions of the parent's rectangle; a null container makes
// PlaceFillAndHandle skip that part.
void Slider::RefreshParts()
{
    if (Exists(m_FillRect.Get()))
    {
        m_FillTransform = m_FillRect->get_transform().Get();
        m_FillImage = GetComponentOf<Image>(m_FillRect.Get()).Get();
        Transform* parent = m_FillTransform->get_parent().Get();
        if (parent != nullptr)
            m_FillContainer = GetComponentOf<RectTransform>(parent).Get();
    }
    else
    {
        m_FillContainer = nullptr;
        m_FillImage = nullptr;
    }
    if (Exists(m_HandleRect.Get()))
    {
        m_HandleTransform = m_HandleRect->get_transform().Get();
        Transform* parent = m_HandleTransform->get_parent().Get();
        if (parent != nullptr)
            m_HandleContainer = GetComponentOf<RectTransform>(parent).Get();
    }
    else
        m_HandleContainer = nullptr;
}

void Slider::PlaceFillAndHandle()
{
    const float f = get_fraction();
    const int32_t axis = get_axisIndex();
    const bool reversed = get_isReversed();
    if (m_FillContainer.Get() != nullptr)
    {
        // Starts from anchors that span the container and moves one edge. At fraction 0.3 the fill
        // covers 0 to 0.3 of the axis, or 0.7 to 1 when reversed. A filled image keeps the full
        // span and shows the fraction through its fill amount.
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        Image* image = m_FillImage.Get();
        if (Exists(image) && image->get_type() == ImageType::Filled)
            image->set_fillAmount(f);
        else if (reversed)
            anchorMin.SetItem(axis, 1.0f - f);
        else
            anchorMax.SetItem(axis, f);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (m_HandleContainer.Get() != nullptr)
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // Both anchors get the same position on the axis, so the handle sits at a point there
        // while still spanning the other axis.
        const float at = reversed ? 1.0f - f : f;
        anchorMin.SetItem(axis, at);
        anchorMax.SetItem(axis, at);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::CanDragWith(tollan::Ref<PointerData> eventData)
{
    return VirtualIsInEffect() && VirtualAcceptsInteraction() && eventData->pressedButton == PointerButton::Primary;
}

void Slider::DragTo(tollan::Ref<PointerData> eventData, tollan::Ref<Camera> camera)
{
    // The handle's container is preferred as the track to measure along; the fill's serves sliders
    // without a handle.
    RectTransform* clickRect = m_HandleContainer.Get() != nullptr ? m_HandleContainer.Get() : m_FillContainer.Get();
    const int32_t axis = get_axisIndex();
    if (!Exists(clickRect))
        return;
    Rect area = clickRect->get_rect();
    const float size = area.GetSize().GetItem(axis);
    // Not positive, NaN included: no division.
    if (!(size > 0.0f))
        return;
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenToLocalPointInRect(clickRect, eventData->currentPosition, camera, &local))
        return;
    // Makes the point relative to the area's minimum corner. With an area starting at -50 and 100
    // wide, a pointer at -20 becomes 30, giving 0.3 without a grab offset, or 0.7 when reversed.
    local = Vector2::Subtract(local, area.GetPosition());
    const float t = Mathf::Clamp01(Vector2::Subtract(local, m_GrabOffset).GetItem(axis) / size);
    set_fraction(get_isReversed() ? 1.0f - t : t);
}

void Slider::OnPointerPressed(tollan::Ref<PointerData> eventData)
{
    if (!CanDragWith(eventData))
        return;
    Selectable::OnPointerPressed(eventData);
    // Clears the offset of an earlier press, which would otherwise shift the jump to the pressed
    // point.
    m_GrabOffset = Vector2{0.0f, 0.0f};
    if (m_HandleContainer.Get() != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->currentPosition, eventData->get_enterCamera()))
    {
        Vector2 local{0.0f, 0.0f};
        // Remembers where on the handle the press landed. DragTo subtracts it, so the handle does
        // not jump to centre itself under the pointer; the press alone leaves the value as it is.
        if (RectTransformUtility::ScreenToLocalPointInRect(m_HandleRect, eventData->currentPosition,
                                                           eventData->get_pressCamera(), &local))
            m_GrabOffset = local;
        return;
    }
    DragTo(eventData, eventData->get_pressCamera());
}

void Slider::OnDragged(tollan::Ref<PointerData> eventData)
{
    if (CanDragWith(eventData))
        DragTo(eventData, eventData->get_pressCamera());
}

void Slider::OnPotentialDrag(tollan::Ref<PointerData> eventData) { eventData->applyDragThreshold = false; }

void Slider::OnMoved(tollan::Ref<MoveEventData> eventData)
{
    // Stays empty when the slider cannot be changed or the move yields no step; the move then goes
    // to Selectable.
    std::optional<float> stepped;
    if (VirtualIsInEffect() && VirtualAcceptsInteraction())
        stepped = AxisNavigation::SteppedByMove(this, eventData->direction, get_axisIndex(), get_isReversed(), Virtualget_value(),
                                                get_keyStep());
    if (stepped)
        Assign(*stepped);
    else
        Selectable::OnMoved(eventData);
}

tollan::Ref<Selectable> Slider::NeighbourLeft()
{
    // A null neighbour keeps left and right from leaving the slider when AxisNavigation reserves
    // them for it; the last argument is the axis of the move, 1 for up and down.
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 0) ? nullptr : Selectable::NeighbourLeft();
}

tollan::Ref<Selectable> Slider::NeighbourRight()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 0) ? nullptr : Selectable::NeighbourRight();
}

tollan::Ref<Selectable> Slider::NeighbourUp()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 1) ? nullptr : Selectable::NeighbourUp();
}

tollan::Ref<Selectable> Slider::NeighbourDown()
{
    return AxisNavigation::KeepsOwnAxis(this, get_axisIndex(), 1) ? nullptr : Selectable::NeighbourDown();
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshParts();
    // Constrains the stored value without announcing it, so enabling raises no event. The explicit
    // placement follows because an already valid value returns early.
    VirtualAssign(m_Value, false);
    PlaceFillAndHandle();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

// Handles values written straight into the field, bypassing the setter. The old fraction is
// recovered from what the fill, or else the handle, still shows, so it must be read before
// placing. If the value went from 0.2 to 0.5 in 0 to 1, the fill anchor still says 0.2 and the
// event is raised. With neither part, both fractions match and nothing is announced.
void Slider::OnDidApplyAnimationProperties()
{
    m_Value = Constrain(m_Value);
    const int32_t axis = get_axisIndex();
    const bool reversed = get_isReversed();
    float previous = get_fraction();
    if (m_FillContainer.Get() != nullptr)
    {
        Image* image = m_FillImage.Get();
        if (Exists(image) && image->get_type() == ImageType::Filled)
            previous = image->get_fillAmount();
        else
            previous = reversed ? 1.0f - m_FillRect->get_anchorMin().GetItem(axis) : m_FillRect->get_anchorMax().GetItem(axis);
    }
    else if (m_HandleContainer.Get() != nullptr)
        previous = reversed ? 1.0f - m_HandleRect->get_anchorMin().GetItem(axis) : m_HandleRect->get_anchorMin().GetItem(axis);
    PlaceFillAndHandle();
    if (previous != get_fraction())
        m_OnValueChanged->InvokeEvent(static_cast<float>(m_Value));
}

void Slider::OnRectTransformDimensionsChange()
{
    UIComponent::OnRectTransformDimensionsChange();
    if (VirtualIsInEffect())
        PlaceFillAndHandle();
}
} // namespace QuarnEngine
