// The render-state record the shader parser keeps per nesting level, with the value types inside it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseTreeArena.h"
#include "Runtime/Shaders/Core/Lumenkit/StateValue.h"

namespace Lumenkit
{
/// The literal state value `value`.
inline StateValue LiteralStateValue(float value)
{
    return StateValue(value);
}
/// The state value read from the property numbered `property` at run time.
inline StateValue PropertyStateValue(int32_t property)
{
    StateValue state;
    state.name.index = property;
    return state;
}

/// A colour of four state values; `property` names a whole-colour property (-1 none).
struct ParsedColor
{
    StateValue r, g, b, a;
    int32_t property = -1;
    std::string name; ///< the property text when written as a reference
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
    ParsedTagMap tags;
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

    ParserState() = default;
    /// A state whose tags live in `arena` (the heap when null); copies made by construction use the heap.
    explicit ParserState(ParseTreeArena* arena) : tags(TreeAllocator<std::pair<const int32_t, int32_t>>(arena)) {}

    /// The defaults of a shader's outermost level (the fog values refer to the built-in fog properties).
    static ParserState MakeDefault();
};

/// Pushes a copy of the top state; false when memory ran out.
bool PushParserState();
/// Pops the top state; its storage is reused by later pushes until the parse ends.
void PopParserState();
} // namespace Lumenkit
