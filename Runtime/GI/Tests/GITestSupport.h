// What the GI tests share: the messages logged while a capture lives, and hashes made from one byte.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

/// The messages logged while it lives (the texture tests' capture).
using GILogCapture = TextureLogCapture;

/// A hash whose first byte is `first` and whose second is `second`.
inline Hash128 MakeHash(uint8_t first, uint8_t second = 0)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[1] = second;
    return hash;
}
