// The animator check: drives the character of the showcase scene from the keys through the animator's calls
// by name and logs the states its controller goes through, each with the frame it became current in; and the
// state logger, a state machine behaviour that logs its state's enter and exit.
#include <cstdio>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace PlayerChecks
{
namespace animator_check
{
constexpr int32_t kSpaceKeyCode = 32;
constexpr int32_t kDownKeyCode = 274;
/// The controller's state names, in its order.
constexpr const char* kStateNames[] = {"Idle", "Run", "Jump", "Fall", "Land"};

void LogAnimatorLine(const char* text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text));
}

const char* StateName(QuarnEngine::AnimatorStateInfo& state)
{
    for (const char* candidate : kStateNames)
        if (state.MatchesName(tollan::NewString(candidate)))
            return candidate;
    return "an unknown state";
}

void LogStateLine(const char* what, QuarnEngine::AnimatorStateInfo& state)
{
    char line[96];
    std::snprintf(line, sizeof line, "state logger: frame %d %s %s", int(QuarnEngine::Time::get_frameCount()), what,
                  StateName(state));
    LogAnimatorLine(line);
}
} // namespace animator_check

void AnimatorCheck::Start()
{
    QuarnEngine::GameObject* sprite = (QuarnEngine::GameObject::Find(tollan::NewString("Character Sprite"))).Get();
    animator = sprite != nullptr ? QuarnEngine::GetComponentOf<QuarnEngine::Animator>(sprite) : nullptr;
    current = 0;
    if (animator == nullptr)
        animator_check::LogAnimatorLine("animator check: no character animator");
}

void AnimatorCheck::Update()
{
    if (animator == nullptr)
        return;
    const float axis = QuarnEngine::Input::GetAxisRaw(tollan::NewString("Horizontal"));
    animator->SetFloat(tollan::NewString(Game::Data::kAnimatorSpeed), axis != 0.0f ? 1.0f : 0.0f);
    if (QuarnEngine::Input::GetKeyDown(animator_check::kSpaceKeyCode))
        animator->SetTrigger(tollan::NewString(Game::Data::kAnimatorJump));
    if (QuarnEngine::Input::GetKeyDown(animator_check::kDownKeyCode))
        animator->SetTrigger(tollan::NewString(Game::Data::kAnimatorLand));

    QuarnEngine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const int32_t hash = state.get_fullPathHash();
    if (hash == current)
        return;
    current = hash;
    const char* name = animator_check::StateName(state);
    char line[96];
    std::snprintf(line, sizeof line, "animator check: frame %d %s", int(QuarnEngine::Time::get_frameCount()), name);
    animator_check::LogAnimatorLine(line);
}

void StateLogger::OnStateEnter(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t)
{
    animator_check::LogStateLine("enter", state);
}

void StateLogger::OnStateExit(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t)
{
    animator_check::LogStateLine("exit", state);
}
} // namespace PlayerChecks
