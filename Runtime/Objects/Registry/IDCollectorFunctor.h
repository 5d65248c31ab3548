// IDCollectorFunctor: collects every object reachable from a start object through references whose meta
// flags contain kStrongPPtrMask.
#pragma once

#include <set>

#include "Runtime/Serialize/Transfer/References/GenerateIDFunctor.h"

class Object;

class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<InstanceID>& ids) : m_IDs(ids) {}

    /// Returns `id` unchanged. With kStrongPPtrMask: resolves the ID (loading when needed) and, when the
    /// object exists and is new to the set, walks its references depth-first.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override;

private:
    std::set<InstanceID>& m_IDs;
};

/// Adds `object` and everything it reaches through strong references to `ids`.
void CollectReferencedInstanceIDs(Object* object, std::set<InstanceID>& ids);
