// Hazard zones, the laser and the fall pit. The zone and the laser share their start-up and their steps;
// only how a death begins differs.
#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Hazards/DeathSupport.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
// These two values are directions passed to the fader's SetDirection: the positive one when the
// screen goes to black, the negative one when the picture comes back.
constexpr int32_t kZoneToBlack = 30;
constexpr int32_t kZoneBackIn = -1;
/// The laser's reach.
constexpr float kBeamLength = 100.0f;

/// The start-up of a zone or laser: the player, its animator and its controller, the fader, the respawn point,
/// the camera's shake and the achievements.
template <class T>
void FindDeathParts(T& self)
{
    // A player reference that is already set is kept; the search by name runs only when there is
    // none. The player has to be settled here first, because the animator above all and the
    // controller below are both taken from it.
    if (!QE::Exists(self.player))
        self.player = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
    self.playerAnimator = Deaths::PlayerAnimator(self.player);
    self.fader = QE::GameObject::Find(QE::ManagedText<Data::kFaderName>());
    self.auxObject = QE::GameObject::Find(QE::ManagedText<Data::kAuxObjectName>());
    // A respawn point that is already set wins over the one searched for from this component.
    if (!QE::Exists(self.respawnPoint))
        self.respawnPoint = Deaths::FindRespawnPoint(&self);
    self.playerController = Deaths::ControllerOf(self.player);
}

template <class T>
void FindReporters(T& self)
{
    self.cameraShake = Deaths::MainCameraShake();
    self.achievements = Store::FindAchievements(Data::kAchievementsMissingText);
}

// Each part is guarded by its own flag, so a zone that plays no sound needs no audio source and
// one that does not shake never touches cameraShake.
template <class T>
void PlayDeathSoundAndShake(T& self)
{
    if (self.playSound)
        QE::GetComponentOf<QE::AudioSource>(&self)->PlayOneShot(self.deathSound, 1.0f);
    if (self.shakeOnDeath)
        self.cameraShake->Shake(self.shakeDuration, self.shakeAmount, self.shakeDecrease);
}

// Freezes the player at once and schedules the rest by step name. With a deathDelay of 1.5 the
// fade starts at 1.5 seconds and the scene reloads at 2.5, which leaves one second for the screen
// to darken.
template <class T>
void BeginReloadSteps(T& self)
{
    self.playerController->frozen = true;
    self.Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), self.deathDelay);
    self.Invoke(QE::ManagedText<Data::kStepReloadScene>(), self.deathDelay + 1.0f);
}

template <class T>
void BeginRespawnSteps(T& self)
{
    self.playerController->frozen = true;
    self.PlayDeathAnimation();
    self.Invoke(QE::ManagedText<Data::kStepUnfreeze>(), self.deathDelay + 1.0f);
    self.Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), self.deathDelay);
    self.Invoke(QE::ManagedText<Data::kStepFadeBackIn>(), self.deathDelay + 2.2f);
    self.Invoke(QE::ManagedText<Data::kStepReturnToRespawn>(), self.deathDelay + 0.4f);
}

template <class T>
void ReturnToRespawnStep(T& self)
{
    Deaths::MoveToPoint(self.player, self.respawnPoint);
    // Control comes back with the move, so the later unfreeze steps normally find the flag already
    // cleared.
    self.playerController->frozen = false;
}

template <class T>
void FadeBackInStep(T& self)
{
    self.playerController->frozen = false;
    Deaths::FaderOf(self.fader)->SetDirection(kZoneBackIn);
}

/// Puts the marker object at the beam's end.
void PlaceMarker(QE::Ref<QE::GameObject> marker, QE::Vector3 at)
{
    marker->get_transform()->set_position(at);
}
} // namespace

void HazardZone::Construct()
{
    respawnInPlace = true;
    deathDelay = 1.5f;
    triggered = false;
}

void HazardZone::Start()
{
    // The player's parts come first and the camera shake and achievements after; OnTriggerEnter2D
    // uses them all without looking them up again.
    FindDeathParts(*this);
    FindReporters(*this);
}

void HazardZone::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    // The order matters: the name is tested before the controller is read, so other colliders
    // never reach it. An immune player leaves here before anything is counted or latched, and can
    // still be caught on a later entry.
    if (triggered || !Store::NameIs(other, Data::kPlayerName) || playerController->hazardImmune)
        return;
    // Latched before any step is scheduled, so further entries are ignored until Rearm clears it
    // and one death is counted once.
    triggered = true;
    const int32_t count = Deaths::NextCount();
    Deaths::StoreCount(count);
    Deaths::ReportHundredth(achievements, count);
    PlayDeathSoundAndShake(*this);
    // In the respawn case the return runs at deathDelay + 0.4 and this at deathDelay + 0.5, so the
    // player has been moved away before the zone can strike again. Keep this offset the larger of
    // the two.
    Invoke(QE::ManagedText<Data::kStepRearm>(), deathDelay + 0.5f);
    if (!respawnInPlace)
    {
        QE::Debug::Log(QE::ManagedText<Data::kReloadText>());
        // The reload steps do not start the animation themselves, so it is started here;
        // BeginRespawn starts it on its own.
        PlayDeathAnimation();
        BeginReload();
        return;
    }
    QE::Debug::Log(QE::ManagedText<Data::kRespawnText>());
    BeginRespawn();
}

void HazardZone::PlayDeathAnimation()
{
    playerAnimator->SetTrigger(QE::ManagedText<Data::kDeathTrigger>());
}
void HazardZone::BeginReload() { BeginReloadSteps(*this); }
void HazardZone::BeginRespawn() { BeginRespawnSteps(*this); }
void HazardZone::Unfreeze() { playerController->frozen = false; }
void HazardZone::ReloadScene() { Store::LoadScene(Store::ActiveSceneName()); }
void HazardZone::ReturnToRespawn() { ReturnToRespawnStep(*this); }

// Ends the latch set on entry and also unfreezes the player, whichever other step did so before.
void HazardZone::Rearm()
{
    playerController->frozen = false;
    triggered = false;
}

void HazardZone::FadeFromBlack() { FadeBackInStep(*this); }
void HazardZone::FadeToBlack() { Deaths::FaderOf(fader)->SetDirection(kZoneToBlack); }

void LaserHazard::Construct()
{
    respawnInPlace = true;
    deathDelay = 1.5f;
    triggered = false;
}

void LaserHazard::Start()
{
    FindDeathParts(*this);
    lineRenderer = QE::GetComponentOf<QE::LineRenderer>(this);
    FindReporters(*this);
}

void LaserHazard::Update()
{
    // The beam is redrawn each frame whatever the state of the player: point 0 is its start and
    // point 1 its end. Only the checks after the drawing decide about a death.
    QE::Ref<QE::LineRenderer> line = lineRenderer;
    line->SetPosition(0, beamStart->get_position());
    QE::Ref<QE::Transform> own = get_transform();
    const QE::Vector3 from = own->get_position();
    // The beam runs along the object's own x axis. Turned 90 degrees about z, the vector (1, 0, 0)
    // becomes (0, 1, 0) and the ray goes straight up.
    const QE::Vector3 along = own->get_rotation() * QE::Vector3{1.0f, 0.0f, 0.0f};
    const QE::RaycastHit2D hit = QE::Physics2D::Raycast(QE::Vector2{from.x, from.y}, QE::Vector2{along.x, along.y},
                                                        kBeamLength, hitLayers.get_value());
    // Nothing within kBeamLength on the hit layers: the beam and its marker go to the resting end,
    // and no death can follow.
    if (!QE::RaycastHit2D::op_Implicit(hit))
    {
        const QE::Vector3 end = beamRestEnd->get_position();
        line->SetPosition(1, end);
        PlaceMarker(impactMarker, end);
        return;
    }
    QE::RaycastHit2D record = hit;
    const QE::Vector2 point = record.GetPoint();
    // A 2D hit has only x and y, so the beam's end is placed at depth 0.
    const QE::Vector3 end{point.x, point.y, 0.0f};
    line->SetPosition(1, end);
    PlaceMarker(impactMarker, end);
    // The frozen flag lives on the controller, so a player held by another hazard's death is not
    // killed a second time here.
    playerWasFrozen = playerController->frozen;
    if (playerWasFrozen)
        return;
    // The latch outlasts the freeze. With a deathDelay of 1.5 the player is back and free at 1.9
    // seconds but Rearm comes at 4.5, so the laser cannot kill again for the 2.6 seconds between.
    if (triggered)
        return;
    // The struck collider's name, read once (each read makes a string).
    QE::String* struck = record.GetCollider()->get_name();
    if (!QE::TextEquals(struck, Data::kPlayerName) && !QE::TextEquals(struck, Data::kLaserSecondTargetName))
        return;

    Store::PlayOwnSound(this);
    // One number is taken and handed to both calls, so the reported count and the stored count
    // agree.
    const int32_t count = Deaths::NextCount();
    Deaths::ReportHundredth(achievements, count);
    Deaths::StoreCount(count);
    PlayDeathSoundAndShake(*this);
    triggered = true;
    Invoke(QE::ManagedText<Data::kStepRearm>(), deathDelay + 3.0f);
    if (!respawnInPlace)
    {
        // Before a reload the laser's own checkpoint is saved, if it has one. It must have
        // something to track, either an object or a non-empty name, and its saveA flag set; the
        // component is tested first because the later tests read its fields.
        QE::Ref<PositionCheckpoint> checkpoint = QE::GetComponentOf<PositionCheckpoint>(this);
        if (QE::Exists(checkpoint.Get()) &&
            (QE::Exists(checkpoint->tracked) ||
             (!QE::IsNullOrEmpty(checkpoint->trackedName))) &&
            checkpoint->saveA)
            checkpoint->SaveNow();
        QE::Debug::Log(QE::ManagedText<Data::kReloadText>());
        PlayDeathAnimation();
        BeginReload();
        return;
    }
    QE::Debug::Log(QE::ManagedText<Data::kRespawnText>());
    BeginRespawn();
}

void LaserHazard::PlayDeathAnimation()
{
    playerAnimator->SetTrigger(QE::ManagedText<Data::kDeathTrigger>());
}
void LaserHazard::BeginReload() { BeginReloadSteps(*this); }
void LaserHazard::BeginRespawn() { BeginRespawnSteps(*this); }
void LaserHazard::Unfreeze() { playerController->frozen = false; }
void LaserHazard::ReloadScene() { Store::LoadScene(Store::ActiveSceneName()); }
void LaserHazard::ReturnToRespawn() { ReturnToRespawnStep(*this); }

void LaserHazard::Rearm()
{
    playerController->frozen = false;
    triggered = false;
}

void LaserHazard::FadeFromBlack() { FadeBackInStep(*this); }
void LaserHazard::FadeToBlack() { Deaths::FaderOf(fader)->SetDirection(kZoneToBlack); }

void FallPit::Start()
{
    achievements = Store::FindAchievements(Data::kAchievementsMissingText);
}

void FallPit::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (Store::NameIs(other, Data::kPlayerName))
    {
        // A fall has no animation, delay or fade: the death is counted and stored before the load
        // that starts the scene again.
        const int32_t count = Deaths::NextCount();
        Deaths::ReportHundredth(achievements, count);
        Deaths::StoreCount(count);
        // The level cannot go on without its player: his fall starts the level again instead.
        Store::LoadScene(Store::ActiveSceneName());
        // Leaving here keeps the player out of the destruction below, which is for whatever else
        // falls in.
        return;
    }
    QE::Object::DestroyNow(Store::ObjectOf(other));
}
} // namespace Game
