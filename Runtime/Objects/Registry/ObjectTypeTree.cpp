/*
 * Lays out a live object as a type tree by giving a builder the object's memory ranges, then
 * running its virtual type-tree transfer.
 */
#include "Runtime/Objects/Registry/ObjectTypeTree.h"

#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, flags);
    const ClassInfo* info = Object::FindClassInfo(object.GetDynamicClassID());
    // A class that is not registered gets size 0, an empty range.
    builder.SetObjectRange(&object, info != nullptr ? info->size : 0);
    // A script component's fields may lie in its managed instance: their offsets are recorded with bit 31.
    const void* scriptBegin = nullptr;
    int32_t scriptSize = 0;
    if (GetScriptingServices().GetBehaviourScriptInstanceRange(object, scriptBegin, scriptSize))
        builder.SetScriptRange(scriptBegin, scriptSize);
    // Both ranges are set first because the fields are visited during this call.
    object.TransferTypeTree(builder);
}
