// PhysicMaterial: the class the settings' default-material reference names. No such class is built, so a
// stored reference never resolves; this gives the reference its stored type name.
#pragma once

#include "Runtime/Objects/Registry/Object.h"

class PhysicMaterial : public Object
{
public:
    static constexpr const char* kClassName = "PhysicMaterial";
    static constexpr ClassIDType kClassID = 134;
};
