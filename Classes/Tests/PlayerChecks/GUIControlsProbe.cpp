// The GUI controls probe: the immediate-mode controls drawn with the active skin over the GUI controls' scene,
// one function per group of controls at fixed places (GUI points, the origin at the top left), logging what
// each control reports when it changes ("gui ..."), for the player test to compare with its input script.
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

/// The hint of the slider's control ID.
constexpr int kSliderHint = 5150;
/// The picture: six rows, two each of red, green and blue from the bottom, six texels wide (square).
constexpr int kPictureSize = 6;

void Log(const std::string& text)
{
    QE::Debug::Log(tollan::NewString(("gui " + text).c_str()));
}

void LogValue(const char* name, float value)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s %.1f", name, double(value));
    Log(line);
}

QE::Ref<QE::GUIStyle> Style(const char* name)
{
    return QE::GUI::get_activeSkin()->LookUpStyle(tollan::NewString(name));
}

QE::Ref<QE::GUIContent> Text(const char* text)
{
    return QE::GUIContent::TempText(tollan::NewString(text));
}

/// A box with its caption and a label inside it.
void DrawLabelsAndBox()
{
    QE::GUI::ShowBox(QE::Rect{10.0f, 10.0f, 170.0f, 76.0f}, Text("Box"), Style("box"));
    QE::GUI::ShowLabel(QE::Rect{20.0f, 46.0f, 150.0f, 36.0f}, Text("Label"), Style("label"));
}

/// The push button, the hold button (logged as it goes down and up) and a disabled push button, which never
/// reports a click and draws at half alpha.
bool DrawButtons(bool holding)
{
    if (QE::GUI::PushButton(QE::Rect{190.0f, 10.0f, 120.0f, 36.0f}, "Push"_ms))
        Log("push clicked");
    const bool held = QE::GUI::HoldButton(QE::Rect{320.0f, 10.0f, 120.0f, 36.0f}, Text("Hold"), Style("button"),
                                          QE::FocusType::Passive);
    // The hold button reports on repaints only; other events leave what the last repaint saw.
    if (QE::Event::get_current()->get_type() == QE::EventType::Repaint && held != holding)
    {
        holding = held;
        Log(held ? "hold down" : "hold up");
    }
    QE::GUI::set_enabled(false);
    if (QE::GUI::PushButton(QE::Rect{450.0f, 10.0f, 120.0f, 36.0f}, "Off"_ms))
        Log("disabled button clicked");
    QE::GUI::set_enabled(true);
    return holding;
}

bool DrawToggle(const QE::Rect& rect, const char* caption, bool value)
{
    const bool next = QE::GUI::ToggleSwitch(rect, value, Text(caption), Style("toggle"));
    if (next != value)
        Log(std::string("toggle ") + caption + (next ? " on" : " off"));
    return next;
}

struct Toggles
{
    bool sound, music;
};

Toggles DrawToggles(Toggles values)
{
    values.sound = DrawToggle(QE::Rect{190.0f, 56.0f, 180.0f, 32.0f}, "Sound", values.sound);
    values.music = DrawToggle(QE::Rect{380.0f, 56.0f, 180.0f, 32.0f}, "Music", values.music);
    return values;
}

struct BarValues
{
    float horizontal, vertical;
};

/// A horizontal bar over 0..100 showing 20, and a vertical one over 0..40 showing 10 (its arrows step 10).
BarValues DrawBars(BarValues values)
{
    const float h = QE::GUI::HorizontalBar(QE::Rect{10.0f, 100.0f, 240.0f, 15.0f}, values.horizontal, 20.0f, 0.0f,
                                           100.0f, Style("horizontalscrollbar"));
    if (h != values.horizontal)
        LogValue("hbar", h);
    const float v = QE::GUI::VerticalBar(QE::Rect{270.0f, 100.0f, 15.0f, 130.0f}, values.vertical, 10.0f, 0.0f, 40.0f,
                                         Style("verticalscrollbar"));
    if (v != values.vertical)
        LogValue("vbar", v);
    return BarValues{h, v};
}

/// A thumb slider over 0..100.
float DrawSlider(float sliderValue)
{
    const int id = QE::GUIUtility::GetControlID(kSliderHint, QE::FocusType::Passive);
    const float value = QE::GUI::ThumbSlider(QE::Rect{10.0f, 130.0f, 240.0f, 12.0f}, sliderValue, 0.0f, 0.0f, 100.0f,
                                             Style("horizontalslider"), Style("horizontalsliderthumb"), true, id);
    if (value != sliderValue)
        LogValue("slider", value);
    return value;
}

/// A group with a box's background whose button starts 40 points left of it: only its right part shows.
void DrawClipGroup()
{
    QE::GUI::OpenClipGroup(QE::Rect{300.0f, 100.0f, 160.0f, 54.0f}, QE::GUIContent::Statics()->none, Style("box"));
    if (QE::GUI::PushButton(QE::Rect{-40.0f, 10.0f, 140.0f, 34.0f}, "Clipped"_ms))
        Log("clipped clicked");
    QE::GUI::CloseClipGroup();
}

/// A scroll area of 200 x 110 over a 320 x 240 view, a button at its top and a label far below.
QE::Vector2 DrawScrollArea(QE::Vector2 scrollPosition)
{
    const QE::Vector2 next = QE::GUI::OpenScrollArea(
        QE::Rect{300.0f, 170.0f, 200.0f, 110.0f}, scrollPosition, QE::Rect{0.0f, 0.0f, 320.0f, 240.0f}, false, false,
        Style("horizontalscrollbar"), Style("verticalscrollbar"), Style("scrollview"));
    if (QE::GUI::PushButton(QE::Rect{10.0f, 10.0f, 120.0f, 34.0f}, "Inner"_ms))
        Log("inner clicked");
    QE::GUI::ShowLabel(QE::Rect{10.0f, 200.0f, 250.0f, 36.0f}, Text("Far below"), Style("label"));
    QE::GUI::CloseScrollArea(true);
    if (next.x != scrollPosition.x || next.y != scrollPosition.y)
    {
        char line[64];
        std::snprintf(line, sizeof line, "scroll (%.1f, %.1f)", double(next.x), double(next.y));
        Log(line);
    }
    return next;
}

/// A text field showing the on-screen keyboard's text with its pending composition after it, underlined, and
/// the caret at the composition's end (drawn as the field holding the keyboard focus); a press on it opens the
/// keyboard. Returns the keyboard.
QE::Ref<QE::TouchScreenKeyboard> DrawTextField(QE::Ref<QE::TouchScreenKeyboard> keyboard)
{
    const QE::Rect rect{10.0f, 160.0f, 250.0f, 40.0f};
    QE::Ref<QE::Event> current = QE::Event::get_current();
    const QE::Vector2 mouse = current->get_mousePosition();
    if (current->get_type() == QE::EventType::MouseDown && mouse.x >= rect.x && mouse.x < rect.x + rect.width &&
        mouse.y >= rect.y && mouse.y < rect.y + rect.height)
    {
        if (keyboard == nullptr)
        {
            keyboard = QE::TouchScreenKeyboard::Open(""_ms, QE::TouchScreenKeyboardType::Default, false, false);
            Log("keyboard opened");
        }
        current->Use();
    }
    if (current->get_type() != QE::EventType::Repaint)
        return keyboard;
    tollan::String* text = keyboard != nullptr ? keyboard->get_text() : ""_ms;
    tollan::String* composition = QE::Input::get_compositionString();
    const int32_t end = tollan::GetStringLength(text);
    const int32_t composed = composition != nullptr ? tollan::GetStringLength(composition) : 0;
    Style("textfield")->DrawWithTextSelection(rect, QE::GUIContent::TempText(QE::Concat(text, composition)),
                                              QE::GUIUtility::get_keyboardControl(), end, end + composed, composed > 0);
    return keyboard;
}

/// The square picture in 180 x 60 rectangles: stretched, filling and cropped, and letterboxed.
void DrawImages(const QE::Ref<QE::Texture2D>& picture)
{
    QE::GUI::DrawImageFitted(QE::Rect{10.0f, 300.0f, 180.0f, 60.0f}, picture, QE::ImageFit::Stretch);
    QE::GUI::DrawImageFitted(QE::Rect{210.0f, 300.0f, 180.0f, 60.0f}, picture, QE::ImageFit::FillCrop);
    QE::GUI::DrawImageFitted(QE::Rect{410.0f, 300.0f, 180.0f, 60.0f}, picture, QE::ImageFit::Letterbox);
}
} // namespace

void GUIControlsProbe::Start()
{
    musicOn = true;
    picture = QE::New<QE::Texture2D>();
    picture->ConstructWithSize(kPictureSize, kPictureSize);
    const QE::Color bands[3] = {QE::Color{1.0f, 0.0f, 0.0f, 1.0f}, QE::Color{0.0f, 1.0f, 0.0f, 1.0f},
                                QE::Color{0.0f, 0.0f, 1.0f, 1.0f}};
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x)
            picture->SetPixel(x, y, bands[y / 2]);
    picture->ApplyAndRebuildMipmaps();
}

void GUIControlsProbe::OnGUI()
{
    DrawLabelsAndBox();
    holding = DrawButtons(holding);
    const Toggles toggles = DrawToggles(Toggles{soundOn, musicOn});
    soundOn = toggles.sound;
    musicOn = toggles.music;
    const BarValues bars = DrawBars(BarValues{horizontalValue, verticalValue});
    horizontalValue = bars.horizontal;
    verticalValue = bars.vertical;
    sliderValue = DrawSlider(sliderValue);
    DrawClipGroup();
    scrollPosition = DrawScrollArea(scrollPosition);
    keyboard = DrawTextField(keyboard);
    DrawImages(picture);
}
} // namespace PlayerChecks
