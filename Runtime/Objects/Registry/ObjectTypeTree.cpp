#include "Runtime/Objects/Registry/ObjectTypeTree.h"

#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, flags);
    const ClassInfo* info = Object::FindClassInfo(object.GetDynamicClassID());
    builder.SetObjectRange(&object, info != nullptr ? info->size : 0);
    // Only the native range is recorded: no class has a managed script instance whose data range could be
    // given with SetScriptRange.
    object.TransferTypeTree(builder);
}
