// The shader text parse entry.
#include "Runtime/Shaders/Lumenkit/ParseShaderText.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Lumenkit/ParserShader.h"
#include "Runtime/Shaders/Lumenkit/ShaderGrammar.h"
#include "Runtime/Shaders/Lumenkit/ShaderScanner.h"

namespace Lumenkit
{
namespace
{
constexpr size_t kStringArenaSize = 32768;

/// Frees every nested state left on the stack, then takes the base state off and frees the storage.
void UnwindParseStates()
{
    while (GetParserShaderStateCount() >= 2)
    {
        ParserShaderState* state = PopParserShaderState();
        delete state;
    }
    PopParserShaderState();
    ReleaseParserShaderStateStack();
}
} // namespace

void DestroyParserShader(ParserShader* shader)
{
    if (shader == nullptr)
        return;
    shader->~ParserShader();
    FreeLabelled(shader, kMemShader);
}

ParserShader* ParseShaderText(const char* text, size_t length, int32_t targetPlatform, ShaderErrors* errors)
{
    if (text == nullptr)
        length = 0;
    static const unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    if (length >= 3 && std::memcmp(text, kByteOrderMark, 3) == 0)
    {
        text += 3;
        length -= 3;
    }

    gParseTargetPlatform = targetPlatform;

    ParserShaderState base;
    base.SetDefaults();

    LabelledString& currentName = GetCurrentShaderName();
    try
    {
        currentName.assign(99, ' ');
    }
    catch (const std::bad_alloc&)
    {
        // The room is only a reservation; the parse goes on without it.
    }

    if (!PushParserShaderState(&base))
        return nullptr;
    gParseErrors = errors;
    currentName.clear();

    ParserShader* result = nullptr;
    void* memory = AllocateLabelled(sizeof(ParserShader), 16, kMemShader, kAllocateOptionNone, "", 180);
    if (memory != nullptr)
    {
        std::memset(memory, 0, sizeof(ParserShader));
        result = new (memory) ParserShader();
    }
    gParseResult = result;

    StackAllocator* arena = nullptr;
    try
    {
        // The allocator object lives under label 7 like any object of the global operator new.
        arena = QUARN_NEW(StackAllocator, kMemNewDelete)(kStringArenaSize, "ALLOC_TEMP_STRINGS");
    }
    catch (const std::bad_alloc&)
    {
        arena = nullptr;
    }
    gParseStrings = arena;

    int32_t status = 1;
    if (result == nullptr || arena == nullptr)
        ErrorString("ParseShaderText: out of memory");
    else if (BeginShaderScan(text, length))
        status = ParseShaderGrammar();
    EndShaderScan();

    QuarnDelete(arena, kMemNewDelete);
    gParseStrings = nullptr;

    try
    {
        currentName.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
        // The name keeps its larger buffer.
    }

    gParseResult = nullptr;
    gParseErrors = nullptr;

    UnwindParseStates();

    if (status != 0)
    {
        DestroyParserShader(result);
        result = nullptr;
    }
    return result;
}
} // namespace Lumenkit
