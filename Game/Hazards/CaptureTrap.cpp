// The capture trap that ends the game.
#include <cstdint>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/GenericWrappers.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// The camera size the trap zooms to.
constexpr float kCaptureZoomSize = 4.0f;
/// Seconds from the capture to the first shake and to the end menu.
constexpr float kCaptureHoldSeconds = 4.0f;
/// Seconds between two shakes of the cage.
constexpr float kCageShakeSeconds = 1.0f;

/// Puts the caged sprite at world (x, y, 0) (a null object raises).
void PlaceCage(Ref<GameObject> sprite, float x, float y)
{
    sprite->get_transform()->set_position(Vector3{x, y, 0.0f});
}
} // namespace

void CaptureTrap::Construct()
{
    MonoBehaviour::Construct();
    busy = true;
    jitter = 0.1f;
}

void CaptureTrap::Awake()
{
    player = GameObject::Find(GAME_TEXT(kPlayerName));
    Ref<GameObject> found = player;
    playerController = GetComponentOf<KitCharacterController>(found);
    playerAnimator = GetComponentOf<Animator>(found->get_transform()->Find(GAME_TEXT(kAnimatedChildName))->get_gameObject());
    Ref<GameObject> fader = GameObject::Find(GAME_TEXT(kFaderName));
    controlLocked = GetComponentOf<ControlLock>(fader)->locked;
    cagedSprite = found->get_transform()->Find(GAME_TEXT(kDipChildName))->get_gameObject();
    cagePosition = Placement::World2D(get_transform()->Find(GAME_TEXT(kCagePointChild)));
    jitterCentre = cagePosition;
}

void CaptureTrap::Update()
{
    if (active && !busy)
        JitterCage();
}

void CaptureTrap::LateUpdate()
{
    if (active && !busy)
        JitterCage();
}

void CaptureTrap::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        Capture();
}

void CaptureTrap::Capture()
{
    // The game ends once: a second entry would write the key again, show the end menu twice and start a
    // second shake cycle beside the first.
    if (active)
        return;
    Store::SetInt(Data::kGameCompletedKey, 1);
    active = true;
    Invoke(GAME_TEXT(kClearBusyStep), kCaptureHoldSeconds);
    if (!Exists(playerController))
        Debug::Log(GAME_TEXT(kNoControllerLog));
    float size = kCaptureZoomSize;
    zoomTarget->SendMessage(GAME_TEXT(kZoomMessage), Box(size),
                            SendMessageOptions::RequireReceiver);
    Ref<Animator> pose = playerAnimator;
    pose->SetFloat(GAME_TEXT(kAnimatorSpeed), 0.0f);
    pose->SetBool(GAME_TEXT(kCapturedBool), true);
    playerController->set_enabled(false);
    HideObject();
    Invoke(GAME_TEXT(kShowEndMenuStep), kCaptureHoldSeconds);
    capturedObject->SetActive(true);
    GetComponentOf<SpriteRenderer>(cagedSprite)->set_enabled(false);
    PlaceCage(cagedSprite, cagePosition.x, cagePosition.y);
}

void CaptureTrap::JitterCage()
{
    busy = true;
    Invoke(GAME_TEXT(kClearBusyStep), kCageShakeSeconds);
    const float x = Random::Range(jitterCentre.x - jitter, jitterCentre.x + jitter);
    const float y = Random::Range(jitterCentre.y - jitter, jitterCentre.y + jitter);
    PlaceCage(cagedSprite, x, y);
}

void CaptureTrap::ClearBusy()
{
    busy = false;
}

void CaptureTrap::ShowEndMenu()
{
    Debug::Log(GAME_TEXT(kEndMenuLog));
    Ref<GameObject> menu(endMenu);
    menu->SetActive(true);
    // The menu's first button (the menu object's own, else the first below it) is selected for UI navigation.
    Ref<Button> first = GetComponentInChildrenGeneric<Button>(menu.operator->());
    first->VirtualSelectThis();
}

void CaptureTrap::HideObject()
{
    if (Exists(hideObject))
        hideObject->SetActive(false);
}
} // namespace Game
