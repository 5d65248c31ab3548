// Touches of the stand-in touch screen: a touch object keeps its identity from the moment its finger goes
// down until it lifts, with its phase, location and previous location in its view's points (origin top
// left), the timestamp of its last change from the monotonic clock and its tap count. Every touch is direct
// (type 0) and has no force. A TouchSource turns finger reports into the touch callbacks a view receives:
// the changed touch and every touch down at that moment. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

enum ShellTouchPhase : int32_t
{
    kShellTouchBegan = 0,
    kShellTouchMoved = 1,
    kShellTouchStationary = 2,
    kShellTouchEnded = 3,
    kShellTouchCancelled = 4,
};

struct ShellTouch
{
    /// The view the touch is in (the identity of a view; never dereferenced here) and its bounds in points.
    const void* view = nullptr;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    int32_t phase = kShellTouchBegan;
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    /// Seconds of the monotonic clock at the last change.
    double timestamp = 0.0;
    int32_t tapCount = 0;
    /// 0 direct, 1 indirect, 2 stylus.
    int32_t type = 0;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
};

/// A touch as the callbacks hold it: kept alive by everyone who holds it.
using ShellTouchRef = std::shared_ptr<ShellTouch>;
using ShellTouchSet = std::vector<ShellTouchRef>;

class TouchSource
{
public:
    /// The view's touch callback: the changed touches, then every touch down (the changed ones included).
    using Handler = std::function<void(const ShellTouchSet& changed, const ShellTouchSet& all)>;

    TouchSource(const void* view, float width, float height) : m_View(view), m_Width(width), m_Height(height) {}

    /// The view's bounds from now on (after a rotation or layout).
    void SetViewBounds(float width, float height)
    {
        m_Width = width;
        m_Height = height;
    }

    /// Reports finger `id`: began makes a new touch (refused while that finger is down); moved, stationary,
    /// ended and cancelled change the touch of a finger that is down (refused otherwise). Locations are in
    /// the view's points; a tap count of 0 keeps the touch's. Calls `handler` with the change and forgets a
    /// touch that ended or was cancelled. False when refused (nothing is called then).
    bool Report(int32_t id, int32_t phase, float x, float y, int32_t taps, const Handler& handler);
    /// Whether finger `id` is down.
    bool IsDown(int32_t id) const { return m_Down.count(id) != 0; }
    size_t GetDownCount() const { return m_Down.size(); }
    /// Ends every touch that is down with cancelled, in finger order.
    void CancelAll(const Handler& handler);

private:
    const void* m_View;
    float m_Width;
    float m_Height;
    std::map<int32_t, ShellTouchRef> m_Down;
};
