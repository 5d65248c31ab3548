// The shader parser's records: the per-block render-state record and the parse result.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledString.h"

namespace Lumenkit
{
/// A render-state value that is either a literal or taken from a shader property.
struct ParserValueProperty
{
    float value;
    int32_t property; ///< -1: no property, the literal applies
};

/// The render-state settings of one block. Construction prepares the state; SetDefaults completes it
/// with the defaults of a shader's outermost block.
struct ParserShaderState
{
    LabelledString name;
    ParserValueProperty cull;
    ParserValueProperty zTest;
    ParserValueProperty zWrite;
    ParserValueProperty offsetFactor;
    ParserValueProperty offsetUnits;
    ParserValueProperty alphaToMask;
    ParserValueProperty colorMask;
    int32_t fogColorProperty;
    int32_t fogDensityProperty;
    int32_t fogModeProperty;
    uint8_t blendBlock[112];
    uint64_t blendWord;
    std::map<int32_t, int32_t> tags; ///< tag name index to tag value index

    ParserShaderState();
    void SetDefaults();
};

/// The result of one parse; allocated under label 19 ("Shader") by the parse entry.
struct ParserShader
{
    LabelledString name;
    int32_t blockCount = 0; ///< nested blocks read

    ~ParserShader() = default;
};
} // namespace Lumenkit
