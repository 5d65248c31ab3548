// The state the message receivers of the bindings' test image act on, which the message tests set and read:
// what each receiver does by its game object's name, the names of the game objects called, and the victim.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/Scene/GameObject.h"

namespace BindingTests::MessageReceivers
{
/// What a receiver does after counting, by its game object's name.
enum class Action
{
    kNothing,
    kDestroyOwnGameObject,
    kAddChild,
    kDestroySibling,
};
extern std::map<std::string, Action> gActions;
extern std::vector<std::string> gCalls;
/// The game object kDestroySibling destroys.
extern Quarn::GameObject* gVictim;
} // namespace BindingTests::MessageReceivers
