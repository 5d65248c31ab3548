// IntermediateRenderers: a list of renderers that live for one frame only (no game object), of one camera or
// the global one, with each one's node (renderer and layer) and its world bounds at the time it was added,
// laid out as culling reads the scene's lists. The list owns its renderers.
#pragma once

#include <cstddef>

#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"

class BaseRenderer;

class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    /// Takes ownership of `renderer` and lists it with its layer and current world bounds.
    void Add(BaseRenderer* renderer);
    /// Destroys the renderers from index `first` on and shortens the lists to `first` (their memory stays).
    void Clear(size_t first);

    const dynamic_array<RendererNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<AABB>& GetBounds() const { return m_Bounds; }
    size_t GetCount() const { return m_Nodes.size(); }

private:
    dynamic_array<RendererNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};
