// Dependency collection through the reference remapper.
#include "Runtime/Objects/Registry/IDCollectorFunctor.h"

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

// Walks strong references recursively: each newly found object is sent through a remapper whose ID
// functor is this collector, so its references come back into this method.
InstanceID IDCollectorFunctor::GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return id;
    Object* object = Object::IDToPointer(id);
    // Inserting before the walk ends cycles: in A to B to A, the second visit to A stops here.
    if (object == nullptr || !m_IDs.insert(id).second)
        return id;
    ReferenceRemapper remapper(kNoTransferInstructionFlags, false);
    remapper.SetGenerateIDFunctor(this);
    object->TransferRemapReferences(remapper);
    return id;
}

void CollectReferencedInstanceIDs(Object* object, std::set<InstanceID>& ids)
{
    if (object == nullptr)
        return;
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object->GetInstanceID(), kStrongPPtrMask);
}
