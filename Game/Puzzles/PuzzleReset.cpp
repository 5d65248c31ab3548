// The room resetter, the piece respawner and the carrier respawner.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Progress/ProgressStore.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// A copy of `prefab` at `position` with the identity rotation, as a game object: a copy of another type
/// raises System.InvalidCastException.
GameObject* CopyPiece(GameObject* prefab, Vector3 position)
{
    // The caller gets the copy without a parent and has to attach and place it itself.
    Ref<GameObject> original = prefab;
    return (Cast<GameObject>(Object::InstantiateAt(original.operator->(), position, Quaternion::get_identity()))).Get();
}

/// The world position of a spawn marker (a null marker raises).
Vector3 MarkerAt(Ref<GameObject> marker)
{
    return marker->get_transform()->get_position();
}
} // namespace

// Rebuilding is a chain of two delayed calls: ResetLevel runs 0.5 seconds after Start and Rebuild
// one second after that, so the pieces are replaced about 1.5 seconds in.
void PuzzleResetter::Start()
{
    Invoke(GAME_TEXT(kResetLevelStep), 0.5f);
}

void PuzzleResetter::ResetLevel()
{
    Invoke(GAME_TEXT(kRebuildStep), 1.0f);
}

// Clears the old pieces by name before making new ones. The new copies carry the same names, so a
// search made after the copying could find and destroy them.
void PuzzleResetter::Rebuild()
{
    String* names[9];
    for (int i = 0; i < 9; ++i)
        names[i] = Store::Text(Data::kResetPieceNames[i]);
    // Destruction lands at the end of the frame, so every pass finds the same live copies again.
    for (int pass = 0; pass < Data::kResetPasses; ++pass)
    {
        for (String* name : names)
        {
            GameObject* found = GameObject::Find(name).Get();
            if (Exists(found))
                Object::Destroy(found, 0.0f);
        }
    }
    Debug::Log(GAME_TEXT(kPuzzleResetLog));
    GameObject* const prefabs[9] = {piecePrefab1.Get(), piecePrefab2.Get(), piecePrefab3.Get(), piecePrefab4.Get(), piecePrefab5.Get(),
                                    piecePrefab6.Get(), piecePrefab7.Get(), piecePrefab8.Get(), piecePrefab9.Get()};
    GameObject* const markers[9] = {spawnPoint1.Get(), spawnPoint2.Get(), spawnPoint3.Get(), spawnPoint4.Get(), spawnPoint5.Get(),
                                    spawnPoint6.Get(), spawnPoint7.Get(), spawnPoint8.Get(), spawnPoint9.Get()};
    // Prefab, marker and name arrays go by the same order; piece i is copied at marker i's world
    // position and then put under the container.
    for (int i = 0; i < 9; ++i)
    {
        Ref<GameObject> piece = CopyPiece(prefabs[i], MarkerAt(markers[i]));
        piece->get_transform()->set_parent(container->get_transform());
    }
}

void PieceRespawner::Start()
{
    currentPiece = get_transform()->Find(GAME_TEXT(kRespawnPieceChild))->get_gameObject();
}

// Turns a request flag into one respawn; the flag is cleared first, so a single request does not
// repeat on the next frame.
void PieceRespawner::Update()
{
    if (!respawnRequested)
        return;
    respawnRequested = false;
    Respawn();
}

void PieceRespawner::Respawn()
{
    Object::Destroy(currentPiece, 0.0f);
    Ref<GameObject> piece = CopyPiece(piecePrefab.Get(), Vector3{0.0f, 0.0f, 0.0f});
    Ref<Transform> placed = piece->get_transform();
    // The parent is set before the local position, which is measured from that parent; the origin
    // given to the copy is only a placeholder.
    placed->set_parent(get_transform());
    placed->set_localPosition(pieceLocalPosition);
    currentPiece = piece.operator->();
}

void CarrierRespawner::Start()
{
    currentPiece = initialPiece;
}

void CarrierRespawner::RespawnAfter(float delay)
{
    Invoke(GAME_TEXT(kRespawnStep), delay);
}

void CarrierRespawner::Respawn()
{
    // The rider is let go before the carrier is destroyed, since destroying an object takes its
    // children with it.
    Ref<Transform> freed = rider;
    Ref<Transform> sprite = freed->Find(GAME_TEXT(kAnimatedChildName));
    GetComponentOf<Animator>(sprite)->SetBool(GAME_TEXT(kRidingBool), false);
    freed->set_parent(nullptr);
    GetComponentOf<Rigidbody2D>(freed.operator->())->set_velocity(Vector2{0.0f, 0.0f});
    // On the first respawn this is the object Start stored as currentPiece; later it no longer
    // exists and only currentPiece is destroyed.
    if (Exists(initialPiece))
        Object::Destroy(initialPiece, 0.0f);
    Object::Destroy(currentPiece, 0.0f);
    const Vector3 at = spawnMarker->get_localPosition();
    currentPiece = As<GameObject>(Object::InstantiateAt(piecePrefab, at, Quaternion::get_identity()));
    Ref<GameObject> piece = currentPiece;
    piece->get_transform()->set_parent(get_transform());
    // The marker's local position is applied again after parenting, so the carrier ends at that
    // offset from this respawner.
    piece->get_transform()->set_localPosition(at);
}
} // namespace Game
