// Defaults of the parser's state record and its channel bindings.
#include "Runtime/Shaders/Core/Lumenkit/ParserState.h"

#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace Lumenkit
{
// Builds the state record for a shader's outermost level, from which nested levels are copied.
// Fields not set here keep their member defaults. The zTest value 4 and the zWrite value 1 are the
// same ones the grammar stores for "On".
ParserState ParserState::MakeDefault()
{
    ParserState state;
    state.zTest.value = 4.0f;
    state.zWrite.value = 1.0f;
    state.cull.value = 2.0f;
    state.blendSource.value = 1.0f;
    state.blendSourceAlpha.value = 1.0f;
    state.colorMask.value = 15.0f;
    for (StencilGroup& group : state.stencil)
        group.comparison.value = 8.0f;
    state.stencilReadMask.value = 255.0f;
    state.stencilWriteMask.value = 255.0f;
    for (ParsedColor* color : {&state.ambient, &state.diffuse, &state.specular, &state.emission})
        color->a.value = 1.0f;
    // Index and name are set together, as the grammar does for a written reference; a literal fog
    // colour later replaces both.
    state.fogColor.property = FastPropertyName::IndexOf("quarn_FogColor");
    state.fogColor.name = "quarn_FogColor";
    state.fogStart = PropertyStateValue(FastPropertyName::IndexOf("quarn_FogStart"));
    state.fogEnd = PropertyStateValue(FastPropertyName::IndexOf("quarn_FogEnd"));
    state.fogDensity = PropertyStateValue(FastPropertyName::IndexOf("quarn_FogDensity"));
    return state;
}
} // namespace Lumenkit
