/*
 * Groups consecutive draws that share a pass and a renderer kind so that they can reach the device
 * together. AddRenderer queues a record, but first flushes the queue when the pass or kind changes
 * or the new draw cannot batch, which keeps draws in the order they were added. Flush then chooses
 * between node callbacks and the renderers' own drawing by looking at the first record. Records
 * hold plain pointers, so the renderers and the pass must live until the flush. The destructor
 * draws nothing, so the owner has to call Flush before the batcher ends.
 */
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

InstanceBatcher::InstanceBatcher(bool dynamicBatching)
    : ShaderPropertySheet(kMemTempAlloc), m_Device(GetGfxDevice()), m_Storage(m_OwnStorage),
      m_Nodes(m_OwnStorage.renderNodes), m_Records(m_OwnStorage.records), m_DynamicBatching(dynamicBatching)
{
    m_Records.reserve(128);
}

InstanceBatcher::InstanceBatcher(InstanceBatcherStorage& storage, bool dynamicBatching)
    : ShaderPropertySheet(kMemTempAlloc), m_Device(GetGfxDevice()), m_OwnStorage(kMemTempAlloc), m_Storage(storage),
      m_Nodes(storage.renderNodes), m_Records(storage.records), m_DynamicBatching(dynamicBatching)
{
    // The caller's storage may still hold entries from its last use; leftover records would be
    // drawn by the first Flush.
    m_Records.clear();
    m_Nodes.Release();
}

InstanceBatcher::~InstanceBatcher()
{
    m_Nodes.Release();
}

int InstanceBatcher::AddNode(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh)
{
    if (renderer.GetRendererKind() != kRendererMesh)
        return -1;
    const int index = renderer.AddAsRenderNode(m_Nodes, -1, -1, 0);
    if (index < 0)
        return -2;
    RenderNode& node = m_Nodes.nodes[size_t(index)];
    // The node stays in the queue here, but its index is not returned, so the callers fall back to
    // the renderer's own Render.
    if (node.callbacks == nullptr || node.callbacks->draw == nullptr)
        return -1;
    node.worldMatrix = visible.worldMatrix;
    node.transformType = visible.transformType;
    // The field is unsigned, so a sub-mesh of -1 is raised to 0 instead of wrapping to a huge
    // index.
    node.subMesh = uint32_t(std::max(subMesh, 0));
    return index;
}

void InstanceBatcher::ApplyProperties()
{
    m_Device.SetShaderPropertiesCopied(*this);
    Clear(true);
}

void InstanceBatcher::AddRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                                  const VertexChannelMap& pass, bool passBatchable)
{
    // Sending the sheet does not draw the queue, so a caller with records queued must flush them
    // before it sets new values.
    if (GetPropertyCount() != 0)
        ApplyProperties();
    const bool batchable = passBatchable && renderer.IsBatchable();
    // Passes are compared by address. Flush draws with m_CurrentPass, so it must run before the
    // assignments below, or the old run would get the new pass's channels.
    if (&pass != m_CurrentPass || int32_t(renderer.GetRendererKind()) != m_CurrentType || !batchable)
        Flush();
    m_CurrentPass = &pass;
    m_CurrentType = renderer.GetRendererKind();
    const int node = AddNode(renderer, visible, subMesh);
    if (node == -2)
        return;
    if (!batchable)
    {
        if (node >= 0)
        {
            m_Nodes.nodes[size_t(node)].callbacks->draw(m_Nodes, uint32_t(node), pass);
            return;
        }
        // Render is given no matrix, so the device must hold this renderer's matrix before the
        // call.
        m_Device.SetWorldMatrixAndType(visible.worldMatrix, visible.transformType);
        renderer.Render(subMesh, pass);
        return;
    }
    BatchRecord record;
    record.worldMatrix = visible.worldMatrix;
    record.renderer = &renderer;
    record.nodeIndex = node;
    record.subMesh = subMesh;
    record.transformType = visible.transformType;
    m_Records.push_back(record);
}

void InstanceBatcher::DrawRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                                   const VertexChannelMap& pass)
{
    if (GetPropertyCount() != 0)
        ApplyProperties();
    const int node = AddNode(renderer, visible, subMesh);
    if (node >= 0)
        m_Nodes.nodes[size_t(node)].callbacks->draw(m_Nodes, uint32_t(node), pass);
    else if (node == -1)
    {
        m_Device.SetWorldMatrixAndType(visible.worldMatrix, visible.transformType);
        renderer.Render(subMesh, pass);
    }
}

void InstanceBatcher::Flush()
{
    if (m_Records.empty())
        return;
    ++m_Flushes;
    const BuildSettings* build = GetBuildSettingsPtr();
    // Merging needs the batcher's own flag and the build's setting; absent build settings count as
    // consent.
    const bool merge = m_DynamicBatching && (build == nullptr || build->enableDynamicBatching);
    if (m_Records[0].nodeIndex >= 0)
    {
        // A run of one kind: every record has its node. Without dynamic batching each node draws alone.
        const RenderNodeCallbacks& callbacks = *m_Nodes.nodes[size_t(m_Records[0].nodeIndex)].callbacks;
        if (m_Records.size() == 1 || !merge || callbacks.batchDraw == nullptr)
            for (const BatchRecord& record : m_Records)
                callbacks.draw(m_Nodes, uint32_t(record.nodeIndex), *m_CurrentPass);
        else
        {
            // Gathers the run's indices into one contiguous array for the callback: records with
            // nodes 4, 5 and 6 give {4, 5, 6} and a count of 3.
            dynamic_array<uint32_t>& nodes = m_Storage.nodes;
            nodes.clear();
            for (const BatchRecord& record : m_Records)
                nodes.push_back(uint32_t(record.nodeIndex));
            callbacks.batchDraw(m_Nodes, nodes.data(), int(nodes.size()), *m_CurrentPass);
        }
    }
    else if (m_Records.size() == 1)
    {
        const BatchRecord& record = m_Records[0];
        m_Device.SetWorldMatrixAndType(record.worldMatrix, record.transformType);
        record.renderer->Render(record.subMesh, *m_CurrentPass);
    }
    else
    {
        // No world matrix is set for a run of several, since each record carries its own.
        m_Records[0].renderer->RenderBatch(m_Records.data(), int(m_Records.size()), *m_CurrentPass, merge);
    }
    // Only the records go; the nodes remain queued until the batcher ends, so indices keep growing
    // over several flushes.
    m_Records.clear();
}

void SetLODFadeOnDevice(GfxDevice& device, ShaderPassContext* context, float fade)
{
    // The magnitude is sent even without a context: a fade of -0.25 sends 0.25, and its sign only
    // matters for the keywords below.
    device.SetLODFade(std::fabs(fade));
    if (context == nullptr)
        return;
    static const ShaderKeyword percentage = GetOrCreateShaderKeyword("LOD_FADE_PERCENTAGE");
    static const ShaderKeyword crossFade = GetOrCreateShaderKeyword("LOD_FADE_CROSSFADE");
    // Both keywords go off first, so one left on by an earlier object cannot stay beside the new
    // one.
    context->keywords.Disable(percentage);
    context->keywords.Disable(crossFade);
    if (fade > 0.0f)
        context->keywords.Enable(percentage);
    else if (fade < 0.0f)
        context->keywords.Enable(crossFade);
}

void SetWorldTransformSign(GfxDevice& device, bool flipped)
{
    // The index stays -1 for an unknown name and nothing is written; otherwise x, y and z keep
    // their values.
    int index = -1;
    if (FindBuiltinVector("quarn_WorldTransformParams", &index) && index >= 0)
        device.GetBuiltinParamValues().vectors[index].w = flipped ? -1.0f : 1.0f;
}
