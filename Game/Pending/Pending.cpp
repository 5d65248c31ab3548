// TEMPORARY stand-in bodies.
#include "Game/Game.h"
#include "ScriptingAPI/SDK/Script.h"
namespace Game
{
// Only records the direction; the caller gets fadeSpeed back whatever value it passed in.
float ScreenFader::SetDirection(int32_t value) { direction = value; return fadeSpeed; }
void SoundEffects::PlayEffect(int32_t) {}
void PauseMenu::TogglePause() { paused = !paused; }
void PauseMenu::Resume() { paused = false; }
}
