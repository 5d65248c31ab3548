/*
 * Keeps one process-wide list of connected controllers, fed by the window's pads, whose
 * controllers are owned here, and by controllers that callers connect themselves. Each
 * GetGameControllers call first matches the window's pads to the known ones by id, dropping,
 * adding and refreshing controllers, and then returns the list. A pause press is found by
 * comparing the start button with its state at the call before, so pause handlers run inside that
 * call.
 */
#include "Platform/Shell/GameControllers.h"

#include <algorithm>
#include <memory>

#include "Platform/Display/WindowGamePads.h"

namespace
{
// The controller sits behind a pointer so that its address, which `connected` also holds, stays
// the same when the vector of pads grows or closes a gap.
struct PadController
{
    int32_t id = 0;
    bool startDown = false;
    std::unique_ptr<GameController> controller;
};

struct ControllerList
{
    // Holds plain pointers and owns none of them: a caller's controller has to be disconnected
    // before it is destroyed.
    std::vector<GameController*> connected;
    std::vector<PadController> pads;
};

ControllerList& Controllers()
{
    // Allocated once and never deleted, so the list can still be used while static objects are
    // destroyed at exit.
    static ControllerList* s_List = new ControllerList();
    return *s_List;
}

GameControllerButton Digital(bool pressed)
{
    return GameControllerButton{pressed ? 1.0f : 0.0f, pressed};
}

/// A trigger counts as pressed past half way.
GameControllerButton Analog(float value)
{
    // Out-of-range values are clamped first: 1.2 becomes 1 and pressed, while exactly 0.5 is not
    // pressed.
    const float clamped = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return GameControllerButton{clamped, clamped > 0.5f};
}

void FillFromPad(GameController& controller, const WindowGamePad& pad)
{
    controller.extendedGamepad = true;
    controller.gamepad = true;
    controller.vendorName = pad.name;
    GameControllerElements& e = controller.elements;
    e.leftThumbstick[0] = pad.axes[kPadAxisLeftX];
    // The sign flips because the elements' y grows upwards: a pad axis of -1 is stored as 1.
    e.leftThumbstick[1] = -pad.axes[kPadAxisLeftY];
    e.rightThumbstick[0] = pad.axes[kPadAxisRightX];
    e.rightThumbstick[1] = -pad.axes[kPadAxisRightY];
    e.dpadUp = Digital(pad.buttons[kPadButtonDpadUp]);
    e.dpadRight = Digital(pad.buttons[kPadButtonDpadRight]);
    e.dpadDown = Digital(pad.buttons[kPadButtonDpadDown]);
    e.dpadLeft = Digital(pad.buttons[kPadButtonDpadLeft]);
    e.buttonA = Digital(pad.buttons[kPadButtonA]);
    e.buttonB = Digital(pad.buttons[kPadButtonB]);
    e.buttonX = Digital(pad.buttons[kPadButtonX]);
    e.buttonY = Digital(pad.buttons[kPadButtonY]);
    e.leftShoulder = Digital(pad.buttons[kPadButtonLeftShoulder]);
    e.rightShoulder = Digital(pad.buttons[kPadButtonRightShoulder]);
    e.leftTrigger = Analog(pad.axes[kPadAxisLeftTrigger]);
    e.rightTrigger = Analog(pad.axes[kPadAxisRightTrigger]);
}

void UpdateGameControllersFromPads(const std::vector<WindowGamePad>& pads);
} // namespace

const std::vector<GameController*>& GetGameControllers()
{
    UpdateGameControllersFromPads(GetWindowGamePads());
    // This is the live list, not a copy, so a later connect, disconnect or update changes what the
    // caller holds.
    return Controllers().connected;
}

void ConnectGameController(GameController* controller)
{
    std::vector<GameController*>& connected = Controllers().connected;
    // Null and controllers already listed are ignored, so connecting twice keeps the first place
    // in the order.
    if (controller != nullptr && std::find(connected.begin(), connected.end(), controller) == connected.end())
        connected.push_back(controller);
}

void DisconnectGameController(GameController* controller)
{
    std::vector<GameController*>& connected = Controllers().connected;
    connected.erase(std::remove(connected.begin(), connected.end(), controller), connected.end());
}

namespace
{
void UpdateGameControllersFromPads(const std::vector<WindowGamePad>& pads)
{
    ControllerList& list = Controllers();
    // Pads gone disconnect first, so the list keeps the order of connection.
    for (auto it = list.pads.begin(); it != list.pads.end();)
    {
        const bool present = std::any_of(pads.begin(), pads.end(), [&](const WindowGamePad& pad) { return pad.id == it->id; });
        if (present)
        {
            ++it;
            continue;
        }
        // Leaves the list before the erase below destroys the controller; otherwise `connected`
        // would keep a dangling pointer.
        DisconnectGameController(it->controller.get());
        it = list.pads.erase(it);
    }
    for (const WindowGamePad& pad : pads)
    {
        auto found = std::find_if(list.pads.begin(), list.pads.end(), [&](const PadController& known) { return known.id == pad.id; });
        if (found == list.pads.end())
        {
            // The start button is recorded as up, so a pad that arrives with it held presses pause
            // in this same update.
            list.pads.push_back(PadController{pad.id, false, std::make_unique<GameController>()});
            found = list.pads.end() - 1;
            ConnectGameController(found->controller.get());
        }
        // Filled before the pause press below, so the handler sees this update's values.
        FillFromPad(*found->controller, pad);
        const bool startDown = pad.buttons[kPadButtonStart];
        // Only the change from up to down counts: up, down, down, up over four updates gives one
        // press.
        const bool pressed = startDown && !found->startDown;
        found->startDown = startDown;
        if (pressed)
            found->controller->PressPause();
    }
}
} // namespace
