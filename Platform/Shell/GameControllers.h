// GameControllers: the stand-in of the platform's game-controller framework. The connected controllers are
// listed in connection order; each has its profile (extended gamepad, basic gamepad or neither), its vendor,
// whether it is attached to the device, its elements' values, motion data when it has them, and the handler
// a press of its pause button calls. The window's game pads become extended gamepads (not attached to the
// device, without motion) that keep their identity while connected; tests connect controllers of their own.
// Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct GameControllerButton
{
    float value = 0.0f;
    bool pressed = false;
};

struct GameControllerElements
{
    /// x, y with y growing upwards, -1..1.
    float leftThumbstick[2] = {};
    float rightThumbstick[2] = {};
    GameControllerButton dpadUp, dpadRight, dpadDown, dpadLeft;
    GameControllerButton buttonA, buttonB, buttonX, buttonY;
    GameControllerButton leftShoulder, rightShoulder;
    /// Extended gamepads only.
    GameControllerButton leftTrigger, rightTrigger;
};

struct GameControllerMotion
{
    float gravity[3] = {};
    float userAcceleration[3] = {};
    float rotationRate[3] = {};
    /// x, y, z, w.
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class GameController
{
public:
    bool extendedGamepad = false;
    /// The basic profile (every extended gamepad has it too).
    bool gamepad = false;
    std::string vendorName;
    bool attachedToDevice = false;
    GameControllerElements elements;
    bool hasMotion = false;
    GameControllerMotion motion;
    /// Called with the controller when its pause button is pressed.
    std::function<void(GameController&)> pausedHandler;

    void PressPause()
    {
        if (pausedHandler)
            pausedHandler(*this);
    }
};

/// The connected controllers, in connection order. The window's pads are brought up to date first: pads seen
/// before keep their controller, new ones connect, missing ones disconnect, and a start button that went
/// down since the last call presses pause.
const std::vector<GameController*>& GetGameControllers();
/// A controller of the caller's (not owned) joins the list, or leaves it.
void ConnectGameController(GameController* controller);
void DisconnectGameController(GameController* controller);
