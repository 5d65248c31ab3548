// The shader text parser and the conversion into a runtime shader fed arbitrary bytes, on the renderer that keeps
// every sub-program: a tree or a null result with a parse error, and no parse state left behind either way.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderConversion.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

namespace
{
constexpr int32_t kRendererNone = 4;
constexpr int32_t kRegistryLimit = 20000;

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitPropertyNameRegistry();
    InitShaderKeywords();
    static NullGfxDevice* device = [] {
        NullGfxDevice* made = new NullGfxDevice(kGfxRendererNone);
        SetGfxDevice(made);
        SetConsolePrintHook(&DiscardConsole);
        return made;
    }();
    (void)device;
    ShaderErrors errors;
    Lumenkit::ParsedShader* shader = nullptr;
    const Lumenkit::ShaderConversionSource source;
    Lumenkit::RuntimeShader* runtime = Lumenkit::ParseAndCreateRuntimeShader(
        reinterpret_cast<const char*>(data), size, shader, errors, kRendererNone, source);
    if (runtime != nullptr)
        QuarnDelete(runtime, kMemShader);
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
