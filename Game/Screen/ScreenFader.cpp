// The screen fader, its drawing, and the trigger that schedules a fade out and back in.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

void ScreenFader::Construct()
{
    fadeSpeed = 0.8f;
    drawDepth = -1000;
    alpha = 1.0f;
    direction = -1;
}

void ScreenFader::Start()
{
    direction = -1;
}

void ScreenFader::OnLevelWasLoaded(int32_t)
{
    direction = -1;
}

float ScreenFader::SetDirection(int32_t newDirection)
{
    direction = newDirection;
    return fadeSpeed;
}

void ScreenFader::OnGUI()
{
    // The depth counts in every event (the layout pass sorts by it); the fade advances and draws once a frame,
    // in the repaint, so the layout pass and the input events of a frame do not speed it up.
    QE::GUI::set_depth(drawDepth);
    if (QE::Event::get_current()->get_type() != QE::EventType::Repaint)
        return;
    alpha += float(direction) * fadeSpeed * QE::Time::get_deltaTime();
    alpha = QE::Mathf::Clamp(alpha, 0.0f, 1.0f);
    QE::Color tint = QE::GUI::get_color();
    tint.a = alpha;
    QE::GUI::set_color(tint);
    QE::GUI::DrawImageStretched(
        QE::Rect{0.0f, 0.0f, float(QE::Screen::get_width()), float(QE::Screen::get_height())}, fadeTexture);
}

void FadeOnPlayerEnter::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (!QE::TextEquals(other->get_name(), Data::kPlayerName))
        return;
    Invoke(QE::ManagedText<Data::kFadeToBlackStep>(), delay);
    // A rate of 0 makes the hold infinite (or, with no delay, not a number): the fade back never comes.
    Invoke(QE::ManagedText<Data::kFadeFromBlackStep>(), delay + delay / float(fadeInRate));
}

void FadeOnPlayerEnter::FadeToBlack()
{
    int32_t rate = fadeOutRate;
    fader->SendMessage(QE::ManagedText<Data::kSetDirectionMessage>(),
                                QE::Box(rate),
                                QE::SendMessageOptions::RequireReceiver);
}

void FadeOnPlayerEnter::FadeFromBlack()
{
    // Negated as managed integers wrap (a scene's most negative rate stays itself).
    int32_t rate = int32_t(0u - uint32_t(fadeInRate));
    fader->SendMessage(QE::ManagedText<Data::kSetDirectionMessage>(),
                                QE::Box(rate),
                                QE::SendMessageOptions::RequireReceiver);
}
} // namespace Game
