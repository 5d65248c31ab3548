// Channel names and the vertex channel map.
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// The position is the channel number: TEXCOORD is 3, TEXCOORD3 is 6 and TANGENT is 7.
const char* const kChannelNames[kShaderChannelCount] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                                        "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
}

int GetShaderChannelFromName(const std::string& name)
{
    // Only a to z are raised, independent of the locale: "texcoord2" becomes "TEXCOORD2" and gives
    // 5.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kChannelNames[i])
            return i;
    return -1;
}

VertexChannelMap::VertexChannelMap()
{
    for (int8_t& source : sources)
        source = -1;
}

bool VertexChannelMap::Bind(int sourceChannel, int target)
{
    // Checked before anything is written, so a refused call leaves the map as it was. 31 is the
    // last bit of `sourceMask`.
    if (sourceChannel < 0 || sourceChannel > 31 || target < -1 || target >= kVertexChannelMapTargetCount)
    {
        ErrorString(FormatString("VertexChannelMap::Bind: source channel %d or target %d is out of range",
                                 sourceChannel, target));
        return false;
    }
    if (target != -1)
    {
        // Binding a target again replaces its source, but the earlier source keeps its bit in
        // `sourceMask`.
        sources[target] = int8_t(sourceChannel);
        targetMask |= 1u << target;
    }
    sourceMask |= 1u << sourceChannel;
    return true;
}
