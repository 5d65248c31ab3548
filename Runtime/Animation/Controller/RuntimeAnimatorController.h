// RuntimeAnimatorController: the abstract base of the assets an animator plays.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class RuntimeAnimatorController : public NamedObject
{
    QUARN_DECLARE_CLASS(RuntimeAnimatorController, NamedObject)

public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
