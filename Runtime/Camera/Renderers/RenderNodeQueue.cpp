/*
 * Packs per-node records into one byte buffer and gives back the references that queued nodes
 * hold. Nodes keep offsets instead of pointers because the buffer can move when it grows.
 */
#include "Runtime/Camera/Renderers/RenderNodeQueue.h"

#include <algorithm>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

uint32_t RenderNodeQueue::AllocateData(uint32_t bytes)
{
    // Every block starts on the allocator's own alignment, so any record type can live in it.
    constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    // Rounds up to a multiple of the alignment, which is a power of two: with 16, a size of 36
    // gives offset 48.
    const size_t offset = (data.size() + kAlignment - 1) & ~(kAlignment - 1);
    const size_t needed = offset + bytes;
    if (needed > data.capacity())
        data.reserve(std::max(needed, 2 * data.capacity()));
    data.resize(needed);
    return uint32_t(offset);
}

void RenderNodeQueue::Release()
{
    const RenderNodeMaterialHooks& hooks = GetRenderNodeMaterialHooks();
    for (RenderNode& node : nodes)
    {
        if (node.renderer != nullptr)
        {
            // Material records are read only for nodes with a renderer.
            auto* materials = GetData<RenderNodeMaterial>(node.materialsOffset);
            for (int i = 0; i < node.materialCount; ++i)
                if (materials[i].sharedData != nullptr && hooks.release != nullptr)
                    hooks.release(materials[i].sharedData);
        }
        if (node.propertySheet != nullptr)
            node.propertySheet->Release(kMemShader);
        // Cleared before the cleanup callback runs, so the callback sees no sheet to release
        // again.
        node.propertySheet = nullptr;
        if (node.callbacks != nullptr && node.callbacks->cleanup != nullptr)
            node.callbacks->cleanup(node);
    }
    nodes.clear();
    data.clear();
}
