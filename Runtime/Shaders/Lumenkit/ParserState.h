// The render-state record the shader parser keeps per nesting level, with the value types inside it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Lumenkit
{
/// A state value: the literal `value` when `property` is -1, otherwise read at run time from that property.
struct StateValue
{
    float value = 0.0f;
    int32_t property = -1;
};

/// A colour of four state values; `property` names a whole-colour property (-1 none).
struct ParsedColor
{
    StateValue r, g, b, a;
    int32_t property = -1;
    std::string name; ///< the property text when written as a reference
};

/// Which source channel feeds each of the 28 vertex inputs.
struct ChannelBindings
{
    int32_t source[28];
    uint32_t inputMask = 0;   ///< inputs bound
    uint32_t channelMask = 0; ///< source channels used

    ChannelBindings();
    /// Binds `input` to `channel`; inputs outside 0..27 are ignored.
    void Bind(int32_t channel, int32_t input);
};

struct StencilGroup
{
    StateValue pass, fail, zFail, comparison;
};

/// The state of one nesting level of a shader text; the top of the parse stack is the current one.
struct ParserState
{
    std::string name; ///< pass name, upper-cased
    StateValue zTest, zWrite, cull, offsetFactor, offsetUnits, alphaToMask;
    StateValue blendSource, blendDestination, blendSourceAlpha, blendDestinationAlpha;
    StateValue blendOpColor, blendOpAlpha;
    StateValue colorMask;
    StencilGroup stencil[3]; ///< general, front, back
    StateValue stencilReadMask, stencilWriteMask, stencilRef;
    int32_t gpuProgramID = -1;
    bool lighting = false;
    std::map<int32_t, int32_t> tags;
    int32_t lod = 0;
    int32_t alphaTestFunction = 0;
    StateValue alphaTestRef;
    ParsedColor color;
    ParsedColor ambient, diffuse, specular, emission;
    StateValue shininess;
    bool separateSpecular = false;
    int32_t colorMaterial = 0;
    ParsedColor fogColor;
    int32_t fogMode = -1;
    StateValue fogStart, fogEnd, fogDensity;
    ChannelBindings channels;

    /// The defaults of a shader's outermost level (the fog values refer to the built-in fog properties).
    static ParserState MakeDefault();
};

/// Pushes a copy of the top state; false when memory ran out.
bool PushParserState();
/// Pops and destroys the top state.
void PopParserState();
} // namespace Lumenkit
