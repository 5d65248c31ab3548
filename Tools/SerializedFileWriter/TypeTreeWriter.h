// TypeTreeWriter: stores a TypeTree in the form a serialized file of a given version keeps it (the blob of
// nodes and strings, or the recursive form of older files).
#pragma once

#include <cstdint>

class EndianOutput;
class TypeTree;

/// Appends `tree` in the form of `fileVersion`: blob for 10 and 12 and above, recursive for the others.
void WriteTypeTree(const TypeTree& tree, int32_t fileVersion, EndianOutput& out);
