/*
 * Holds a canvas's instructions beside pointers to the slots that own them; slot and list refer to
 * each other by index, so both sides are updated together. Nested markers have an instruction but
 * no slot.
 */
#include "Runtime/UI/Canvas/CanvasInstructionList.h"

#include <cmath>

#include "Runtime/Core/Math/AABBOperations.h"

namespace Quarn::UI
{
void CanvasInstruction::UpdateCanvasBounds()
{
    canvasBounds = TransformAABBByCorners(localBounds, matrix);
    const Vector3f& mn = canvasBounds.m_Min;
    const Vector3f& mx = canvasBounds.m_Max;
    // Negated upper edges turn an overlap test into one comparison by component: rects overlap
    // when one's first vector is nowhere above the other's second.
    gridRects[0] = Vector4f{mn.x, mn.y, -mx.x, -mx.y};
    gridRects[1] = Vector4f{mx.x, mx.y, -mn.x, -mn.y};
    flat = std::fabs(mn.z) <= 0.001f && std::fabs(mx.z) <= 0.001f;
}

void CanvasInstruction::SetMeshData(SharedMeshData* data)
{
    // Taking the new reference first keeps the data alive when the same pointer is set again.
    if (data != nullptr)
        data->AddRef();
    if (meshData != nullptr)
        meshData->Release(kMemVertexData);
    meshData = data;
}

CanvasInstructionList::CanvasInstructionList() : m_Slots(kMemDynamicArray), m_Instructions(kMemDynamicArray) {}

CanvasInstructionList::~CanvasInstructionList()
{
    Clear();
}

void CanvasInstructionList::Clear()
{
    // A slot that has since joined another list keeps its indices.
    for (InstructionSlot* slot : m_Slots)
        if (slot != nullptr && slot->list == this)
        {
            slot->list = nullptr;
            slot->instructionIndex = -1;
            slot->slotIndex = -1;
        }
    m_Slots.clear();
    for (CanvasInstruction& instruction : m_Instructions)
        instruction.SetMeshData(nullptr);
    m_Instructions.clear();
    m_VertexTotal = 0;
    m_IndexTotal = 0;
}

// The list keeps the slot's address, and the returned reference holds only until the next append.
CanvasInstruction& CanvasInstructionList::Attach(InstructionSlot& slot)
{
    slot.list = this;
    slot.instructionIndex = int32_t(m_Instructions.size());
    slot.slotIndex = int32_t(m_Slots.size());
    m_Instructions.push_back(CanvasInstruction{});
    m_Slots.push_back(&slot);
    CanvasInstruction& instruction = m_Instructions.back();
    instruction.index = slot.instructionIndex;
    MarkRebuild();
    return instruction;
}

void CanvasInstructionList::Detach(InstructionSlot& slot)
{
    if (slot.list == this)
    {
        if (size_t(slot.instructionIndex) < m_Instructions.size())
            m_Instructions[size_t(slot.instructionIndex)].SetMeshData(nullptr);
        // Nulling the entry instead of erasing it keeps the other slots' indices valid.
        if (size_t(slot.slotIndex) < m_Slots.size())
            m_Slots[size_t(slot.slotIndex)] = nullptr;
        slot.list = nullptr;
        slot.instructionIndex = -1;
        slot.slotIndex = -1;
    }
    MarkRebuild();
}

CanvasInstruction& CanvasInstructionList::AppendMarker()
{
    m_Instructions.push_back(CanvasInstruction{});
    CanvasInstruction& marker = m_Instructions.back();
    marker.index = int32_t(m_Instructions.size()) - 1;
    marker.nestedMarker = true;
    return marker;
}
} // namespace Quarn::UI
