// Storage of the process-wide parse values and the parse-state stack.
#include "Runtime/Shaders/Lumenkit/ParseValues.h"

#include <new>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Lumenkit/ParserState.h"

namespace Lumenkit
{
// Constant initialisation gives these globals their values before any dynamic initialiser runs, so
// start-up code can read them in any order.
constinit int32_t gParseTargetPlatform = 0;
constinit ShaderErrors* gParseErrors = nullptr;
constinit ParsedShader* gParseResult = nullptr;
constinit StackAllocator* gParseStrings = nullptr;

// Callers share one string and may keep the reference, since the object is never replaced.
LabelledString& GetCurrentShaderName()
{
    // Made on first use and kept for the process, so no exit-time destructor frees labelled memory late.
    static LabelledString* name = new LabelledString();
    return *name;
}

namespace
{
using StateStack = std::vector<ParserState*, stl_allocator<ParserState*, kMemShader>>;
// Owns the states it points to; null until the first push and again after ReleaseParserStates.
constinit StateStack* g_Stack = nullptr;
} // namespace

bool PushParserStateCopy(const ParserState& state)
{
    // Declared outside the try so the handler can free it: if push_back throws, the copy is not
    // yet owned by the stack, and if an earlier allocation throws, deleting null does nothing.
    ParserState* copy = nullptr;
    try
    {
        if (g_Stack == nullptr)
            g_Stack = new StateStack();
        copy = new ParserState(state);
        g_Stack->push_back(copy);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        delete copy;
        ErrorString("PushParserState: out of memory");
        return false;
    }
}

// A nested state starts as a copy of the enclosing one, so changes to it vanish with the pop.
bool PushParserState()
{
    ParserState* top = TopParserState();
    return PushParserStateCopy(top != nullptr ? *top : ParserState::MakeDefault());
}

void PopParserState()
{
    if (g_Stack == nullptr || g_Stack->empty())
        return;
    // Pointers obtained earlier from TopParserState to this state dangle from here on.
    delete g_Stack->back();
    g_Stack->pop_back();
}

ParserState* TopParserState()
{
    return g_Stack != nullptr && !g_Stack->empty() ? g_Stack->back() : nullptr;
}

int32_t GetParserStateCount()
{
    return g_Stack != nullptr ? static_cast<int32_t>(g_Stack->size()) : 0;
}

// States still on the stack are freed too, and a later push builds a new stack.
void ReleaseParserStates()
{
    if (g_Stack == nullptr)
        return;
    for (ParserState* state : *g_Stack)
        delete state;
    delete g_Stack;
    g_Stack = nullptr;
}
} // namespace Lumenkit
