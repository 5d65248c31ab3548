// The six-switch panel: the switches' shared count of those on, their lamps, the opening pattern (1, 3 and 6
// on) and the panel's cursor with its wrap and back action.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Input/InputData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace six_switch
{

/// The player's controller (found by the player's name when unset) and the audio source of its sprite child.
void FindPlayer(QE::Ref<KitCharacterController>& player, QE::Ref<QE::AudioSource>& audio)
{
    // An assigned controller is kept, and the search by name runs only when there is none.
    if (!QE::Exists(player))
    {
        QE::Ref<QE::GameObject> found(QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>()));
        player = QE::GetComponentOf<KitCharacterController>(&*found);
    }
    QE::Ref<QE::GameObject> sprite{player->spriteObject};
    audio = QE::GetComponentOf<QE::AudioSource>(&*sprite);
}

/// The switch number 0-5 the name gives, or -1.
int32_t SwitchIndex(QE::String* name)
{
    if (QE::TextEquals(name, Data::kSwitchName1))
        return 0;
    if (QE::TextEquals(name, Data::kSwitchName2))
        return 1;
    if (QE::TextEquals(name, Data::kSwitchName3))
        return 2;
    if (QE::TextEquals(name, Data::kSwitchName4))
        return 3;
    if (QE::TextEquals(name, Data::kSwitchName5))
        return 4;
    if (QE::TextEquals(name, Data::kSwitchName6))
        return 5;
    // An unknown name gives -1, which callers must rule out before indexing by it.
    return -1;
}

// Returns a reference, so Toggle can both read and write a switch's state by number. The index
// must be 0 to 5, as it is not checked here.
QE::BoolField& SwitchState(SixSwitchPuzzle& puzzle, int32_t index)
{
    QE::BoolField* states[] = {&puzzle.switchOn1, &puzzle.switchOn2, &puzzle.switchOn3,
                      &puzzle.switchOn4, &puzzle.switchOn5, &puzzle.switchOn6};
    return *states[index];
}
} // namespace six_switch

void SixSwitchPuzzle::Start()
{
    QE::Ref<QE::Camera> camera(QE::Camera::get_main());
    cameraShake = QE::GetComponentOf<CameraShake>(&*camera);
    six_switch::FindPlayer(player, playerAudio);
}

// Runs after a toggle and needs the exact pattern: 1, 3 and 6 on with the other three off.
void SixSwitchPuzzle::CheckPattern()
{
    if (!(switchOn1 && !switchOn2 && switchOn3 && !switchOn4 && !switchOn5 && switchOn6))
        return;
    QE::GetComponentOf<QE::AudioSource>(this)->PlayNow();
    // Set at once although Finish waits a second, so further toggles and panel input are ignored
    // and the pattern cannot be undone meanwhile.
    solved = true;
    Invoke(QE::ManagedText<Data::kFinishStep>(), 1.0f);
}

// Sends the configured message, gives the player control and sound again, shakes the camera if
// asked and then removes the blocker.
void SixSwitchPuzzle::Finish()
{
    messageTarget->SendMessage(message, nullptr, QE::SendMessageOptions::RequireReceiver);
    player->set_enabled(true);
    playerAudio->set_enabled(true);
    if (shakeOnFinish)
        cameraShake->Shake(shakeDuration, shakeAmount, shakeDecrease);
    QE::Object::DestroyNow(blocker);
}

void PuzzleSwitch::Toggle()
{
    QE::Ref<SixSwitchPuzzle> owner(puzzle);
    if (owner->solved)
        return;
    if (QE::Exists(effect))
        effect->PlayWithChildren();
    QE::Debug::Log(get_gameObject()->get_name());
    const int32_t k = six_switch::SwitchIndex(get_gameObject()->get_name());
    if (k >= 0)
    {
        const bool turningOn = !six_switch::SwitchState(*owner, k);
        // The count is static and so shared by the switches; it must change together with the
        // switch's own state.
        int32_t& on = Statics()->switchesOn;
        if (turningOn)
        {
            // At most three switches can be on, as many as the pattern needs. With 1, 2 and 3 on,
            // turning on 6 is refused until one goes off. The return comes before the count, state
            // or lamp changes.
            if (on > 2)
                return;
            ++on;
        }
        else
            --on;
        QE::GetComponentOf<QE::AudioSource>(this)->PlayNow();
        six_switch::SwitchState(*owner, k) = turningOn;
        // Lamps are listed in switch order, so the index from the name picks the matching one.
        QE::Ref<QE::GameObject> lamps[] = {indicator1, indicator2, indicator3, indicator4, indicator5, indicator6};
        lamps[k]->SetActive(turningOn);
    }
    owner->CheckPattern();
}

void SwitchPanel::Construct()
{
    selected = 1;
    cooldown = 1.0f;
}

void SwitchPanel::Start()
{
    inputPlayer = InputKit::Players()->PlayerById(inputPlayerId);
    six_switch::FindPlayer(player, playerAudio);
    puzzle = QE::GetComponentOf<SixSwitchPuzzle>(panel.Get());
    QE::Ref<QE::Transform> shown(cursor);
    QE::GetComponentOf<QE::SpriteRenderer>(&*shown)->set_enabled(!GameFlags::Statics()->isMobile);
}

// The selection counts from 1 and the switch array from 0.
void SwitchPanel::ActivateSelected()
{
    QE::ArrayRef<PuzzleSwitch*>(switches)[static_cast<int64_t>(selected) - 1]->Toggle();
}

void SwitchPanel::Update()
{
    // The early return leaves only this inner function, so the cooldown below still runs down
    // while the panel is closed, locked or solved.
    [&] {
        if (!panel->get_activeSelf() || controlLock->locked || puzzle->solved)
            return;
        QE::Ref<InputKitPlayer> kit(inputPlayer);
        if (VirtualInputRegistry::GetButtonDown(QE::ManagedText<Data::kActionButton>()) ||
            kit->ActionPressed(QE::ManagedText<Data::kInteractAction>()) ||
            QE::Input::GetButtonDown(QE::ManagedText<Data::kActionButton>()))
            ActivateSelected();
        // Wrapping follows the number of slots, but a press indexes switches with the same
        // selection, so that array needs at least as many entries. With six slots, left from 1
        // goes to 6.
        const int32_t count = QE::ArrayRef<QE::Transform*>(slots).Length();
        if (kit->ActionAxis(QE::ManagedText<Data::kHorizontalAction>()) < -0.5f && cooldown < 0.0f)
        {
            cooldown = 0.2f;
            QE::GetComponentOf<QE::AudioSource>(this)->PlayNow();
            selected = selected == 1 ? count : selected - 1;
        }
        if (kit->ActionAxis(QE::ManagedText<Data::kHorizontalAction>()) > 0.5f && cooldown < 0.0f)
        {
            cooldown = 0.2f;
            QE::GetComponentOf<QE::AudioSource>(this)->PlayNow();
            selected = selected == count ? 1 : selected + 1;
        }
        // Closing hides the panel and gives the player's controller and audio source back in the
        // same step, since hiding it ends the input handling here.
        if (kit->ActionPressed(QE::ManagedText<Data::kJumpAction>()))
        {
            QE::Debug::Log(QE::ManagedText<Data::kPanelClosedText>());
            panel->SetActive(false);
            player->set_enabled(true);
            playerAudio->set_enabled(true);
        }
        QE::Ref<QE::Transform> target{QE::ArrayRef<QE::Transform*>(slots)[static_cast<int64_t>(selected) - 1]};
        cursor->set_position(target->get_position());
    }();
    cooldown -= QE::Time::get_deltaTime();
}
} // namespace Game
