// A UI vertex colour from a float colour: each channel clamped to 0..1 (NaN to 0), times 255, truncated.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
inline uint8_t VertexChannel(float value)
{
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f);
}

inline Color32 VertexColour(Color c)
{
    return Color32{VertexChannel(c.r), VertexChannel(c.g), VertexChannel(c.b), VertexChannel(c.a)};
}
} // namespace QuarnEngine
