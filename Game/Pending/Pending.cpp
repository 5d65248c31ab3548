// TEMPORARY stand-in bodies.
#include "Game/Game.h"
#include "ScriptingAPI/SDK/Script.h"
namespace Game
{
void CameraShake::Shake(float, float, float) {}
float ScreenFader::SetDirection(int32_t value) { direction = value; return fadeSpeed; }
void SoundEffects::PlayEffect(int32_t) {}
void PauseMenu::TogglePause() { paused = !paused; }
void PauseMenu::Resume() { paused = false; }
bool InputKitPlayer::ActionPressed(tollan::String*) { return false; }
float InputKitPlayer::ActionAxis(tollan::String*) { return 0.0f; }
InputKitPlayer* InputKitPlayerRegistry::PlayerById(int32_t) { return QuarnEngine::New<InputKitPlayer>(); }
InputKitPlayerRegistry* InputKit::get_Players() { return QuarnEngine::New<InputKitPlayerRegistry>(); }
bool VirtualInputRegistry::GetButtonDown(tollan::String*) { return false; }
}
namespace Game
{
void Animator::SetTriggerString(tollan::String* name) { lastTrigger = name; }
void Animator::ResetTriggerString(tollan::String*) {}
void Animator::SetBoolString(tollan::String* name, bool) { lastTrigger = name; }
}
