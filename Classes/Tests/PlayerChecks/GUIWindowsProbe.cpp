// The GUI windows probe: two overlapping windows laid out automatically with the active skin, logging each
// window's rectangle as it changes, the room either side of each centred button, each scroll area's view and
// the window a press reaches ("gui ..."), for the player test to compare with its input script.
#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

// Thirty rows in a 90 point high area leave 3 points a row, so labels any taller than that
// overflow it and give it something to scroll.
constexpr int kScrollLabels = 30;
/// Which reports were made, a bit per window and kind, so that each shows once.
constexpr int kCentreReported = 1;
// Shifted by eight bits per window, so window 1 uses the values 1 and 4 and window 2 uses 256 and
// 1024 of the same integer.
constexpr int kViewReported = 4;

void LogWindows(const std::string& text)
{
    QE::Debug::Log(tollan::NewString(("gui " + text).c_str()));
}

std::string RectText(const QE::Rect& r)
{
    // Rounded to whole points, so the log hides fractions of a point.
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f, %.0f)", double(r.x), double(r.y), double(r.width),
                  double(r.height));
    return text;
}

/// One window's body; its reports once each, on its first repaint.
bool DrawBody(int32_t id, bool toggle, QE::Vector2& scroll, int32_t& reported)
{
    QE::Ref<QE::Event> current = QE::Event::get_current();
    // Read before any control runs, so the tests below go by the event as the window received it,
    // even if a control uses it up.
    const QE::EventType type = current->get_type();
    if (type == QE::EventType::MouseDown)
        LogWindows("window " + std::to_string(id) + " pressed");
    QE::GUIAutoLayout::AutoLabelText(tollan::NewString(("Window " + std::to_string(id)).c_str()), nullptr);
    QE::GUIAutoLayout::AutoLabelText(tollan::NewString("A second label"), nullptr);
    if (QE::GUIAutoLayout::AutoButtonText(tollan::NewString("Press"), nullptr))
        LogWindows("window " + std::to_string(id) + " button clicked");
    toggle = QE::GUIAutoLayout::AutoToggleText(toggle, tollan::NewString("Toggle"), nullptr);
    QE::GUIAutoLayout::AutoSpace(10.0f);
    QE::GUIAutoLayout::OpenPlainRow(nullptr);
    QE::GUIAutoLayout::AutoStretchSpace();
    auto fixed = QuarnEngine::ArrayRef<QE::LayoutOption*>::New(1);
    fixed[0] = QE::GUIAutoLayout::ExactWidthOption(80.0f);
    QE::GUIAutoLayout::AutoButtonText(tollan::NewString("Centre"), fixed);
    QE::GUIAutoLayout::AutoStretchSpace();
    // The row must be fetched while it is still open: once it is closed, the top group is its
    // parent again.
    QE::Ref<QE::GUILayoutGroup> row = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    QE::GUIAutoLayout::CloseRow();
    auto tall = QuarnEngine::ArrayRef<QE::LayoutOption*>::New(1);
    tall[0] = QE::GUIAutoLayout::ExactHeightOption(90.0f);
    scroll = QE::GUIAutoLayout::OpenSkinnedAutoScrollArea(scroll, tall);
    // Likewise taken between opening and closing the scroll area; the cast gives null if the top
    // group is of another kind, which the report below checks.
    QE::Ref<QE::ScrollLayoutGroup> area =
        QE::AsType<QE::ScrollLayoutGroup>(QE::GUILayoutUtility::get_activeLayout()->topGroup.Get());
    for (int i = 0; i < kScrollLabels; ++i)
        QE::GUIAutoLayout::AutoLabelText(tollan::NewString(("Row " + std::to_string(i + 1)).c_str()), nullptr);
    QE::GUIAutoLayout::CloseAutoScrollAreaWithWheel();
    // Placed rectangles are measured on repaint only, when the layout has been worked out; the
    // toggle still goes back on every event.
    if (type != QE::EventType::Repaint)
        return toggle;
    const int32_t shift = (id - 1) * 8;
    // Three children are the stretch space, the button and the other stretch space, so item 1 is
    // the button. With another count the bit stays clear and a later repaint tries again.
    if ((reported >> shift & kCentreReported) == 0 && row->children->GetCount() == 3)
    {
        reported |= kCentreReported << shift;
        const QE::Rect centre = row->children->GetItem(1)->placedRect;
        const float left = centre.x - row->placedRect.x;
        // For a row at x 10, 220 wide, with the button at 80, 80 wide, left is 70 and right is 230
        // - 160 = 70: "even". A difference of up to one point still passes.
        const float right = row->placedRect.x + row->placedRect.width - (centre.x + centre.width);
        char text[96];
        std::snprintf(text, sizeof text, "centre %d width %.0f gaps %s", int(id), double(centre.width),
                      std::fabs(left - right) <= 1.0f ? "even" : "uneven");
        LogWindows(text);
    }
    if ((reported >> shift & kViewReported) == 0 && area != nullptr)
    {
        reported |= kViewReported << shift;
        char text[96];
        std::snprintf(text, sizeof text, "scroll %d shows %.0f of %.0f", int(id), double(area->placedRect.height),
                      double(area->viewHeight));
        LogWindows(text);
    }
    return toggle;
}
} // namespace

void GUIWindowsProbe::Start()
{
    // The two windows share the area from x 200 to 280 and y 70 to 340, where a press has to pick
    // one of them.
    firstRect = QE::Rect{40.0f, 40.0f, 240.0f, 300.0f};
    secondRect = QE::Rect{200.0f, 70.0f, 240.0f, 300.0f};
}

void GUIWindowsProbe::OnGUI()
{
    // The number 1 comes back as the id that DrawBody turns into a bit shift, so ids must start at
    // 1. The callback is bound by its name as text and must be renamed here too.
    const QE::Rect first = QE::GUIAutoLayout::AutoWindowText(
        1, firstRect, QE::BindMethod<QE::WindowFunction>(this, "DrawFirst"), tollan::NewString("First"), nullptr);
    const QE::Rect second = QE::GUIAutoLayout::AutoWindowText(
        2, secondRect, QE::BindMethod<QE::WindowFunction>(this, "DrawSecond"), tollan::NewString("Second"), nullptr);
    // Results of other events are dropped, so the stored rectangles change on repaints alone.
    if (QE::Event::get_current()->get_type() != QE::EventType::Repaint)
        return;
    if (!QE::Rect::op_Equality(first, firstRect))
        LogWindows("window 1 " + RectText(first));
    if (!QE::Rect::op_Equality(second, secondRect))
        LogWindows("window 2 " + RectText(second));
    // Stored after the comparison, so a rectangle is logged once per change and is the input of
    // the next call.
    firstRect = first;
    secondRect = second;
}

void GUIWindowsProbe::DrawFirst(int32_t id)
{
    firstToggle = DrawBody(id, firstToggle, firstScroll, reported);
}

void GUIWindowsProbe::DrawSecond(int32_t id)
{
    secondToggle = DrawBody(id, secondToggle, secondScroll, reported);
}
} // namespace PlayerChecks
