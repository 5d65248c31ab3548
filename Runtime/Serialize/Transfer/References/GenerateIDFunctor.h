// GenerateIDFunctor: the callback a ReferenceRemapper hands every visited reference to.
#pragma once

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class GenerateIDFunctor
{
public:
    /// Returns the ID to store for a reference holding `id`, visited with the remapper's current meta flags.
    virtual InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
