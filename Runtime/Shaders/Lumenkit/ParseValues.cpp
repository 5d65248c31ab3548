// Storage of the process-wide parse values and the parse-state stack.
#include "Runtime/Shaders/Lumenkit/ParseValues.h"

#include <new>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"

namespace Lumenkit
{
constinit int32_t gParseTargetPlatform = 0;
constinit ShaderErrors* gParseErrors = nullptr;
constinit ParserShader* gParseResult = nullptr;
constinit StackAllocator* gParseStrings = nullptr;

LabelledString& GetCurrentShaderName()
{
    // Made on first use and kept for the process, so no exit-time destructor frees labelled memory late.
    static LabelledString* name = new LabelledString();
    return *name;
}
} // namespace Lumenkit

namespace
{
using StateStack = std::vector<Lumenkit::ParserShaderState*, stl_allocator<Lumenkit::ParserShaderState*, kMemShader>>;
constinit StateStack* g_Stack = nullptr;
} // namespace

bool PushParserShaderState(Lumenkit::ParserShaderState* state)
{
    try
    {
        if (g_Stack == nullptr)
            g_Stack = new StateStack();
        g_Stack->push_back(state);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("PushParserShaderState: out of memory");
        return false;
    }
}

Lumenkit::ParserShaderState* PopParserShaderState()
{
    if (g_Stack == nullptr || g_Stack->empty())
        return nullptr;
    Lumenkit::ParserShaderState* top = g_Stack->back();
    g_Stack->pop_back();
    return top;
}

Lumenkit::ParserShaderState* TopParserShaderState()
{
    return g_Stack != nullptr && !g_Stack->empty() ? g_Stack->back() : nullptr;
}

int32_t GetParserShaderStateCount()
{
    return g_Stack != nullptr ? static_cast<int32_t>(g_Stack->size()) : 0;
}

void ReleaseParserShaderStateStack()
{
    delete g_Stack;
    g_Stack = nullptr;
}
