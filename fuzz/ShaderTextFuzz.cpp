// The shader text parser fed arbitrary bytes, on the renderer that keeps every sub-program: a tree or a null
// result with a parse error, and no parse state left behind either way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Lumenkit/ShaderTags.h"

namespace
{
constexpr int32_t kRendererNone = 4;
constexpr int32_t kRegistryLimit = 20000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitPropertyNameRegistry();
    InitShaderKeywords();
    ShaderErrors errors;
    Lumenkit::ParsedShader* shader =
        Lumenkit::ParseShaderText(reinterpret_cast<const char*>(data), size, kRendererNone, errors);
    if (shader == nullptr)
    {
        bool parseError = false;
        for (const ShaderErrorRecord& record : errors.GetRecords())
            parseError = parseError || std::string(record.message.c_str()).rfind("Parse error: ", 0) == 0;
        if (!parseError)
            __builtin_trap();
    }
    Lumenkit::DestroyParsedShader(shader);
    if (Lumenkit::GetParserStateCount() != 0 || Lumenkit::gParseResult != nullptr ||
        Lumenkit::gParseStrings != nullptr || Lumenkit::gParseErrors != nullptr)
        __builtin_trap();
    // Names interned by earlier inputs would otherwise pile up over a long run.
    if (GetFastPropertyNameCount() > kRegistryLimit)
    {
        CleanupPropertyNameRegistry();
        CleanupShaderTags();
    }
    if (GetShaderKeywordCount() >= kMaxShaderKeywords)
        CleanupShaderKeywords();
    return 0;
}
