// Writing the parameter values of a pass's six program stages into one byte buffer, for the devices that
// bind programs with their tables and values directly.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
struct WrittenValueSlot;

inline constexpr int kShaderStageSlotCount = 6;

/// For each stage with a parameter table: readies its look-up when needed, appends the values its parameters
/// receive from `material` and `context` to `buffer`, and reports the GPU program, the table and the offset of
/// its values in `valueOffsets` (stages without a table get null and -1). Offsets, not pointers, because the
/// buffer may move while it grows. `slots` (when given) receives where every written value came from.
void PrepareStageParameterBuffers(dynamic_array<uint8_t>& buffer, GpuProgram* outPrograms[kShaderStageSlotCount],
                                  const GpuProgramParameters* outParams[kShaderStageSlotCount],
                                  int64_t valueOffsets[kShaderStageSlotCount],
                                  GpuProgram* const programs[kShaderStageSlotCount],
                                  GpuProgramParameters* const params[kShaderStageSlotCount],
                                  const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                  dynamic_array<WrittenValueSlot>* slots = nullptr);
