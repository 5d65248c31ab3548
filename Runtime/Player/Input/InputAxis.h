// InputAxis: one configured axis of the input manager: its name and buttons, its kind (keys, mouse motion or
// a joystick axis), its smoothing constants and its current value.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class InputManager;

enum InputAxisType : int32_t
{
    kAxisKeyOrButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
};

class InputAxis
{
public:
    QUARN_TRANSFER_TYPE("InputAxis")

    InputAxis();
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    /// One frame of the axis over the manager's key, mouse and joystick state, `dt` seconds long.
    virtual void Update(const InputManager& input, float dt);

    void SetName(const char* name);
    const LabelledString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return nameHash; }
    void RecomputeNameHash();

    LabelledString m_Name;
    uint32_t nameHash;
    LabelledString descriptiveName;
    LabelledString descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kAxisKeyOrButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void ApplyGravity(float dt);
};
