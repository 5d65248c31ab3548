/*
 * Holds the parse stack, the current shader name and the LOD limit in file-level globals behind
 * free functions. A registration made during static initialisation hands start-up and shutdown to
 * the runtime. The stack functions share one accessor that allocates the stack on demand, so they
 * also work before start-up.
 */
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"

#include <climits>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

namespace
{
using ParseStack = std::vector<void*, stl_allocator<void*, kMemShader>>;

ParseStack* g_ParseStack = nullptr;
std::string g_CurrentShaderName;
int32_t g_GlobalMaximumLOD = INT_MAX;
bool g_MaximumLODReset = false;

void CreateShaderSystem(void*)
{
    InitShaderSystem();
}
void DestroyShaderSystem(void*)
{
    CleanupShaderSystem();
}
const bool g_ShaderSystemRegistered = (RegisterRuntimeStatic(&CreateShaderSystem, &DestroyShaderSystem, 0, nullptr), true);

ParseStack& Stack()
{
    if (g_ParseStack == nullptr)
        g_ParseStack = QUARN_NEW(ParseStack, kMemShader)();
    return *g_ParseStack;
}
} // namespace

void InitShaderSystem()
{
    (void)g_ShaderSystemRegistered;
    InitShaderKeywords();
    InitShaderTags();
    Stack();
}

void CleanupShaderSystem()
{
    if (g_ParseStack != nullptr)
        QuarnDelete(g_ParseStack, kMemShader);
    // Stack() tests this pointer, so null makes its next call build a fresh stack instead of using
    // the deleted one.
    g_ParseStack = nullptr;
    CleanupShaderKeywords();
    CleanupShaderTags();
}

const std::string& GetCurrentShaderName()
{
    return g_CurrentShaderName;
}
void SetCurrentShaderName(const std::string& name)
{
    g_CurrentShaderName = name;
}

int32_t GetGlobalMaximumLOD()
{
    return g_GlobalMaximumLOD;
}
void SetGlobalMaximumLOD(int32_t lod)
{
    g_GlobalMaximumLOD = lod;
}
void ResetGlobalMaximumLOD()
{
    // After one reset, a limit of 300 set later survives further resets until ClearShaderGlobals.
    if (g_MaximumLODReset)
        return;
    g_MaximumLODReset = true;
    g_GlobalMaximumLOD = INT_MAX;
}
void ClearShaderGlobals()
{
    g_CurrentShaderName.clear();
    // The limit itself keeps its value here.
    g_MaximumLODReset = false;
}

namespace ShaderParseStack
{
void Push(void* state)
{
    Stack().push_back(state);
}
void* Pop()
{
    ParseStack& stack = Stack();
    // back() on an empty vector is undefined. A pushed null also returns null; Size() beforehand
    // tells them apart.
    if (stack.empty())
        return nullptr;
    void* top = stack.back();
    stack.pop_back();
    return top;
}
void* Top()
{
    ParseStack& stack = Stack();
    return stack.empty() ? nullptr : stack.back();
}
size_t Size()
{
    return Stack().size();
}
void Clear()
{
    // Drops the pointers without freeing the states.
    Stack().clear();
}
} // namespace ShaderParseStack
