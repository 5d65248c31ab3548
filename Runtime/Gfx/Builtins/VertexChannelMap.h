// Vertex channel names as shader sources write them, and the map from shader inputs to vertex data channels.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kShaderChannelCount = 8;
inline constexpr int kVertexChannelMapTargetCount = 28;

/// The channel number of a channel name ("VERTEX" .. "TANGENT"), compared upper-cased; -1 when none.
int GetShaderChannelFromName(const std::string& name);

/// Which source channel feeds each shader input.
class VertexChannelMap
{
public:
    uint32_t targetMask = 0; ///< bit t: input t is bound
    uint32_t sourceMask = 0; ///< bit c: source channel c is used
    int8_t sources[kVertexChannelMapTargetCount];

    /// Both masks 0, every source -1.
    VertexChannelMap();
    /// Binds `target` to `sourceChannel` (target -1: only marks the source used). A source outside 0..31 or
    /// a target outside -1..27 (values read from shader data) is refused with a logged error: false.
    bool Bind(int sourceChannel, int target);
};
