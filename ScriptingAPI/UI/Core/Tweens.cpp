// The colour and number tween values and the tween player: a value interpolates and tells its listeners; the player
// runs one routine at a time on its host, which advances the tween by the frame's delta time.
#include <cstdint>

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
// QuarnEngine.UI.TweenColorEvent

void TweenColorEvent::Construct() { PersistentEvent1<Color>::Construct(); }

// QuarnEngine.UI.ColorTweenValue

Color ColorTweenValue::get_fromColor() { return m_FromColor; }
void ColorTweenValue::set_fromColor(Color value) { m_FromColor = value; }
Color ColorTweenValue::get_toColor() { return m_ToColor; }
void ColorTweenValue::set_toColor(Color value) { m_ToColor = value; }
ColorTweenChannels ColorTweenValue::get_channels() { return m_Channels; }
void ColorTweenValue::set_channels(ColorTweenChannels value) { m_Channels = value; }
float ColorTweenValue::get_durationSeconds() { return m_DurationSeconds; }
void ColorTweenValue::set_durationSeconds(float value) { m_DurationSeconds = value; }
bool ColorTweenValue::get_useUnscaledTime() { return m_UseUnscaledTime; }
void ColorTweenValue::set_useUnscaledTime(bool value) { m_UseUnscaledTime = value; }

void ColorTweenValue::AddColorListener(tollan::Ref<EventAction1<Color>> callback)
{
    if (m_OnColor.Get() == nullptr)
        m_OnColor = New<TweenColorEvent>().Get();
    m_OnColor->AddListener(callback);
}

bool ColorTweenValue::HasTarget() { return m_OnColor.Get() != nullptr; }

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
    if (m_OnValue.Get() == nullptr)
        return;
    m_OnValue->InvokeEvent(Mathf::Lerp(m_FromValue, m_ToValue, percentage));
}

// QuarnEngine.UI.TweenPlayer`1

template <class T>
void TweenPlayer<T>::Construct()
{
}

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
    if (m_Running != nullptr)
    {
        m_Host->StopCoroutineOfEnumerator(m_Running);
        m_Running = nullptr;
    }
    if (!m_Host->get_gameObject()->get_activeInHierarchy())
    {
        tween.ApplyAt(1.0f);
        return;
    }
    m_Running = MakeRoutine(tween);
    m_Host->StartCoroutineOfEnumerator(m_Running);
}

template <class T>
tollan::Object* TweenPlayer<T>::MakeRoutine(T tween)
{
    if (!tween.HasTarget())
        co_return;
    float elapsed = 0.0f;
    while (elapsed < tween.get_durationSeconds())
    {
        elapsed += tween.get_useUnscaledTime() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        tween.ApplyAt(Mathf::Clamp01(elapsed / tween.get_durationSeconds()));
        co_yield nullptr;
    }
    tween.ApplyAt(1.0f);
}

// The constructed forms the image declares.
template struct TweenPlayer<ColorTweenValue>;
template struct TweenPlayer<FloatTweenValue>;
} // namespace QuarnEngine
