// The close-up panel: in place at once for the player (and no one else), the hidden objects and the player's
// control given back when it leaves.
#include <gtest/gtest.h>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

// Calls the trigger handlers directly and runs no frame, so each check sees what the handler
// itself has done and nothing that a later update would add.
TEST_F(PuzzleScene, ACloseUpPanelOpensForThePlayerAloneAndClosesWhenItLeaves)
{
    QE::GameObject* player = NewNamedObject("Player");
    auto* controller = AddComponentTo<Game::KitCharacterController>(player);
    QE::GameObject* sprite = NewNamedObject("Sprite");
    auto* audio = AddComponentTo<QE::AudioSource>(sprite);
    // Has to be set before Start, which finds the audio source to silence through the controller's
    // sprite object.
    controller->spriteObject = sprite;
    auto* playerBox = AddComponentTo<QE::BoxCollider2D>(player);
    // Stands for any other collider. It must neither open the panel when it enters nor close an
    // open one when it leaves.
    auto* crate = AddComponentTo<QE::BoxCollider2D>(NewNamedObject("Crate"));

    auto* view = AddBehaviour<Game::PuzzleView>("Close-up Zone");
    view->playerController = controller;
    QE::GameObject* panel = NewNamedObject("Panel");
    // The panel waits at y = 20; opening brings it to 0 and leaving puts it back at 20.
    panel->get_transform()->set_localPosition(QE::Vector3{0.0f, 20.0f, 0.0f});
    view->view = panel->get_transform();
    QE::ArrayRef<QE::GameObject*> hidden = QE::ArrayRef<QE::GameObject*>::New(1);
    hidden[0] = NewNamedObject("Scenery");
    view->hiddenObjects = hidden;
    view->Start();
    EXPECT_EQ(view->playerAudio, audio);

    view->OnTriggerEnter2D(crate);
    EXPECT_FALSE(view->open);
    view->OnTriggerEnter2D(playerBox);
    EXPECT_TRUE(view->open);
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().y, 0.0f) << "in place at once";
    EXPECT_FALSE(hidden[0]->get_activeSelf());
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_FALSE(audio->get_enabled());
    view->OnTriggerExit2D(crate);
    EXPECT_TRUE(view->open);
    view->OnTriggerExit2D(playerBox);
    EXPECT_FALSE(view->open);
    EXPECT_FLOAT_EQ(panel->get_transform()->get_localPosition().y, 20.0f);
    EXPECT_TRUE(hidden[0]->get_activeSelf());
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_TRUE(audio->get_enabled());

    // With no panel set, Open raises the managed error and does not pass over the missing field.
    view->view = nullptr;
    EXPECT_EQ(RaisedBy([&] { view->Open(); }), "System.NullReferenceException");
}
