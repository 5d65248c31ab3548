// The input kit over the engine's keys: one player, whose actions are the game's action map.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace
{
/// Key codes of the engine's input.
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;
constexpr int32_t kKeyE = 101;
constexpr int32_t kKeyP = 112;
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyRight = 275;
constexpr int32_t kKeyLeft = 276;
/// A game pad's "a" on any pad (the pads report it as their button 14).
constexpr int32_t kPadButtonA = 344;

/// The keys of a button action, three at most (0 for none).
struct KitKeys
{
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
};

KitKeys KitButtonKeys(const QE::String* action)
{
    if (QE::TextEquals(action, Data::kJumpAction))
        return {kKeySpace, kKeyUp};
    if (QE::TextEquals(action, Data::kInteractAction))
        return {kKeyE, kKeyReturn, kPadButtonA};
    if (QE::TextEquals(action, Data::kPauseAction))
        return {kKeyP, 0};
    return {};
}

bool KitKeyHeld(int32_t key)
{
    return key != 0 && QE::Input::GetKey(key);
}
} // namespace

bool InputKitPlayer::ActionPressed(QE::String* action)
{
    const KitKeys keys = KitButtonKeys(action);
    return (keys.first != 0 && QE::Input::GetKeyDown(keys.first)) ||
           (keys.second != 0 && QE::Input::GetKeyDown(keys.second)) ||
           (keys.third != 0 && QE::Input::GetKeyDown(keys.third));
}

float InputKitPlayer::ActionAxis(QE::String* action)
{
    if (!QE::TextEquals(action, Data::kHorizontalAction))
        return 0.0f;
    const bool right = KitKeyHeld(kKeyRight) || KitKeyHeld(kKeyD);
    const bool left = KitKeyHeld(kKeyLeft) || KitKeyHeld(kKeyA);
    return float(int(right) - int(left));
}

QE::Ref<InputKitPlayer> InputKitPlayerRegistry::PlayerById(int32_t id)
{
    if (id != 0)
        return nullptr;
    if (m_Player == nullptr)
    {
        m_Player = QE::New<InputKitPlayer>();
        m_Player->id = 0;
    }
    return m_Player;
}

QE::Ref<InputKitPlayerRegistry> InputKit::Players()
{
    StaticFields* kit = Statics();
    if (kit->s_Players == nullptr)
        kit->s_Players = QE::New<InputKitPlayerRegistry>();
    return kit->s_Players;
}
} // namespace Game
