// The OnGUI probes: what each of three behaviours sees of the immediate-mode GUI's dispatch in a few frames,
// logged for the player test to compare (the order of input and repaint, control IDs, the clip stack).
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

// Both ends are included, so ten frames are logged.
constexpr int kFirstLoggedFrame = 3;
constexpr int kLastLoggedFrame = 12;
/// The hint of the probes' control IDs.
constexpr int kProbeHint = 4711;

// Types without a word of their own keep their number, so a value of 20 gives "type 20".
std::string TypeName(QE::EventType type)
{
    switch (type)
    {
    case QE::EventType::MouseDown: return "mouse-down";
    case QE::EventType::MouseUp: return "mouse-up";
    case QE::EventType::MouseDrag: return "mouse-drag";
    case QE::EventType::KeyDown: return "key-down";
    case QE::EventType::KeyUp: return "key-up";
    case QE::EventType::Repaint: return "repaint";
    case QE::EventType::Layout: return "layout";
    case QE::EventType::Used: return "used";
    case QE::EventType::Ignore: return "ignore";
    default: return "type " + std::to_string(int(type));
    }
}

void Log(const char* name, const std::string& text)
{
    QE::Debug::Log(tollan::NewString((std::string("ongui ") + name + " " + text).c_str()));
}

void Probe(const char* name, int depth, bool usesMousePresses)
{
    // Set on each call, ahead of the early returns, so the probes keep their order in frames that
    // are not logged too.
    QE::GUI::set_depth(depth);
    const int frame = QE::Time::get_frameCount();
    if (frame < kFirstLoggedFrame || frame > kLastLoggedFrame)
        return;
    QE::Ref<QE::Event> event = QE::Event::get_current();
    if (event == nullptr)
        return;
    const QE::EventType type = event->get_type();
    // The type as a word and the raw type as a number, so that a line shows where the two differ.
    Log(name, TypeName(type) + " " + std::to_string(int(event->get_rawType())));
    if (type == QE::EventType::Layout || type == QE::EventType::KeyDown)
    {
        // Two requests with the same hint, to show how repeats are told apart; logging them for
        // layout and key-down lets the IDs of the two events be compared.
        const int first = QE::GUIUtility::GetControlID(kProbeHint, QE::FocusType::Keyboard);
        const int second = QE::GUIUtility::GetControlID(kProbeHint, QE::FocusType::Keyboard);
        Log(name, "ids " + std::to_string(first) + " " + std::to_string(second));
    }
    if (type == QE::EventType::Repaint)
    {
        // The clip's corner is at (10, 20) with zero offsets, so the local origin shows where the
        // clip stack puts it. The pop keeps the stack balanced for whatever draws next.
        QE::GUIClip::Push(QE::Rect{10.0f, 20.0f, 100.0f, 50.0f}, QE::Vector2{}, QE::Vector2{}, false);
        const QE::Vector2 origin = QE::GUIClip::Unclip(QE::Vector2{0.0f, 0.0f});
        QE::GUIClip::Pop();
        char text[64];
        std::snprintf(text, sizeof text, "unclip (%g, %g)", double(origin.x), double(origin.y));
        Log(name, text);
    }
    // Last, so that the lines above describe the event as it reached this probe.
    if (usesMousePresses && type == QE::EventType::MouseDown)
        event->Use();
}
} // namespace

void OnGUIProbeFront::OnGUI()
{
    // The one probe that uses mouse presses, at a depth of its own, so the other two show what
    // becomes of a used press.
    Probe("front", -1, true);
}

void OnGUIProbeFirst::OnGUI()
{
    Probe("first", 0, false);
}

void OnGUIProbeSecond::OnGUI()
{
    // The same depth as the first probe, so the log shows how equals are ordered.
    Probe("second", 0, false);
}
} // namespace PlayerChecks
