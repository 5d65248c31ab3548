// Converting a shader parse tree into its runtime form: property defaults, passes with their render states and
// programs, UsePass references resolved against other shaders, the fallback's sub-shaders appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"

class ShaderErrors;
struct ParsedSubProgram;

namespace Lumenkit
{
struct ParsedShader;
struct ParsedSubShader;
struct ParserPass;
struct ParserGrabPass;
class Pass;
class PassRenderState;
class Program;
class SubProgram;
struct ParserState;

/// What a conversion needs of the shader asset being converted; every member may be empty.
struct ShaderConversionSource
{
    /// Finds other shaders for UsePass, fallback and dependencies (and records them as dependencies).
    ShaderDependencyLookup findShader;
    /// Record `index` of the asset's decompressed program blob: true with [begin, end) set when it exists.
    std::function<bool(int32_t index, const uint8_t*& begin, const uint8_t*& end)> getCompressedProgram;
    /// The name messages give (empty: "<unknown shader>") and the instance ID they carry.
    std::string name;
    int32_t instanceID = 0;
    /// False for a shader made from a script's text rather than loaded from a file.
    bool loadedFromFile = true;
};

/// Parses and converts; `tree` receives the parse tree (null when the text did not parse), which the caller
/// destroys with DestroyParsedShader. Null when the text did not parse, errors were recorded or no sub-shader
/// is left (then with a "not supported" warning unless the text turns the fallback off).
RuntimeShader* ParseAndCreateRuntimeShader(const char* text, size_t length, ParsedShader*& tree, ShaderErrors& errors,
                                           int32_t rendererType, const ShaderConversionSource& source);
/// Never null; may hold no sub-shader.
RuntimeShader* CreateRuntimeShader(const ParsedShader& tree, ShaderErrors& errors, const ShaderConversionSource& source);
/// Null when a UsePass appended nothing: the sub-shader is dropped.
SubShader* CreateRuntimeSubShader(const ParsedSubShader& parsed, ShaderErrors& errors,
                                  const ShaderConversionSource& source);
/// Null for a deferred pass on a device without the deferred path.
Pass* CreateRuntimePass(const ParserPass& parsed, const ShaderConversionSource& source);
Pass* CreateRuntimeGrabPass(const ParserGrabPass& parsed);
void ConvertPassState(PassRenderState& state, const ParserState& parsed, GpuProgramParameters::NameList& names,
                      bool shadowCaster);
/// A new program (one reference) of the list's usable sub-programs.
Program* CreateProgramFromSubPrograms(std::span<ParsedSubProgram* const> list, int stage, int32_t programID,
                                      GpuProgramParameters::NameList& names, const ShaderConversionSource& source);
/// The runtime sub-program of `record`, read from the asset's blob when the record names an entry; null when
/// the device cannot run its type.
SubProgram* CreateGpuProgramFromSubProgram(const ParsedSubProgram& record, GpuProgramParameters::NameList& names,
                                           const ShaderConversionSource& source);

/// Splits a UsePass reference at its last "/": false when there is none, it is the first character, or the
/// shader part does not fit 255 bytes.
bool SplitUsePassReference(const std::string& reference, std::string& shaderName, std::string& passName);
} // namespace Lumenkit
