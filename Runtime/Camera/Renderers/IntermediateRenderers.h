// IntermediateRenderers: the renderers that live for one frame only (no game object), listed by the camera
// that draws them, with each one's layer and its world bounds at the time it was added.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"

class BaseRenderer;

class IntermediateRenderers
{
public:
    struct Node
    {
        BaseRenderer* renderer;
        uint32_t layer;
    };

    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    /// Takes ownership of `renderer` and lists it with its layer and current world bounds.
    void Add(BaseRenderer* renderer);
    /// Destroys the renderers from index `first` on and shortens the lists to `first` (their memory stays).
    void Clear(size_t first);

    const std::vector<Node>& GetNodes() const { return m_Nodes; }
    const std::vector<AABB>& GetBounds() const { return m_Bounds; }
    size_t GetCount() const { return m_Nodes.size(); }

private:
    std::vector<Node> m_Nodes;
    std::vector<AABB> m_Bounds;
};
