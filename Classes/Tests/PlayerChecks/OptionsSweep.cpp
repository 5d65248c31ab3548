// The options sweep: hostile and ordinary numbers written through the options scene's controls' setters, one a
// frame, and what the native side then holds checked to be finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

constexpr int32_t kOptionsSweepFrames = 300;
// Ordinary fractions, numbers out of range, NaN, both infinities and the largest and smallest
// positive floats.
constexpr float kOptionsSweepValues[] = {0.0f,
                             0.5f,
                             1.0f,
                             -1.0f,
                             7.0f,
                             1e9f,
                             -1e9f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min()};
// The last entry is the smallest int32; it is written as a subtraction because 2147483648 does not
// fit an int before the minus applies.
constexpr int32_t kOptionsSweepSteps[] = {0, 1, 5, -1, 2147483647, -2147483647 - 1};

/// The scene's objects of the class `T`.
template <class T>
tollan::Array* AllOf()
{
    return QE::Object::FindObjectsOfType(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get();
}

// Searches the scene anew on each call and wraps the draw into the result: with 4 objects a draw
// of 14 picks index 2. Null when there are none, which also keeps the modulo from dividing by
// zero.
template <class T>
T* Pick(uint32_t draw)
{
    tollan::Array* found = AllOf<T>();
    const int64_t count = found != nullptr ? tollan::GetArrayLength(found) : 0;
    return count > 0 ? static_cast<T**>(tollan::GetArrayData(found))[draw % uint64_t(count)] : nullptr;
}

bool Finite(QE::Vector2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// How many of the native values the scene's UI holds are not finite.
int32_t CountNonFinite()
{
    int32_t count = 0;
    tollan::Array* rects = AllOf<QE::RectTransform>();
    for (int64_t i = 0; rects != nullptr && i < tollan::GetArrayLength(rects); ++i)
    {
        QE::RectTransform* rect = static_cast<QE::RectTransform**>(tollan::GetArrayData(rects))[i];
        // Each test adds 0 or 1, so one rect adds at most 5, and a vector with both components bad
        // counts once.
        count += !Finite(rect->get_anchorMin()) + !Finite(rect->get_anchorMax()) + !Finite(rect->get_pivot()) +
                 !Finite(rect->get_anchoredPosition()) + !Finite(rect->get_sizeDelta());
    }
    tollan::Array* renderers = AllOf<QE::CanvasRenderer>();
    for (int64_t i = 0; renderers != nullptr && i < tollan::GetArrayLength(renderers); ++i)
    {
        const QE::Color c = static_cast<QE::CanvasRenderer**>(tollan::GetArrayData(renderers))[i]->GetColor();
        // One per colour, however many channels are bad.
        count += !(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
    }
    tollan::Array* images = AllOf<QE::Image>();
    for (int64_t i = 0; images != nullptr && i < tollan::GetArrayLength(images); ++i)
        count += !std::isfinite(static_cast<QE::Image**>(tollan::GetArrayData(images))[i]->get_fillAmount());
    return count;
}

/// One write through a setter the draw picks; false when the scene has no such control.
bool WriteOne(uint32_t draw)
{
    const float value = kOptionsSweepValues[(draw >> 8) % std::size(kOptionsSweepValues)];
    // The parts of the draw overlap. For 4101, 4101 % 9 is 6, a Selectable; 4101 >> 8 is 16, and
    // 16 % 12 is 4, the value 7; 4101 >> 12 is 1, odd, so the tint multiplier takes it.
    switch (draw % 9)
    {
    case 0:
        // The comma runs the setter and then yields true, so a return of true means that a setter
        // was called, not that the control kept the value.
        if (QE::Slider* slider = Pick<QE::Slider>(draw >> 4))
            return slider->set_value(value), true;
        return false;
    case 1:
        if (QE::Slider* slider = Pick<QE::Slider>(draw >> 4))
            return ((draw >> 12) & 1 ? slider->set_minimum(value) : slider->set_maximum(value)), true;
        return false;
    case 2:
        if (QE::Scrollbar* bar = Pick<QE::Scrollbar>(draw >> 4))
            return ((draw >> 12) & 1 ? bar->set_value(value) : bar->set_size(value)), true;
        return false;
    case 3:
        if (QE::Scrollbar* bar = Pick<QE::Scrollbar>(draw >> 4))
            return bar->set_stepCount(kOptionsSweepSteps[(draw >> 12) % std::size(kOptionsSweepSteps)]), true;
        return false;
    case 4:
        if (QE::ScrollRect* view = Pick<QE::ScrollRect>(draw >> 4))
        {
            const uint32_t which = (draw >> 12) % 4;
            if (which == 0)
                view->set_springTime(value);
            else if (which == 1)
                view->set_momentumRetention(value);
            else if (which == 2)
                view->set_wheelScale(value);
            else
                view->SetVerticalFraction(value);
            return true;
        }
        return false;
    case 5:
    // Two remainders share this case, so it comes up for two draws in nine.
    case 6:
        if (QE::Selectable* control = Pick<QE::Selectable>(draw >> 4))
        {
            // The colours are changed in a local and handed back whole, so the write goes through
            // the control's own setter.
            QE::StateColors colors = control->get_colors();
            if ((draw >> 12) & 1)
                colors.set_tintMultiplier(value);
            else
                colors.set_fadeDuration(value);
            control->set_colors(colors);
            return true;
        }
        return false;
    // Remainders 7 and 8. A toggle takes only the bit, not the float value.
    default:
        if (QE::Toggle* toggle = Pick<QE::Toggle>(draw >> 4))
            return toggle->set_switchedOn(((draw >> 12) & 1) != 0), true;
        return false;
    }
}
} // namespace

void OptionsSweep::Update()
{
    // Once the sweep is done, neither writes nor scans take place.
    if (frame >= kOptionsSweepFrames)
        return;
    // A fixed sequence of draws (a linear congruential generator over the frame number).
    const uint32_t draw = uint32_t(frame + 1) * 1664525u + 1013904223u;
    // Folds the high half into the low one, because the low bits of the product alone repeat
    // quickly from frame to frame: the lowest bit would simply alternate.
    writes += WriteOne(draw ^ (draw >> 16)) ? 1 : 0;
    // Scans even when nothing was written, as an earlier value may still be held. The sum runs
    // over frames, so one bad value that lasts ten frames adds 10.
    nonFinite += CountNonFinite();
    // Counts up on the last line of work, so the summary is logged exactly once, after the 300th
    // scan.
    if (++frame == kOptionsSweepFrames)
    {
        char line[96];
        std::snprintf(line, sizeof line, "options sweep: %d frames, %d writes, %d non-finite", frame, writes, nonFinite);
        QE::Debug::Log(tollan::NewString(line));
    }
}
} // namespace PlayerChecks
