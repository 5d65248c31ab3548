// Storage of the process-wide parse values and the parse-state stack.
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"

#include <new>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ParserState.h"

namespace Lumenkit
{
constinit int32_t gParseTargetPlatform = 0;
constinit ShaderErrors* gParseErrors = nullptr;
constinit ParsedShader* gParseResult = nullptr;
constinit StackAllocator* gParseStrings = nullptr;

LabelledString& GetCurrentShaderName()
{
    // Made on first use and kept for the process, so no exit-time destructor frees labelled memory late.
    static LabelledString* name = new LabelledString();
    return *name;
}

namespace
{
using StateStack = std::vector<ParserState*, stl_allocator<ParserState*, kMemShader>>;
/// The states of the open levels are the first g_Depth entries; the ones above stay allocated for reuse, so
/// a push copies into an existing state and keeps its map nodes and string buffers.
constinit StateStack* g_Stack = nullptr;
constinit size_t g_Depth = 0;
} // namespace

bool PushParserStateCopy(const ParserState& state)
{
    try
    {
        if (g_Stack == nullptr)
            g_Stack = new StateStack();
        if (g_Depth >= g_Stack->size())
        {
            // During a parse the states keep their tags in the tree's arena: they are released before it.
            g_Stack->reserve(g_Stack->size() + 1);
            g_Stack->push_back(new ParserState(gParseResult != nullptr ? &gParseResult->arena : nullptr));
        }
        *(*g_Stack)[g_Depth] = state;
        ++g_Depth;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("PushParserState: out of memory");
        return false;
    }
}

bool PushParserState()
{
    // The top is copied in place: a conditional expression here would copy it into a temporary first.
    if (ParserState* top = TopParserState())
        return PushParserStateCopy(*top);
    return PushParserStateCopy(ParserState::MakeDefault());
}

void PopParserState()
{
    if (g_Depth > 0)
        --g_Depth;
}

ParserState* TopParserState()
{
    return g_Depth > 0 ? (*g_Stack)[g_Depth - 1] : nullptr;
}

int32_t GetParserStateCount()
{
    return static_cast<int32_t>(g_Depth);
}

void ReleaseParserStates()
{
    if (g_Stack != nullptr)
        for (ParserState* state : *g_Stack)
            delete state;
    delete g_Stack;
    g_Stack = nullptr;
    g_Depth = 0;
}
} // namespace Lumenkit
