// The shader system's process-wide state: start-up and shutdown of the keyword and tag registries and the
// parse stack, the name of the shader being converted, and the global maximum LOD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Creates the keyword registry, the tag registry and the parse stack; CleanupShaderSystem destroys the parse
/// stack, the keywords and the tags, in that order. Registered as a runtime static of order 0.
void InitShaderSystem();
void CleanupShaderSystem();

/// The shader name the messages of parsing, conversion and post-load print.
const std::string& GetCurrentShaderName();
void SetCurrentShaderName(const std::string& name);

/// The largest LOD a shader may use when its own maximum is -1.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);
/// Sets the global maximum LOD to 2147483647 once; later calls do nothing until ClearShaderGlobals.
void ResetGlobalMaximumLOD();
/// Clears the current shader name and re-arms ResetGlobalMaximumLOD.
void ClearShaderGlobals();

/// The stack of parse states of the text parser (one parse at a time; the elements are the parser's).
namespace ShaderParseStack
{
void Push(void* state);
/// The popped element, null when empty.
void* Pop();
void* Top();
size_t Size();
void Clear();
} // namespace ShaderParseStack
