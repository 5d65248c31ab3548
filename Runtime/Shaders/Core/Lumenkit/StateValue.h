// StateValue: a render-state value of a pass, either a constant or a reference to a float shader property.
#pragma once

#include "Runtime/Shaders/Core/FastPropertyName.h"

struct StateValue
{
    float value = 0.0f;
    FastPropertyName name; ///< -1: the constant applies; otherwise the property's float, resolved at draw time

    StateValue() = default;
    explicit StateValue(float constant) : value(constant) {}
    bool IsConstant() const { return name.index == -1; }
};
