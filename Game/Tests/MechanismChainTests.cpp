// Mechanisms worked through others: a counting button that sets a linked mover and its gate going, a shuttle
// trip re-armed a second after each start, a carrier zone taking named riders, a slider coming home by
// itself, and the zones that block a behaviour, open a sign's panel and play a prompt's animation once.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Tests/MechanismScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{
// Adds a marker helper to MechanismScene, so that each end of a path takes one line in a test.
class ChainScene : public MechanismScene
{
protected:
    // Sets x and y and leaves z at PlaceLocal's default of 0. Most movers take the returned
    // transform as it is; the shuttle trip wants game objects and gets them from it.
    QE::Transform* At(const char* name, float x, float y)
    {
        QE::Transform* point = AddGameObject(name)->get_transform().Get();
        PlaceLocal(point, x, y);
        return point;
    }
};
} // namespace

// The button refers to the linked mover and the linked mover to the gate, but the button has no
// reference to the gate, so an open gate proves that the press went through the mover.
TEST_F(ChainScene, EnoughHitsOnADynamicButtonSendItsLinkedMoverAndOpenTheGate)
{
    auto* gate = AddBehaviour<Game::SlidingGate>("Linked gate");
    gate->mover = AddGameObject("Leaf")->get_transform();
    gate->pointA = At("Gate closed", 0.0f, 0.0f);
    gate->pointB = At("Gate open", 0.0f, 2.0f);
    gate->toggleEffects = QE::ArrayRef<QE::ParticleSystem*>::New(0);
    auto* linked = AddBehaviour<Game::LinkedMover>("Linked mover");
    linked->mover = AddGameObject("Bridge")->get_transform();
    linked->markerA = At("Bridge A", 0.0f, 0.0f);
    linked->markerB = At("Bridge B", 4.0f, 0.0f);
    linked->linkedPlatform = gate;
    auto* button = AddBehaviour<Game::CountingButton>("Button");
    AddAudio(button->get_gameObject().Get());
    button->cap = At("Cap", 0.0f, 1.0f);
    button->effect = AddParticles(AddGameObject("Sparks"));
    button->body = AddBody(AddGameObject("Button body"));
    // Kinematic first, so the two hits below must leave the count at 0. Had they counted, the 2
    // presses needed would be reached before the body turns dynamic.
    button->body->set_isKinematic(true);
    button->linkedMover = linked;
    button->pressesNeeded = 2;
    RunFrame();

    button->Hit();
    button->Hit();
    EXPECT_EQ(button->presses, 0) << "a kinematic body counts nothing";
    button->body->set_isKinematic(false);
    RunFrame();
    button->Hit();
    EXPECT_EQ(button->targetPosition.y, 0.9f) << "the cap dips a tenth";
    RunSeconds(0.5);
    button->Hit();
    EXPECT_EQ(button->presses, 2);
    // The one-second delay plus a margin of 0.1 s for the frame steps.
    RunSeconds(1.1);
    EXPECT_EQ(linked->target, linked->markerB) << "a second after the last needed hit";
    EXPECT_TRUE(gate->open);
    EXPECT_EQ(button->targetPosition.y, 1.0f) << "and the cap is back up";
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// The test sets the delay but no speed, so the checks depend on the trip's own: B must be reached
// before the re-arm, while the loop's frames and the two waits of 0.4 s together must go past it.
// A change to the distance of 3 can upset either side.
TEST_F(ChainScene, AShuttleTripRunsOutAndBackAndRearmsASecondAfterItsStart)
{
    auto* trip = AddBehaviour<Game::ShuttleTrip>("Trip");
    AddAudio(trip->get_gameObject().Get());
    trip->mover = AddGameObject("Trip platform");
    trip->pointA = At("Trip A", 0.0f, 0.0f)->get_gameObject();
    trip->pointB = At("Trip B", 3.0f, 0.0f)->get_gameObject();
    trip->clips = QE::ArrayRef<QE::AudioClip*>::New(2);
    trip->startDelay = 0.2f;
    RunFrame();
    trip->Activate();
    // No frame runs between the two calls, so the second one meets a trip whose start is still
    // pending.
    trip->Activate();
    EXPECT_FALSE(trip->armed);
    RunSeconds(0.4);
    EXPECT_EQ(trip->currentTarget, trip->pointB) << "one start, after the start delay";
    float farthest = 0.0f;
    // Ends in the frame that turns the target away from B, or after 50 frames, so that a trip that
    // never turns fails the checks below instead of hanging. Sampling after each frame includes
    // the turning frame itself.
    for (int frame = 0; frame < 50 && trip->currentTarget == trip->pointB; ++frame)
    {
        RunFrame();
        farthest = std::max(farthest, WorldOf(trip->mover->get_transform().Get()).x);
    }
    EXPECT_NEAR(farthest, 3.0f, 1e-5f) << "the steps reach B (within the vector equality that turns it)";
    EXPECT_EQ(trip->currentTarget, trip->pointA) << "at B it turns back";
    EXPECT_FALSE(trip->armed);
    RunSeconds(0.4);
    EXPECT_TRUE(trip->armed) << "re-armed a second after the start, still travelling";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// No frame is run here: the zone must change the parents within the trigger calls themselves.
TEST_F(ChainScene, ACarrierTakesThePlayerAndItsNamedRidersOnly)
{
    auto* carrier = AddBehaviour<Game::CarrierZone>("Carrier");
    carrier->extraName1 = tollan::NewString("Crate");
    carrier->extraName2 = tollan::NewString("Barrel");
    QE::Collider2D* crate = OtherCollider("Crate");
    QE::Collider2D* stone = OtherCollider("Stone");
    for (QE::Collider2D* other : {PlayerCollider(), crate, stone})
        carrier->OnTriggerEnter2D(other);
    EXPECT_EQ(PlayerCollider()->get_transform()->get_parent(), carrier->get_transform());
    EXPECT_EQ(crate->get_transform()->get_parent(), carrier->get_transform());
    EXPECT_EQ(stone->get_transform()->get_parent(), nullptr);
    carrier->OnTriggerExit2D(crate);
    EXPECT_EQ(crate->get_transform()->get_parent(), nullptr);
}

// One unit at speed 2 takes 0.5 s each way. After 0.6 s the slider has turned; after 1.2 s, past
// the 1.0 s round trip, it must rest exactly on the home marker. Nothing but the single GoOut call
// asks it to move.
TEST_F(ChainScene, ASliderGoesOutAndComesHomeByItselfAtItsOutwardSpeed)
{
    auto* slider = AddBehaviour<Game::TwoSpeedSlider>("Slider");
    AddAudio(slider->get_gameObject().Get());
    slider->homeMarker = At("Home", 0.0f, 0.0f);
    slider->farMarker = At("Far", 0.0f, 1.0f);
    slider->outSpeed = 2.0f;
    RunFrame();
    slider->GoOut();
    RunSeconds(0.6);
    EXPECT_EQ(slider->targetPosition.y, 0.0f) << "at the far marker it heads home";
    RunSeconds(0.6);
    EXPECT_EQ(LocalOf(slider).y, 0.0f);
    EXPECT_EQ(slider->currentSpeed, 2.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(ChainScene, ZonesBlockABehaviourOpenASignAndPlayAPromptOnce)
{
    auto* blocked = AddBehaviour<Game::SwingingArm>("Blocked arm");
    auto* block = AddBehaviour<Game::BehaviourBlockZone>("Block zone");
    block->blockedBehaviour = blocked;
    block->OnTriggerEnter2D(PlayerCollider());
    RunFrame();
    EXPECT_FALSE(blocked->get_enabled());
    block->OnTriggerExit2D(PlayerCollider());
    RunFrame();
    EXPECT_TRUE(blocked->get_enabled());

    auto* sign = AddBehaviour<Game::InfoSign>("Sign");
    sign->panel = AddGameObject("Panel");
    sign->panel->SetActive(false);
    sign->OnTriggerEnter2D(PlayerCollider());
    PressKeyInNextFrame(308); // left alt: the info button
    EXPECT_TRUE(sign->panel->get_activeSelf());
    sign->OnTriggerExit2D(PlayerCollider());
    EXPECT_FALSE(sign->panel->get_activeSelf());

    for (const bool mobile : {true, false})
    {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        // Set before the prompt is made, so that its first frame already sees the platform.
        Game::GameFlags::Statics()->isMobile = mobile;
        auto* prompt = AddBehaviour<Game::PromptAnimationSwitch>("Prompt");
        // The three fields are taken by address, so that one loop can fill each with an object
        // carrying a sprite renderer.
        for (QE::Ref<QE::GameObject>* part : {&prompt->mainSprite, &prompt->desktopPrompt, &prompt->mobilePrompt})
        {
            *part = AddGameObject("Prompt part");
            AddSprite((*part).Get());
        }
        prompt->animatedObject = AddGameObject("Animated");
        AddAnimation(prompt->animatedObject.Get());
        RunFrame();
        // Not the player's collider: the prompt must answer to another name as well.
        prompt->OnTriggerEnter2D(OtherCollider("Anyone"));
        EXPECT_TRUE(RendererOn((mobile ? prompt->mobilePrompt : prompt->desktopPrompt).Get()));
        EXPECT_FALSE(RendererOn(prompt->mainSprite.Get()));
        // Lines logged during the set-up must not count towards the two presses.
        ClearLog();
        PressKeyInNextFrame(kLeftShift);
        PressKeyInNextFrame(kLeftShift);
        EXPECT_EQ(prompt->used, !mobile) << "on mobile it never plays";
        EXPECT_EQ(LogLines().size(), mobile ? 0u : 1u) << "played and logged once";
    }
    Game::GameFlags::Statics()->isMobile = false;
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
