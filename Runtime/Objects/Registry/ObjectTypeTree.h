// GenerateTypeTree: the stored layout of a live object, built by running its type-tree transfer.
#pragma once

#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

class Object;

/// Replaces `tree` by the layout of `object`: a builder over the object's registered instance size (and, for a
/// script component with a managed instance, the instance's data) runs the object's type-tree transfer slot.
void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags);
