// Motion: the abstract base of everything an animator state plays, with its duration, speed and looping
// queries.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class Motion : public NamedObject
{
    QUARN_DECLARE_CLASS(Motion, NamedObject)

public:
    Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    virtual float GetAverageDuration() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;
};
