#include "Platform/Shell/Touches.h"

#include "Platform/Shell/MonotonicClock.h"

bool TouchSource::Report(int32_t id, int32_t phase, float x, float y, int32_t taps, const Handler& handler)
{
    if (phase < kShellTouchBegan || phase > kShellTouchCancelled)
        return false;
    auto found = m_Down.find(id);
    ShellTouchRef touch;
    if (phase == kShellTouchBegan)
    {
        if (found != m_Down.end())
            return false;
        touch = std::make_shared<ShellTouch>();
        touch->view = m_View;
        touch->previousX = x;
        touch->previousY = y;
        touch->tapCount = taps > 0 ? taps : 1;
        m_Down.emplace(id, touch);
    }
    else
    {
        if (found == m_Down.end())
            return false;
        touch = found->second;
        touch->previousX = touch->x;
        touch->previousY = touch->y;
        if (taps > 0)
            touch->tapCount = taps;
    }
    touch->viewWidth = m_Width;
    touch->viewHeight = m_Height;
    touch->phase = phase;
    touch->x = x;
    touch->y = y;
    touch->timestamp = GetMonotonicSeconds();

    ShellTouchSet all;
    all.reserve(m_Down.size());
    for (const auto& entry : m_Down)
        all.push_back(entry.second);
    if (phase == kShellTouchEnded || phase == kShellTouchCancelled)
        m_Down.erase(id);
    if (handler)
        handler(ShellTouchSet{touch}, all);
    return true;
}

void TouchSource::CancelAll(const Handler& handler)
{
    while (!m_Down.empty())
    {
        const auto first = m_Down.begin();
        Report(first->first, kShellTouchCancelled, first->second->x, first->second->y, 0, handler);
    }
}
