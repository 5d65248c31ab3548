/*
 * Hands back a filled parameter buffer for a pass state and its stage programs, reusing a kept one
 * where it can. Get looks for a matching entry, refreshes the slots the material did not supply,
 * and writes a whole entry when none matches or the table layout has moved on. PatchValue and
 * PatchOffset push single material changes into the kept buffers between calls. Get does not
 * compare material values, so a change that is neither patched in nor followed by Clear leaves the
 * old bytes in a matching entry.
 */
#include "Runtime/Shaders/Rendering/PreparedPassValues.h"

#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"

namespace Lumenkit
{
namespace
{
// Programs and parameter tables must both be the same pointers in each stage; a null stage matches
// only a null one.
bool SameStages(const PreparedPassValues::Entry& entry, GpuProgram* const programs[kShaderStageSlotCount],
                GpuProgramParameters* const params[kShaderStageSlotCount])
{
    for (int i = 0; i < kShaderStageSlotCount; ++i)
        if (entry.programs[i] != programs[i] || entry.params[i] != params[i])
            return false;
    return true;
}

void Write(PreparedPassValues::Entry& entry, const PassRenderState* state, GpuProgram* const programs[],
           GpuProgramParameters* const params[], const ShaderPropertySheet* material,
           const ShaderPropertySheet* context)
{
    entry.state = state;
    for (int i = 0; i < kShaderStageSlotCount; ++i)
    {
        entry.programs[i] = programs[i];
        entry.params[i] = params[i];
    }
    // The entry may be a reused one. The loop below appends to live, so without this it would keep
    // indices into the previous slots.
    entry.buffer.clear();
    entry.slots.clear();
    entry.live.clear();
    PrepareStageParameterBuffers(entry.buffer, entry.boundPrograms, entry.boundParams, entry.offsets, programs, params,
                                 material, context, &entry.slots);
    // Read after the look-ups are prepared: preparing one counts as a layout change.
    entry.revision = GpuProgramParameters::GetLayoutRevision();
    for (size_t i = 0; i < entry.slots.size(); ++i)
        if (entry.slots[i].source != kPropertyFromMaterial)
            entry.live.push_back(uint32_t(i));
}
} // namespace

PreparedPassValues::Entry& PreparedPassValues::Get(const PassRenderState* state,
                                                   GpuProgram* const programs[kShaderStageSlotCount],
                                                   GpuProgramParameters* const params[kShaderStageSlotCount],
                                                   const ShaderPropertySheet* material,
                                                   const ShaderPropertySheet* context)
{
    const uint32_t revision = GpuProgramParameters::GetLayoutRevision();
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.state != state || !SameStages(entry, programs, params))
            continue;
        if (entry.revision != revision)
        {
            // The kept offsets and slots belong to an older table layout, so the entry is
            // rewritten in place; m_Count and m_Next do not change.
            Write(entry, state, programs, params, material, context);
            return entry;
        }
        uint8_t* bytes = entry.buffer.data();
        // Material slots are skipped because the last Write or patch left them current. With slots
        // from material, context, material, live holds just index 1.
        for (uint32_t index : entry.live)
            GpuProgramParameters::RewriteSlot(bytes, entry.slots[index], material, context);
        return entry;
    }
    Entry* target = nullptr;
    if (m_Count < kMaxEntries)
        target = &m_Entries[m_Count++];
    else
    {
        // A full array is replaced as a ring: the fifth distinct combination takes entry 0, the
        // sixth entry 1. A reference returned earlier for that entry then shows the new contents.
        target = &m_Entries[m_Next];
        m_Next = (m_Next + 1) % kMaxEntries;
    }
    Write(*target, state, programs, params, material, context);
    return *target;
}

void PreparedPassValues::PatchValue(int type, FastPropertyName name, const ShaderPropertySheet& material)
{
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        // The scan goes on after a match, since several slots may hold the same property. The
        // context can be null because only material-supplied slots are rewritten.
        for (const WrittenValueSlot& slot : entry.slots)
            if (slot.name == name.index && slot.kind == type && slot.source == kPropertyFromMaterial)
                GpuProgramParameters::RewriteSlot(entry.buffer.data(), slot, &material, nullptr);
    }
}

void PreparedPassValues::PatchOffset(int32_t offset, const ShaderPropertySheet& material)
{
    if (offset < 0)
        return;
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        for (const WrittenValueSlot& slot : entry.slots)
            if (slot.sourceIndex == offset && slot.source == kPropertyFromMaterial)
                GpuProgramParameters::RewriteSlot(entry.buffer.data(), slot, &material, nullptr);
    }
}

void PreparedPassValues::Clear()
{
    // The buffers keep their bytes, but a count of 0 hides them from Get and from both patch
    // methods.
    for (Entry& entry : m_Entries)
        entry.state = nullptr;
    m_Count = 0;
    m_Next = 0;
}
} // namespace Lumenkit
