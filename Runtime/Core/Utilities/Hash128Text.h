// Hash128ToString: the text form of a 128-bit hash.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"

/// 32 lowercase hexadecimal digits, two per byte in memory order.
LabelledString Hash128ToString(const Hash128& hash);
