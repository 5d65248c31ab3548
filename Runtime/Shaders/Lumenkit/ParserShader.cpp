// Construction and defaults of the parser's render-state record.
#include "Runtime/Shaders/Lumenkit/ParserShader.h"

#include <cstring>

namespace Lumenkit
{
namespace
{
constexpr ParserValueProperty kNoValue{0.0f, -1};
} // namespace

ParserShaderState::ParserShaderState()
    : cull(kNoValue), zTest(kNoValue), zWrite(kNoValue), offsetFactor(kNoValue), offsetUnits(kNoValue),
      alphaToMask(kNoValue), colorMask(kNoValue), fogColorProperty(-1), fogDensityProperty(-1), fogModeProperty(-1),
      blendWord(0)
{
    std::memset(blendBlock, 0xFF, sizeof(blendBlock));
}

void ParserShaderState::SetDefaults()
{
    // Outermost-block defaults: back faces culled, depth test less-or-equal, depth writes on, no offset,
    // no alpha-to-coverage, all colour channels written.
    cull.value = 2.0f;
    zTest.value = 4.0f;
    zWrite.value = 1.0f;
    offsetFactor.value = 0.0f;
    offsetUnits.value = 0.0f;
    alphaToMask.value = 0.0f;
    colorMask.value = 15.0f;
}
} // namespace Lumenkit
