// The screen fader's state and the trigger that schedules a fade out and back in.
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

void FadeOnPlayerEnter::OnTriggerEnter2D(QE::Collider2D* other)
{
    if (!QE::TextEquals(QE::Ref(other)->get_name(), Data::kPlayerName))
        return;
    Invoke(QE::ManagedText<Data::kFadeToBlackStep>(), delay);
    // A rate of 0 makes the hold infinite (or, with no delay, not a number): the fade back never comes.
    Invoke(QE::ManagedText<Data::kFadeFromBlackStep>(), delay + delay / float(fadeInRate));
}

void FadeOnPlayerEnter::FadeToBlack()
{
    int32_t rate = fadeOutRate;
    QE::Ref(fader)->SendMessage(QE::ManagedText<Data::kSetDirectionMessage>(),
                                tollan::Box(tollan::GetCoreClasses().int32, &rate),
                                QE::SendMessageOptions::RequireReceiver);
}

void FadeOnPlayerEnter::FadeFromBlack()
{
    // Negated as managed integers wrap (a scene's most negative rate stays itself).
    int32_t rate = int32_t(0u - uint32_t(fadeInRate));
    QE::Ref(fader)->SendMessage(QE::ManagedText<Data::kSetDirectionMessage>(),
                                tollan::Box(tollan::GetCoreClasses().int32, &rate),
                                QE::SendMessageOptions::RequireReceiver);
}
} // namespace Game
