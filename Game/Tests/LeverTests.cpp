// Levers, lamps and tints worked by the player in their areas: one flip per press from any of the sources,
// the one-shot lever, the messages index for index, the handle's turn, the action claims and the slerp lever's
// trigger.
#include <cstring>
#include <gtest/gtest.h>

#include "Game/Interactables/InteractableData.h"
#include "Game/Tests/CharacterAnimator.h"
#include "Game/Tests/MechanismScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{

// Puts levers, a lamp and a tint into a scene, works them by key presses or direct calls, and
// checks their state after the frames that follow. The player never walks: a test hands the
// player's collider to OnTriggerEnter2D, and presses after that count as made inside the area.
// Levers also serve as message receivers, so a changed `usable` or `on` on a driven lever is the
// proof that a message arrived. The claim on the action key sits in the GameFlags statics, which
// the levers share, so tests read it there rather than on a lever.
class LeverScene : public MechanismScene
{
protected:
    /// A lever with its audio source, its handle and `usable` set.
    Game::Lever* MakeLever(const char* name)
    {
        auto* lever = AddBehaviour<Game::Lever>(name);
        AddAudio(lever->get_gameObject().Get());
        lever->handle = AddGameObject("Handle");
        lever->usable = true;
        return lever;
    }
    /// Levers to be driven by messages: locked, so that "Unlock" shows it arrived.
    QE::ArrayRef<QE::GameObject*> DrivenLevers(int32_t count)
    {
        // Calls append to m_Driven, so targets[i] and m_Driven[i] are the same lever only for a
        // test's first call.
        auto targets = QE::ArrayRef<QE::GameObject*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            m_Driven.push_back(MakeLever("Driven"));
            // Undoes the `usable` that MakeLever set; a later true can then only come from a
            // message.
            m_Driven.back()->usable = false;
            targets[i] = m_Driven.back()->get_gameObject();
        }
        return targets;
    }
    static QE::ArrayRef<tollan::String*> Messages(std::initializer_list<const char*> texts)
    {
        // The array is as long as the list given, whatever the number of targets, so a test can
        // pair arrays of unequal length.
        auto messages = QE::ArrayRef<tollan::String*>::New(int32_t(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            messages[i++] = tollan::NewString(text);
        return messages;
    }
    std::vector<Game::Lever*> m_Driven;
};
} // namespace

TEST_F(LeverScene, APressFlipsTheLeverOnceInsideItsAreaAndNeverOutside)
{
    Game::Lever* lever = MakeLever("Lever");
    RunFrame();
    // Both keys go down before the same frame, so the lever meets its two press sources at once.
    // Handling them separately would flip it twice and leave it off.
    SetKey(kKeyE, true);
    SetKey(kLeftCtrl, true);
    RunFrame();
    SetKey(kKeyE, false);
    SetKey(kLeftCtrl, false);
    EXPECT_FALSE(lever->on) << "outside its area";
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed);

    lever->OnTriggerEnter2D(PlayerCollider());
    EXPECT_TRUE(Game::GameFlags::Statics()->actionClaimed);
    SetKey(kKeyE, true);
    SetKey(kLeftCtrl, true);
    RunFrame();
    SetKey(kKeyE, false);
    SetKey(kLeftCtrl, false);
    EXPECT_TRUE(lever->on) << "the kit's action and the engine button in one frame flip it once";
    RunFrame();
    EXPECT_TRUE(lever->on) << "a held key is no new press";
    // A second real press turns the lever back off, so presses alternate between on and off.
    PressKeyInNextFrame(kKeyE);
    EXPECT_FALSE(lever->on);
    lever->OnTriggerExit2D(PlayerCollider());
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LeverScene, AOneShotLeverIsSilentOnItsSecondPress)
{
    Game::Lever* lever = MakeLever("Lever");
    lever->oneShot = true;
    lever->targets = DrivenLevers(1);
    // The message toggles its receiver, so a second send would turn m_Driven[0] off again. That it
    // is still on after the second press shows that nothing was sent.
    lever->messages = Messages({"FlipSilently"});
    lever->OnTriggerEnter2D(PlayerCollider());
    RunFrame();
    PressKeyInNextFrame(kKeyE);
    EXPECT_TRUE(lever->on);
    EXPECT_TRUE(m_Driven[0]->on) << "the first press sends";
    PressKeyInNextFrame(kKeyE);
    EXPECT_TRUE(lever->on) << "the second press does not flip";
    EXPECT_TRUE(m_Driven[0]->on) << "the second press sends nothing";
    lever->FlipSilently();
    EXPECT_TRUE(lever->on) << "nor does a silent flip";
}

TEST_F(LeverScene, ThreeTargetsWithTwoMessagesGetTwoSendsThenTheIndexError)
{
    Game::Lever* lever = MakeLever("Lever");
    lever->targets = DrivenLevers(3);
    lever->messages = Messages({"Unlock", "Unlock"});
    RunFrame();
    // Use flips the lever, then walks the targets and reads the message at the same index. Indexes
    // 0 and 1 unlock their levers; index 2 is past the two messages and raises before the third
    // target is reached.
    EXPECT_EQ(RaisedBy([&] { lever->Use(); }), "System.IndexOutOfRangeException");
    EXPECT_TRUE(m_Driven[0]->usable);
    EXPECT_TRUE(m_Driven[1]->usable);
    EXPECT_FALSE(m_Driven[2]->usable);
    EXPECT_TRUE(lever->on) << "the state changed before the sends";

}

TEST_F(LeverScene, TheHandleTurnsFromMinusThirtyToSixtyDegrees)
{
    Game::Lever* lever = MakeLever("Lever");
    QE::Transform* handle = lever->handle->get_transform().Get();
    // Three seconds let the turn settle. Euler angles read back from 0 to 360, so -30 degrees
    // shows as 330.
    RunSeconds(3.0);
    EXPECT_NEAR(handle->get_eulerAngles().z, 330.0f, 0.01f) << "off: -30";
    lever->on = true;
    RunFrame();
    // From 330 to 60 the short way is 90 degrees upward through 0, the long way 270 downward. One
    // frame in, the short way reads a little above 330 and the long way would read below it.
    const float first = handle->get_eulerAngles().z;
    EXPECT_GT(first, 330.0f) << "the short way round, through 0";
    RunSeconds(3.0);
    EXPECT_NEAR(handle->get_eulerAngles().z, 60.0f, 0.01f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(LeverScene, ABoxInASlidingLeversAreaClaimsTheActionAndLeavingClearsIt)
{
    auto* lever = AddBehaviour<Game::SlidingLever>("Sliding lever");
    QE::Collider2D* box = OtherCollider("Crate");
    lever->OnTriggerEnter2D(PlayerCollider());
    EXPECT_TRUE(lever->playerInside);
    // Reset by hand, since the player's entry has claimed the action already; the next claim can
    // then only be the crate's.
    Game::GameFlags::Statics()->actionClaimed = false;
    lever->OnTriggerEnter2D(box);
    EXPECT_TRUE(Game::GameFlags::Statics()->actionClaimed);
    lever->OnTriggerExit2D(box);
    EXPECT_FALSE(Game::GameFlags::Statics()->actionClaimed) << "cleared while the player still stands there";
    EXPECT_TRUE(lever->playerInside);
}

TEST_F(LeverScene, ALeverTintShowsWhetherItsLeverIsUsable)
{
    Game::Lever* lever = MakeLever("Lever");
    auto* tint = AddBehaviour<Game::LeverStateTint>("Tint");
    QE::SpriteRenderer* sprite = AddSprite(tint->get_gameObject().Get());
    tint->lever = lever;
    tint->usableColour = QE::Color{0.0f, 1.0f, 0.0f, 1.0f};
    tint->lockedColour = QE::Color{1.0f, 0.0f, 0.0f, 1.0f};
    RunFrame();
    EXPECT_EQ(sprite->get_color().g, 1.0f);
    AddBox(lever->get_gameObject().Get());
    lever->Lock();
    // The sprite is read only after another frame, in which the tint picks up the lock.
    RunFrame();
    EXPECT_EQ(sprite->get_color().r, 1.0f);
    EXPECT_EQ(sprite->get_color().g, 0.0f);
}

TEST_F(LeverScene, ALampGoesOutByItselfAfterItsLastToggle)
{
    auto* lamp = AddBehaviour<Game::Lamp>("Lamp");
    EXPECT_EQ(Exceptions().size(), 1u) << "without its bulb child the lamp's start-up stops at the lookup";
    // Drops the one start-up error, so that the check at the end of the test sees only what came
    // later. The bulb and glow that start-up did not find are then set by hand.
    ClearLog();
    AddAudio(lamp->get_gameObject().Get());
    lamp->bulb = AddSprite(AddGameObject("Bulb"));
    lamp->glow = AddSprite(AddGameObject("Glow"));
    lamp->onColour = QE::Color{1.0f, 1.0f, 0.0f, 1.0f};
    lamp->offColour = QE::Color{0.2f, 0.2f, 0.2f, 1.0f};
    lamp->OnTriggerEnter2D(PlayerCollider());
    RunFrame();
    PressKeyInNextFrame(kKeyE);
    EXPECT_TRUE(lamp->on);
    EXPECT_TRUE(RendererOn(lamp->glow->get_gameObject().Get()));
    // The first toggle's turn-off is due 1 s after it, and the lamp goes off and on again about
    // 0.5 s in. Left pending, that turn-off would fall about halfway through the 0.9 s wait below.
    // The last toggle's own falls between 0.9 s and 1.1 s after it.
    RunSeconds(0.5);
    PressKeyInNextFrame(kKeyE);
    EXPECT_FALSE(lamp->on);
    PressKeyInNextFrame(kKeyE);
    EXPECT_TRUE(lamp->on) << "on again; the earlier turn-off was cancelled";
    RunSeconds(0.9);
    EXPECT_TRUE(lamp->on);
    RunSeconds(0.2);
    EXPECT_FALSE(lamp->on) << "a second after the last toggle";
    EXPECT_FALSE(RendererOn(lamp->glow->get_gameObject().Get()));
    EXPECT_EQ(lamp->bulb->get_color().r, 0.2f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LeverScene, ASlerpLeverRaisesItsAnimatorsTriggerAndItsLaterStepOnEachUse)
{
    const CharacterAnimator animators;
    auto* lever = AddBehaviour<Game::SlerpLever>("Slerp Lever");
    AddAudio(lever->get_gameObject().Get());
    lever->handle = AddGameObject("Handle");
    lever->indicator = AddGameObject("Indicator");
    lever->usable = true;
    QE::Animator* animator = animators.AddPropTo(lever->get_gameObject().Get());
    RunFrame();
    lever->Use();
    EXPECT_TRUE(lever->on);
    // Read before another frame runs, while the animator has not yet taken the trigger.
    EXPECT_TRUE(CharacterAnimator::Bool(animator, Game::Data::kActionBTrigger));
    EXPECT_TRUE(lever->IsInvoking(tollan::NewString(Game::Data::kSlerpLeverLaterStep)));

    // Without its animator the use has flipped the lever and sent its message, and stops before the later step.
    QE::Object::DestroyImmediate(animator, false);
    // Clears the step that the first use left pending; otherwise IsInvoking would still be true
    // below and say nothing about the second use.
    lever->CancelInvokeAll();
    EXPECT_EQ(RaisedBy([&] { lever->Use(); }), "System.NullReferenceException");
    EXPECT_FALSE(lever->on);
    EXPECT_FALSE(lever->IsInvoking(tollan::NewString(Game::Data::kSlerpLeverLaterStep)));
}

// A scene file may hold any byte in a bool field; every byte but 0 reads as true, and native code reading the
// field never reads a C++ bool that is neither value.
TEST_F(LeverScene, ABoolFieldOfAnyNonZeroByteReadsAsTrue)
{
    Game::Lever* lever = MakeLever("Lever");
    const uint8_t usable = 108;
    // Copied in as a raw byte, because assigning 108 to a bool would turn it into true first and
    // lose the value under test.
    std::memcpy(&lever->usable, &usable, 1);
    lever->OnTriggerEnter2D(PlayerCollider());
    RunFrame();
    PressKeyInNextFrame(kKeyE);
    EXPECT_TRUE(lever->on) << "usable held 108";
    uint8_t stored = 0;
    // Read back as a raw byte too, to show that the press has not rewritten the field as 1.
    std::memcpy(&stored, &lever->usable, 1);
    EXPECT_EQ(stored, usable) << "the stored byte stays as it is";
}
