// Making the runtime sub-program of a parsed variant description (read from binary shader data or parsed
// from text): its code, keywords, channel bindings and parameter table.
#pragma once

#include <string>

#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

struct ParsedSubProgram;

namespace Lumenkit
{
class SubProgram;

/// A new sub-program (label Shader) of `parsed`: the code and keywords copied; the bindings copied (position
/// bound to target 0 when none is); every parameter name interned into the table, group 0's parameters first;
/// each constant buffer with its size rounded up to 16 and the bind point of the binding of its name (-1
/// without one), declared to the device; then textures and buffers. `propertyNames` (may be null) collects the
/// non-built-in names.
SubProgram* CreateSubProgramFromParsed(const ParsedSubProgram& parsed, const std::string& shaderName,
                                       GpuProgramParameters::NameList* propertyNames);
} // namespace Lumenkit
