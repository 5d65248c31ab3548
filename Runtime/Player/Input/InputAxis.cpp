/*
 * Computes an axis's value for one frame from the state of the InputManager passed in. Joystick
 * and mouse axes derive it afresh from the current reading, while key axes build on the value the
 * previous frame left. Name lookups compare the hash first, so code that writes m_Name directly
 * must call RecomputeNameHash afterwards.
 */
#include "Runtime/Player/Input/InputAxis.h"

#include <algorithm>

#include "Runtime/Core/Utilities/HashString.h"
#include "Runtime/Player/Input/InputManager.h"

InputAxis::InputAxis() : nameHash(HashString(""))
{
}

void InputAxis::SetName(const char* name)
{
    m_Name = name != nullptr ? name : "";
    RecomputeNameHash();
}

void InputAxis::RecomputeNameHash()
{
    nameHash = HashString(m_Name.c_str());
}

// Moves the value towards zero without crossing it: with gravity 3 and dt 0.1, 0.5 becomes 0.2,
// and 0.2 becomes 0. Zero gravity holds the value where it is.
void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    if (value > 0.0f)
        value = std::max(value - gravity * dt, 0.0f);
    else if (value < 0.0f)
        value = std::min(value + gravity * dt, 0.0f);
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // Between frames the stored value carries the inverted sign.
    if (invert)
        value = -value;
    switch (type)
    {
    case kAxisJoystick:
    {
        const float reading = input.GetJoystickPosition(joyNum, axis);
        rawValue = reading;
        value = reading * sensitivity;
        // Clamping comes before the dead zone, so a clamped value is not rescaled.
        if (value > 1.0f)
            value = 1.0f;
        else if (value < -1.0f)
            value = -1.0f;
        else if (-dead < value && value < dead)
            value = 0.0f;
        else if (value > 0.0f)
            value = (value - dead) / (1.0f - dead);
        else
            value = -((-value - dead) / (1.0f - dead));
        break;
    }
    case kAxisMouseMovement:
    {
        const float* delta = input.GetMouseDelta();
        // The scroll indices are crossed: 3 reads delta[2], while 2 and every other index read
        // delta[3].
        const float reading = axis == 0 ? delta[0] : axis == 1 ? delta[1] : axis == 3 ? delta[2] : delta[3];
        rawValue = reading;
        value = reading * sensitivity;
        break;
    }
    case kAxisKeyOrButton:
    {
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        rawValue = 0.0f;
        // With both directions held, the value stays frozen: neither sensitivity nor gravity acts
        // on it.
        if (positive && negative)
            break;
        if (positive)
        {
            // Snapping uses up the frame: the value goes to 0 and the ramp starts on the next
            // update.
            if (snap && value < 0.0f)
                value = 0.0f;
            else
            {
                value += dt * sensitivity;
                // While still on the opposite side, gravity adds to the push: with sensitivity 3,
                // gravity 3 and dt 0.1, -0.8 becomes -0.5, then -0.2.
                if (value < 0.0f)
                    value += dt * gravity;
            }
            value = std::min(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
                value = 0.0f;
            else
            {
                value -= dt * sensitivity;
                if (value > 0.0f)
                    value -= dt * gravity;
            }
            value = std::max(value, -1.0f);
            rawValue = -1.0f;
        }
        else
            ApplyGravity(dt);
        break;
    }
    default:
        break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}
