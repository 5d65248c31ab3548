// Lumenkit::PreparedPassValues: the values buffers a material's passes last handed to the device, one per pass
// and chosen variant, kept between applications. A change of one of the material's values is written into
// them in place; values from elsewhere (the pass context, the device's built-ins) are resolved again at each
// use; anything that may move the material sheet's layout or the programs' tables drops them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Textures/StageParameterBuffers.h"

class GpuProgram;
class ShaderPropertySheet;

namespace Lumenkit
{
class PassRenderState;

class PreparedPassValues
{
public:
    /// Buffers kept per material: passes times variants in use at once.
    static constexpr int kMaxEntries = 4;

    struct Entry
    {
        const PassRenderState* state = nullptr; ///< null: unused
        GpuProgram* programs[kShaderStageSlotCount] = {};
        GpuProgramParameters* params[kShaderStageSlotCount] = {};
        uint32_t revision = 0; ///< the tables' layout revision the buffer was written against
        GpuProgram* boundPrograms[kShaderStageSlotCount] = {};
        const GpuProgramParameters* boundParams[kShaderStageSlotCount] = {};
        int64_t offsets[kShaderStageSlotCount] = {};
        dynamic_array<uint8_t> buffer{kMemMaterial};
        dynamic_array<WrittenValueSlot> slots{kMemMaterial};
        /// Indices of the slots the material did not supply, resolved again at every use.
        dynamic_array<uint32_t> live{kMemMaterial};
    };

    /// The up-to-date buffer for these stages of `state`: a kept one with its other-source values resolved
    /// again, else one written anew (replacing the oldest when all are in use).
    Entry& Get(const PassRenderState* state, GpuProgram* const programs[kShaderStageSlotCount],
               GpuProgramParameters* const params[kShaderStageSlotCount], const ShaderPropertySheet* material,
               const ShaderPropertySheet* context);

    /// Writes the material's new value of property `name` of `type` (float, vector or matrix) into every
    /// buffer that holds it; the sheet's layout must be the one the buffers were written from.
    void PatchValue(int type, FastPropertyName name, const ShaderPropertySheet& material);
    /// As PatchValue for the material's value at sheet offset `offset` (a texture's scale and offset).
    void PatchOffset(int32_t offset, const ShaderPropertySheet& material);
    /// Drops every buffer (their memory stays for reuse).
    void Clear();

    int GetEntryCount() const { return m_Count; }

private:
    /// Entries [0, m_Count) are in use.
    Entry m_Entries[kMaxEntries];
    int m_Count = 0;
    int m_Next = 0;
};
} // namespace Lumenkit
