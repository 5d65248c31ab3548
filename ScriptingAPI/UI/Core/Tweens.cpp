// The colour and number tween values, their routine and the tween player: a value interpolates and tells its
// listeners; a routine advances its copy of the value by the frame's delta time; the player runs one routine at a
// time on its host.
#include <cstdint>

#include "ScriptingAPI/SDK/Exceptions.h"

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
// QuarnEngine.UI.TweenColorEvent

void TweenColorEvent::Construct() { PersistentEvent1<Color>::Construct(); }

// QuarnEngine.UI.ColorTweenValue

Color ColorTweenValue::get_fromColor() { return m_FromColor; }
// Start of the blend. ApplyAt also takes the channels that the tween must leave alone from this
// colour, not from the target.
void ColorTweenValue::set_fromColor(Color value) { m_FromColor = value; }
Color ColorTweenValue::get_toColor() { return m_ToColor; }
void ColorTweenValue::set_toColor(Color value) { m_ToColor = value; }
ColorTweenChannels ColorTweenValue::get_channels() { return m_Channels; }
void ColorTweenValue::set_channels(ColorTweenChannels value) { m_Channels = value; }
float ColorTweenValue::get_durationSeconds() { return m_DurationSeconds; }
// Zero, a negative number or NaN is accepted: the routine then jumps to the end value on its first
// step.
void ColorTweenValue::set_durationSeconds(float value) { m_DurationSeconds = value; }
bool ColorTweenValue::get_useUnscaledTime() { return m_UseUnscaledTime; }
void ColorTweenValue::set_useUnscaledTime(bool value) { m_UseUnscaledTime = value; }

// The event is created on the first call. Later copies of this value carry a reference to that
// event, while a copy taken before the first listener keeps its own null one, so add listeners
// before handing the tween to a player.
void ColorTweenValue::AddColorListener(tollan::Ref<EventAction1<Color>> callback)
{
    if (m_OnColor.Get() == nullptr)
        m_OnColor = New<TweenColorEvent>().Get();
    m_OnColor->AddListener(callback);
}

bool ColorTweenValue::HasTarget() { return m_OnColor.Get() != nullptr; }

// Blends all four channels first, then puts back those the mode excludes. With from alpha 0.2 and
// to alpha 1, ColorOnly keeps alpha at 0.2 at every percentage, while OpacityOnly moves alpha and
// keeps the starting r, g and b.
void ColorTweenValue::ApplyAt(float percentage)
{
    if (m_OnColor.Get() == nullptr)
        return;
    Color colour = Color::Lerp(m_FromColor, m_ToColor, percentage);
    if (m_Channels == ColorTweenChannels::ColorOnly)
        colour.a = m_FromColor.a;
    else if (m_Channels == ColorTweenChannels::OpacityOnly)
    {
        colour.r = m_FromColor.r;
        colour.g = m_FromColor.g;
        colour.b = m_FromColor.b;
    }
    m_OnColor->InvokeEvent(colour);
}

// QuarnEngine.UI.TweenFloatEvent

void TweenFloatEvent::Construct() { PersistentEvent1<float>::Construct(); }

// QuarnEngine.UI.FloatTweenValue

float FloatTweenValue::get_fromValue() { return m_FromValue; }
void FloatTweenValue::set_fromValue(float value) { m_FromValue = value; }
float FloatTweenValue::get_toValue() { return m_ToValue; }
void FloatTweenValue::set_toValue(float value) { m_ToValue = value; }
float FloatTweenValue::get_durationSeconds() { return m_DurationSeconds; }
void FloatTweenValue::set_durationSeconds(float value) { m_DurationSeconds = value; }
bool FloatTweenValue::get_useUnscaledTime() { return m_UseUnscaledTime; }
void FloatTweenValue::set_useUnscaledTime(bool value) { m_UseUnscaledTime = value; }

void FloatTweenValue::AddValueListener(tollan::Ref<EventAction1<float>> callback)
{
    if (m_OnValue.Get() == nullptr)
        m_OnValue = New<TweenFloatEvent>().Get();
    m_OnValue->AddListener(callback);
}

bool FloatTweenValue::HasTarget() { return m_OnValue.Get() != nullptr; }

void FloatTweenValue::ApplyAt(float percentage)
{
    // Needed even though the routine tests HasTarget: the player calls ApplyAt directly when its
    // host is inactive.
    if (m_OnValue.Get() == nullptr)
        return;
    m_OnValue->InvokeEvent(Mathf::Lerp(m_FromValue, m_ToValue, percentage));
}

// QuarnEngine.UI.TweenRoutine`1

template <class T>
void TweenRoutine<T>::Construct(T tween)
{
    // The routine plays its own copy, so changing the caller's range or duration later does not
    // affect a running tween.
    m_Tween = tween;
    m_Elapsed = 0.0f;
    m_Percentage = 0.0f;
    m_Step = TweenStep::NotStarted;
}

// One call is one frame's step. With a duration of 0.25 and frames of 0.1 seconds, the calls apply
// 0.4, 0.8 and 1 (0.3 / 0.25, clamped) and return true; the fourth finds 0.3 not below 0.25,
// applies 1 once more and returns false.
template <class T>
bool TweenRoutine<T>::MoveNext()
{
    if (m_Step == TweenStep::Finished)
        return false;
    if (m_Step == TweenStep::NotStarted)
    {
        // Without listeners the tween ends at once and applies nothing; the percentage stays 0.
        if (!m_Tween.HasTarget())
        {
            m_Step = TweenStep::Finished;
            return false;
        }
        m_Elapsed = 0.0f;
    }
    // Written so that a NaN duration ends here too: it plays as a duration of 0.
    const float duration = m_Tween.get_durationSeconds();
    if (!(m_Elapsed < duration))
    {
        m_Percentage = 1.0f;
        m_Step = TweenStep::Finished;
        m_Tween.ApplyAt(1.0f);
        return false;
    }
    // Time is added before applying, so the first value sent is already one frame in, not the
    // start value. The clock is chosen anew on each step.
    m_Elapsed += m_Tween.get_useUnscaledTime() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
    // The duration is above 0 here, since the elapsed time was below it, so the division is
    // defined. The clamp covers a last frame that overshoots.
    m_Percentage = Mathf::Clamp01(m_Elapsed / duration);
    // The step is stored before the listeners run, so a listener that calls Dispose leaves the
    // routine Finished and the next MoveNext returns false.
    m_Step = TweenStep::Waiting;
    m_Tween.ApplyAt(m_Percentage);
    return true;
}

// Null on every step: the routine never asks its scheduler to wait for something particular.
template <class T>
tollan::Object* TweenRoutine<T>::get_Current()
{
    return nullptr;
}

template <class T>
void TweenRoutine<T>::Reset()
{
    RaiseSystemException("NotSupportedException", "A tween routine cannot be reset.");
}

// Ends the routine where it stands: the end value is not applied and the listeners hear nothing.
template <class T>
void TweenRoutine<T>::Dispose()
{
    m_Step = TweenStep::Finished;
}

// Not clamped, so it can pass the duration by part of a frame.
template <class T>
float TweenRoutine<T>::get_elapsedSeconds()
{
    return m_Elapsed;
}

template <class T>
float TweenRoutine<T>::get_percentage()
{
    return m_Percentage;
}

template <class T>
TweenStep TweenRoutine<T>::get_step()
{
    return m_Step;
}

// QuarnEngine.UI.TweenPlayer`1

template <class T>
void TweenPlayer<T>::Construct()
{
}

// Has to come before Play, which only logs a warning when there is no live host.
template <class T>
void TweenPlayer<T>::Bind(tollan::Ref<MonoBehaviour> host)
{
    m_Host = host;
}

template <class T>
void TweenPlayer<T>::Play(T tween)
{
    if (!Exists(m_Host.Get()))
    {
        Debug::LogWarning("A tween player has no host: bind it to a behaviour before playing a tween."_ms);
        return;
    }
    // The old routine is stopped before the active check, so it cannot go on writing over the new
    // tween's value. The field is not cleared when a routine ends by itself, so this may also stop
    // one that has already finished.
    if (m_Running != nullptr)
    {
        m_Host->StopCoroutineOfEnumerator(m_Running);
        m_Running = nullptr;
    }
    // No coroutine is started on an inactive object; its listeners get the end value immediately
    // instead.
    if (!m_Host->get_gameObject()->get_activeInHierarchy())
    {
        tween.ApplyAt(1.0f);
        return;
    }
    m_Running = MakeRoutine(tween).Get();
    m_Host->StartCoroutineOfEnumerator(m_Running);
}

template <class T>
tollan::Ref<TweenRoutine<T>> TweenPlayer<T>::MakeRoutine(T tween)
{
    return New<TweenRoutine<T>>(tween);
}

// The constructed forms the image declares.
template struct TweenRoutine<ColorTweenValue>;
// The template bodies are in this source file, so a further tween type needs its own instantiation
// here to be linked from elsewhere.
template struct TweenRoutine<FloatTweenValue>;
template struct TweenPlayer<ColorTweenValue>;
template struct TweenPlayer<FloatTweenValue>;
} // namespace QuarnEngine
