// InstanceBatcher: collects consecutive draws of one pass and one renderer kind that may be drawn together and
// draws them when the state changes (a single one with its own matrix, several through the renderer kind's
// batch draw), or draws at once what cannot be batched. Mesh renderers are drawn from render nodes they add
// to the batcher's queue (its storage's), through the nodes' callbacks, which read the node data alone; the
// nodes' references are dropped with the batcher, the queue's room kept with the storage. Its property sheet holds the per-batch values the loop sets before they go to
// the device. Lives on the stack of one loop pass, queuing into arrays of its own or into ones its caller keeps
// between passes; main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

class GfxDevice;
class VertexChannelMap;
struct ShaderPassContext;
struct VisibleRenderer;

class InstanceBatcher : public ShaderPropertySheet
{
public:
    explicit InstanceBatcher(bool dynamicBatching = true);
    /// Queues into `storage` (emptied here), which outlives the batcher.
    explicit InstanceBatcher(InstanceBatcherStorage& storage, bool dynamicBatching = true);
    ~InstanceBatcher() override;

    /// Sends the pending properties to the device and clears them.
    void ApplyProperties();
    /// Queues (or, when it cannot batch, draws) the renderer's sub-mesh with the pass's channels.
    void AddRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                     const VertexChannelMap& pass, bool passBatchable);
    /// Draws at once, without queuing.
    void DrawRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                      const VertexChannelMap& pass);
    /// Draws what is queued.
    void Flush();

    size_t GetQueuedCount() const { return m_Records.size(); }
    /// The render nodes added so far (mesh renderers' draws).
    const RenderNodeQueue& GetNodes() const { return m_Nodes; }
    /// Flushes that drew something; for the loops' statistics and tests.
    int GetFlushCount() const { return m_Flushes; }

private:
    /// A node of `renderer` with the visible record's matrix and the sub-mesh, when its kind draws through node
    /// callbacks; -1 when it draws itself, -2 when it has nothing to draw.
    int AddNode(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh);

    GfxDevice& m_Device;
    /// Used when no storage is given.
    InstanceBatcherStorage m_OwnStorage{kMemTempAlloc};
    InstanceBatcherStorage& m_Storage;
    /// The storage's render nodes.
    RenderNodeQueue& m_Nodes;
    dynamic_array<BatchRecord>& m_Records;
    const VertexChannelMap* m_CurrentPass = nullptr;
    int32_t m_CurrentType = -1;
    bool m_DynamicBatching = true;
    int m_Flushes = 0;
};

/// Sends |fade| as the LOD fade value and switches the context's LOD-fade keywords by its sign:
/// "LOD_FADE_PERCENTAGE" for a positive fade, "LOD_FADE_CROSSFADE" for a negative one, neither for 0.
void SetLODFadeOnDevice(GfxDevice& device, ShaderPassContext* context, float fade);
/// The w of "quarn_WorldTransformParams": -1 when mirrored, else +1.
void SetWorldTransformSign(GfxDevice& device, bool flipped);
