// Action-button interactables and the levers of the later levels: the zone's one use per press and its claim,
// the button activated once within its reset delay, the swing lever's timer, the one-shot levers and the
// rotary lever's log without a target.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Tests/MechanismScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{

// Fixture for zones and levers that act on a press. A test puts the player's collider in by
// calling the trigger method, presses keys for a frame and then looks at the effects: a receiving
// lever's state, the shared actionClaimed flag, renderers and log lines.
class InteractableScene : public MechanismScene
{
protected:
    /// A locked lever as the target of messages ("Unlock", "FlipSilently").
    Game::Lever* Receiver()
    {
        // The receiver's on flag shows whether a message came in. FlipSilently turns it over, so a
        // second delivery would put it back to off, and a test that finds it on after one press
        // has also ruled out a double use.
        auto* lever = AddBehaviour<Game::Lever>("Receiver");
        AddAudio(lever->get_gameObject().Get());
        lever->handle = AddGameObject("Receiver handle");
        return lever;
    }
    /// Presses both the kit's interact key and the engine's action button in the next frame.
    void PressBothSources()
    {
        // Both keys go down before the same frame. They are released without a frame of their own,
        // so the release takes effect in the next frame the test runs.
        SetKey(kKeyE, true);
        SetKey(kLeftCtrl, true);
        RunFrame();
        SetKey(kKeyE, false);
        SetKey(kLeftCtrl, false);
    }
    QE::GameObject* LockObject(bool locked)
    {
        QE::GameObject* object = AddGameObject("Lock");
        AddBehaviourTo<Game::ControlLock>(object)->locked = locked;
        return object;
    }
    int32_t CountLines(const std::string& part) const
    {
        // A line counts once however often it contains the text.
        const std::vector<std::string> lines = LogLines();
        return int32_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
};
} // namespace

TEST_F(InteractableScene, TheActionUsesAZoneOncePerPressAndOnlyInside)
{
    auto* zone = AddBehaviour<Game::ActionInteractable>("Zone");
    AddAudio(zone->get_gameObject().Get());
    zone->idleMarker = AddGameObject("Idle marker");
    AddSprite(zone->idleMarker.Get());
    zone->controlLockObject = LockObject(false);
    Game::Lever* receiver = Receiver();
    zone->target = receiver->get_gameObject();
    zone->message = tollan::NewString("FlipSilently");
    RunFrame();

    // Pressed before any collider has entered: neither the message nor the claim may happen.
    PressBothSources();
    EXPECT_FALSE(receiver->on) << "outside the zone nothing happens";
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed) << "and the gesture stays free";

    // Entering is enough to claim the gesture and hide the idle marker. No press is needed for
    // either.
    zone->OnTriggerEnter2D(PlayerCollider());
    EXPECT_TRUE(Game::GameFlags::Statics()->actionClaimed);
    EXPECT_FALSE(RendererOn(zone->idleMarker.Get()));
    PressBothSources();
    EXPECT_TRUE(receiver->on) << "two sources in one frame: one use";
    // A frame with both keys up. A late second use would turn the receiver off again.
    RunFrame();
    EXPECT_TRUE(receiver->on);
    zone->OnTriggerExit2D(PlayerCollider());
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed);
    EXPECT_TRUE(RendererOn(zone->idleMarker.Get()));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(InteractableScene, AZoneOpensTheControlPanelThatExpectsItAndNoOther)
{
    // The panel's opening takes the sender: a zone's use carries its own game object.
    QE::GameObject* player = AddGameObject("Hero");
    auto* controller = AddBehaviourTo<Game::KitCharacterController>(player);
    controller->spriteObject = AddGameObject("Sprite");
    // The audio source sits on the sprite object, not on the player. The panel reaches it through
    // the controller's spriteObject and turns it off as it opens.
    QE::AudioSource* playerAudio = AddAudio(controller->spriteObject.Get());
    // The controller stays asleep (it has no body to steer here); its enabled flag is what the panel takes.
    player->SetActive(false);
    auto* control = AddBehaviour<Game::ControlPanel>("Control");
    AddAudio(control->get_gameObject().Get());
    control->playerController = controller;
    control->panel = AddGameObject("Panel");
    control->panel->SetActive(false);
    // Both zones come from the same recipe, with the same target and message. They differ only in
    // their game object, which is what the panel compares with expectedObject.
    const auto makeZone = [&](const char* name) {
        auto* zone = AddBehaviour<Game::ActionInteractable>(name);
        AddAudio(zone->get_gameObject().Get());
        zone->idleMarker = AddGameObject("Idle marker");
        AddSprite(zone->idleMarker.Get());
        zone->controlLockObject = LockObject(false);
        zone->target = control->get_gameObject();
        zone->message = tollan::NewString("OpenFor");
        return zone;
    };
    Game::ActionInteractable* other = makeZone("Other zone");
    Game::ActionInteractable* console = makeZone("Console");
    control->expectedObject = console->get_gameObject();
    RunFrame();
    // The stand-in hero has no body: what its controller's wake-up raised is no concern here.
    ClearLog();

    other->OnTriggerEnter2D(PlayerCollider());
    PressBothSources();
    EXPECT_FALSE(control->panel->get_activeSelf()) << "another zone's object is not the expected one";
    // The player leaves the first zone before entering the second, so that the second press has
    // one zone to serve.
    other->OnTriggerExit2D(PlayerCollider());
    console->OnTriggerEnter2D(PlayerCollider());
    PressBothSources();
    EXPECT_TRUE(control->panel->get_activeSelf());
    EXPECT_TRUE(control->open);
    EXPECT_FALSE(controller->get_enabled()) << "the panel takes the controls";
    EXPECT_FALSE(playerAudio->get_enabled());
    // The message name was found on the target each time, so the first zone's refusal came from
    // the panel and not from a failed call.
    EXPECT_EQ(CountLines("Failed to call function"), 0);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(InteractableScene, AButtonPressedTwiceWithinItsResetDelayActivatesOnce)
{
    auto* button = AddBehaviour<Game::ButtonActivator>("Button");
    button->controlLockObject = LockObject(false);
    button->marker = AddGameObject("Marker");
    AddSprite(button->marker.Get());
    button->promptA = AddGameObject("Prompt A");
    AddSprite(button->promptA.Get());
    button->promptB = AddGameObject("Prompt B");
    AddSprite(button->promptB.Get());
    button->animationObject = AddGameObject("Animated");
    AddAnimation(button->animationObject.Get());
    RunFrame();
    // Enters the zone by calling the method directly, without a collider.
    button->PlayerEntered();
    EXPECT_FALSE(RendererOn(button->marker.Get()));
    EXPECT_TRUE(RendererOn(button->promptA.Get()));

    PressKeyInNextFrame(kLeftShift);
    EXPECT_TRUE(button->activated);
    EXPECT_TRUE(RendererOn(button->marker.Get()));
    // The second press comes about 1 s after the first. The 4 s that follow bring the total to
    // about 5 s, by which time the first activation has ended.
    RunSeconds(1.0);
    PressKeyInNextFrame(kLeftShift); // ignored: still active
    RunSeconds(4.0);
    EXPECT_FALSE(button->activated) << "the activation ends resetDelay after the first press";
    EXPECT_FALSE(RendererOn(button->marker.Get()));
    PressKeyInNextFrame(kLeftShift);
    EXPECT_TRUE(button->activated);
    // Had the ignored press started its own reset, it would end about 1 s after the first one's,
    // during the third activation. Waiting 1.5 s passes that moment.
    RunSeconds(1.5);
    EXPECT_TRUE(button->activated) << "no second end step from the ignored press";
    button->Use();
    EXPECT_TRUE(button->activated) << "Use is for the locked mode";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// The lever's timer runs in periods of 4 s whatever the player does, so a late press gives a short
// time on: pressed at about 3.9 s, it springs back at about 4 s.
TEST_F(InteractableScene, ASwingLeverPressedLateInItsPeriodIsOnUntilTheReload)
{
    auto* lever = AddBehaviour<Game::SwingLever>("Swing lever");
    AddAudio(lever->get_gameObject().Get());
    lever->handle = AddGameObject("Handle");
    lever->mover = AddGameObject("Gate");
    lever->pointOff = AddGameObject("Off");
    lever->pointOn = AddGameObject("On");
    PlaceLocal(lever->pointOn->get_transform().Get(), 0.0f, 2.0f);
    Game::Lever* receiver = Receiver();
    lever->target = receiver->get_gameObject();
    lever->message = tollan::NewString("FlipSilently");
    lever->OnTriggerEnter2D(PlayerCollider());
    RunFrame(); // the first frame reloads the timer
    RunSeconds(3.9);
    PressKeyInNextFrame(kLeftShift);
    EXPECT_TRUE(lever->on);
    EXPECT_TRUE(receiver->on) << "switching on sends the message";
    // Two short waits enclose the reload: after the first the period stands just under 4 s, after
    // the second just over it.
    RunSeconds(0.06);
    EXPECT_TRUE(lever->on);
    RunSeconds(0.06);
    EXPECT_FALSE(lever->on) << "the reload 4 s into the period springs it back";
    EXPECT_TRUE(lever->ready);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(InteractableScene, OneShotLeversIgnoreEveryLaterPressInBothStates)
{
    auto* swing = AddBehaviour<Game::SwingLever>("Swing");
    auto* rotary = AddBehaviour<Game::RotaryLever>("Rotary");
    for (QE::Component* lever : {static_cast<QE::Component*>(swing), static_cast<QE::Component*>(rotary)})
        AddAudio(lever->get_gameObject().Get());
    swing->oneShot = true;
    rotary->oneShot = true;
    // The rotary lever needs this call before it will toggle. The swing lever gets none, as its
    // first frame is enough.
    rotary->MakeReady();
    RunFrame();
    swing->Toggle();
    rotary->Toggle();
    EXPECT_TRUE(swing->on);
    EXPECT_TRUE(rotary->on);
    // The swing lever is made ready by hand, so that being a one-shot is the only reason left for
    // ignoring the next toggle.
    swing->ready = true;
    swing->Toggle();
    rotary->Toggle();
    EXPECT_TRUE(swing->on) << "on: a later press is ignored";
    EXPECT_TRUE(rotary->on);
    // Both are put back to off by hand. A lever that looked only at its on flag would now switch
    // on again, so the one use must be remembered apart from it.
    swing->on = false;
    rotary->on = false;
    swing->Toggle();
    rotary->Toggle();
    EXPECT_FALSE(swing->on) << "off: a later press is ignored too";
    EXPECT_FALSE(rotary->on);
}

TEST_F(InteractableScene, ARotaryLeverWithoutTargetLogsEveryToggleAndStillTurns)
{
    auto* lever = AddBehaviour<Game::RotaryLever>("Rotary");
    AddAudio(lever->get_gameObject().Get());
    lever->handle = AddGameObject("Handle");
    lever->mover = AddGameObject("Bridge");
    lever->pointOff = AddGameObject("Off");
    lever->pointOn = AddGameObject("On");
    RunFrame();
    lever->OnTriggerEnter2D(PlayerCollider());
    // This press must not toggle and must not log either: the count of exactly 3 further down
    // would otherwise be 4.
    PressKeyInNextFrame(kKeyE);
    EXPECT_FALSE(lever->on) << "not ready until MakeReady";
    lever->MakeReady();
    // Three toggles go on, off and on again, so the lever ends on with one log line for each.
    for (int32_t i = 0; i < 3; ++i)
        PressKeyInNextFrame(kKeyE);
    EXPECT_EQ(CountLines("Rotary lever without a target: Rotary"), 3);
    EXPECT_TRUE(lever->on);
    RunSeconds(2.0);
    // Angles are read back between 0 and 360, so a turn to -35 shows as 360 - 35 = 325.
    EXPECT_NEAR(lever->handle->get_transform()->get_eulerAngles().z, 325.0f, 0.05f) << "turned to -35";

    // Any collider leaving releases the claim, also while the player stands in the zone.
    lever->OnTriggerExit2D(OtherCollider("Crate"));
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed);
    EXPECT_TRUE(lever->inZone);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
