// Saved object positions: a slot is a flag and two coordinates in the preferences, used once at the next
// start of the level.
#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
// Carries two object positions over to a later start of the level. A checkpoint's trigger writes a
// slot as flag 1 with x and y, and SavedPositions::Start moves the matching object there and
// lowers the flag, so one save serves one restore. Both slots run through the same two helpers and
// differ only in their keys and log text. Z is not stored and comes back as 0.
struct PositionSlot
{
    const char* flag;
    const char* x;
    const char* y;
    const char* restoredText;
};
constexpr PositionSlot kSlotA{Data::kSlotAFlagKey, Data::kSlotAXKey, Data::kSlotAYKey, Data::kRestoredAText};
constexpr PositionSlot kSlotB{Data::kSlotBFlagKey, Data::kSlotBXKey, Data::kSlotBYKey, Data::kRestoredBText};

/// Moves `object` to the slot's position when a record waits (flag 1), clearing the flag first.
void RestoreSlot(const PositionSlot& slot, QE::Ref<QE::GameObject> object)
{
    if (Store::GetInt(slot.flag) != 1)
        return;
    // The record is used up before the move; x and y stay in the preferences but are ignored while
    // the flag is not 1.
    Store::SetInt(slot.flag, 0);
    QE::Debug::Log(Text(slot.restoredText));
    const float x = QE::PlayerPrefs::GetFloat(Text(slot.x), 0.0f);
    const float y = QE::PlayerPrefs::GetFloat(Text(slot.y), 0.0f);
    object->get_transform()->set_position(QE::Vector3{x, y, 0.0f});
}

void WriteSlot(const PositionSlot& slot, int32_t flag, float x, float y)
{
    Store::SetInt(slot.flag, flag);
    QE::PlayerPrefs::SetFloat(Text(slot.x), x);
    QE::PlayerPrefs::SetFloat(Text(slot.y), y);
}
} // namespace

void SavedPositions::Start()
{
    RestoreSlot(kSlotA, objectA);
    RestoreSlot(kSlotB, objectB);
}

void SavedPositions::SaveA(int32_t flag, float x, float y) { WriteSlot(kSlotA, flag, x, y); }
void SavedPositions::SaveB(int32_t flag, float x, float y) { WriteSlot(kSlotB, flag, x, y); }

void PositionCheckpoint::Start()
{
    // An assigned reference wins; the name is looked up only when the reference is absent and the
    // name is not empty.
    if (!QE::Exists(tracked) && !QE::IsNullOrEmpty(trackedName))
        tracked = QE::GameObject::Find(trackedName)->get_transform();
    if (!QE::Exists(savedPositions))
        savedPositions = QE::GetComponentOf<SavedPositions>(QE::GameObject::Find(QE::ManagedText<Data::kSavedPositionsName>()).Get());
}

void PositionCheckpoint::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    // saveB only adds to a save of A: with saveA off, the trigger writes nothing.
    if (!Store::NameIs(other, Data::kPlayerName) || !saveA)
        return;
    QE::Debug::Log(Text(saveB ? Data::kSavedABText : Data::kSavedAText));
    SaveNow();
    if (saveB)
    {
        const QE::Vector3 at = second->get_position();
        savedPositions->SaveB(1, at.x, at.y);
    }
}

void PositionCheckpoint::SaveNow()
{
    // Writes slot A without looking at saveA; that test belongs to the trigger.
    const QE::Vector3 at = tracked->get_position();
    savedPositions->SaveA(1, at.x, at.y);
}
} // namespace Game
