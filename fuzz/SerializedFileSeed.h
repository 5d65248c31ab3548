// The serialized file of the seed corpora: a preload data object, a small game-object hierarchy, a shader with
// its name map, a material and a variant collection, an external reference and a script type, in any version,
// byte order and type-tree setting the player reads.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct SerializedFileSeedKind
{
    int32_t version;
    bool bigEndian;
    bool typeTrees;
};

/// Writes the seed file of `kind` into `out` (the fuzz runtime must be started); the objects made for it are
/// deleted again, so every seed starts from an empty registry. False when the writer fails.
bool BuildSerializedFileSeed(const SerializedFileSeedKind& kind, dynamic_array<uint8_t>& out);
