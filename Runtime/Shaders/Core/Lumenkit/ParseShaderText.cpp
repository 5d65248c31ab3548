// The shader text parse entry.
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ParserState.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderGrammar.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderScanner.h"

namespace Lumenkit
{
namespace
{
// Runs one shader parse from raw bytes to a finished tree. ParseShaderText publishes the tree, the
// error set and the token arena through the gParse pointers, runs the scanner and the grammar,
// then resets those pointers whether the parse succeeded or ran out of memory. The tree is handed
// back only for status 0 and is destroyed here otherwise.
constexpr size_t kStringArenaSize = 32768;
} // namespace

void DestroyParsedShader(ParsedShader* shader)
{
    if (shader == nullptr)
        return;
    // The tree was built by placement new in labelled memory, so its destructor is called by hand
    // and the memory returns under the same label.
    shader->~ParsedShader();
    FreeLabelled(shader, kMemShader);
}

ParsedShader* ParseShaderText(const char* text, size_t length, int32_t rendererType, ShaderErrors& errors)
{
    if (text == nullptr)
        length = 0;
    static const unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    if (length >= 3 && std::memcmp(text, kByteOrderMark, 3) == 0)
    {
        text += 3;
        length -= 3;
    }

    gParseTargetPlatform = rendererType;
    LabelledString& currentName = GetCurrentShaderName();
    currentName.clear();

    ParsedShader* result = nullptr;
    StackAllocator* arena = nullptr;
    // Starts as failure, so a path that never reaches the grammar also drops the tree.
    int32_t status = 1;
    try
    {
        void* memory = AllocateLabelled(sizeof(ParsedShader), 16, kMemShader, kAllocateOptionNone, "", 180);
        if (memory != nullptr)
            result = new (memory) ParsedShader();
        // Must be set before the push below: PushParserStateCopy reads it to place a new state's
        // tags in this tree's arena.
        gParseResult = result;
        if (result != nullptr && PushParserStateCopy(ParserState::MakeDefault()))
        {
            // The allocator object lives under label 7 like any object of the global operator new.
            arena = QUARN_NEW(StackAllocator, kMemNewDelete)(kStringArenaSize, "ALLOC_TEMP_STRINGS");
        }
        gParseErrors = &errors;
        gParseStrings = arena;
        if (result == nullptr || arena == nullptr)
            ErrorString("ParseShaderText: out of memory");
        else
        {
            BeginShaderScan(text, length);
            status = ParseShaderGrammar();
        }
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("ParseShaderText: out of memory");
        status = 1;
    }
    // Also reached when an allocation failed before the scan began.
    EndShaderScan();

    QuarnDelete(arena, kMemNewDelete);
    gParseStrings = nullptr;
    gParseResult = nullptr;
    gParseErrors = nullptr;
    ReleaseParserStates();

    if (status != 0)
    {
        DestroyParsedShader(result);
        result = nullptr;
    }
    return result;
}
} // namespace Lumenkit
