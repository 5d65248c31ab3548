/*
 * Walks the stages in slot order and packs their values one after another into a shared buffer,
 * noting where each part begins.
 */
#include "Runtime/Textures/StageParameterBuffers.h"

#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

void PrepareStageParameterBuffers(dynamic_array<uint8_t>& buffer, GpuProgram* outPrograms[kShaderStageSlotCount],
                                  const GpuProgramParameters* outParams[kShaderStageSlotCount],
                                  int64_t valueOffsets[kShaderStageSlotCount],
                                  GpuProgram* const programs[kShaderStageSlotCount],
                                  GpuProgramParameters* const params[kShaderStageSlotCount],
                                  const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                  dynamic_array<WrittenValueSlot>* slots)
{
    for (int stage = 0; stage < kShaderStageSlotCount; ++stage)
    {
        GpuProgramParameters* table = params[stage];
        // A program given without a table is reported as null too.
        outPrograms[stage] = table != nullptr ? programs[stage] : nullptr;
        outParams[stage] = table;
        valueOffsets[stage] = -1;
        if (table == nullptr)
            continue;
        if (!table->IsLookupReady())
            table->PrepareLookup();
        // The size must be read before the write: with 64 bytes already in the buffer, this
        // stage's values start at offset 64.
        valueOffsets[stage] = int64_t(buffer.size());
        table->WriteValuesMainThread(material, context, buffer, nullptr, slots);
    }
}
