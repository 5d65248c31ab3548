/*
 * Pairs float controller parameters with the float slots of the curves that drive them. Creation
 * runs the same test twice, first to size the array and then to fill it, so both loops must keep
 * identical conditions. The header and its array are separate blocks of the caller's allocator,
 * and destruction needs that same allocator.
 */
#include "Runtime/Animation/Core/CurveBindings/ControllerValueBindings.h"

#include <new>

#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

ControllerValueBindings* CreateControllerValueBindings(const gaitrix::ValueArrayConstant* controllerValues,
                                                       const ClipBindingSet& boundSet,
                                                       gaitrix::memory::Allocator& allocator)
{
    const gaitrix::AnimationSet* set = boundSet.animationSet;
    if (controllerValues == nullptr || set == nullptr || set->valueMap == nullptr)
        return nullptr;
    const gaitrix::ValueConstant* parameters = controllerValues->m_ValueArray.Get();
    // Both arrays are indexed by p, so the loops stop at the smaller count.
    const uint32_t count = controllerValues->m_Count < set->valueCount ? controllerValues->m_Count : set->valueCount;
    uint32_t driven = 0;
    for (uint32_t p = 0; p < count; ++p)
        if (set->valueMap[p] >= 0 && parameters[p].m_Type == gaitrix::kFloatType)
            ++driven;
    if (driven == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(ControllerValueBindings), alignof(ControllerValueBindings));
    void* entries = allocator.Allocate(sizeof(ControllerValueBinding) * driven, alignof(ControllerValueBinding));
    if (memory == nullptr || entries == nullptr)
    {
        // Either request may be the one that failed, so both pointers are handed back.
        allocator.Deallocate(memory);
        allocator.Deallocate(entries);
        return nullptr;
    }
    auto* bindings = new (memory) ControllerValueBindings();
    bindings->bindings = static_cast<ControllerValueBinding*>(entries);
    // The count starts at 0 and doubles as the write index. A valueMap of {2, -1, 0} with types
    // float, float and integer gives one pair: the first parameter's m_Index with slot 2.
    for (uint32_t p = 0; p < count; ++p)
        if (set->valueMap[p] >= 0 && parameters[p].m_Type == gaitrix::kFloatType)
            bindings->bindings[bindings->count++] = ControllerValueBinding{parameters[p].m_Index, uint32_t(set->valueMap[p])};
    return bindings;
}

void DestroyControllerValueBindings(ControllerValueBindings* bindings, gaitrix::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // The array pointer lives in the header, so the array has to go first.
    allocator.Deallocate(bindings->bindings);
    bindings->~ControllerValueBindings();
    allocator.Deallocate(bindings);
}
