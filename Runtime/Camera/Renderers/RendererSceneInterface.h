// The renderer scene as the renderers see it: the node record each renderer in the scene owns, and the
// operations a renderer uses to enter, leave and refresh its node. The lighting library installs the scene
// from above; until it does, no renderer enters a scene.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"

class BaseRenderer;

/// One renderer's node: what culling reads without touching the renderer.
struct RendererNode
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t staticIndex = -1;
    uint16_t lodDataIndex = 0;
    uint16_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t needsCullCallback = 0;
    uint8_t boundsDirty = 0;
    uint8_t disabled = 0;
};

class IRendererScene
{
public:
    virtual ~IRendererScene() = default;
    /// The new node's handle; -1 while the structure is locked.
    virtual int32_t InsertRenderer(BaseRenderer* renderer) = 0;
    /// The node's renderer; null (logged) for an invalid handle.
    virtual BaseRenderer* EraseRenderer(int32_t handle) = 0;
    /// Queues the node for a bounds refresh unless it is queued already.
    virtual void MarkBoundsDirty(int32_t handle) = 0;
    /// The node and its bounds entry; null for an invalid handle.
    virtual RendererNode* GetNode(int32_t handle) = 0;
    virtual AABB* GetNodeBounds(int32_t handle) = 0;
    /// Node handles run from 0 below this count.
    virtual int32_t GetNodeCount() const { return 0; }
};

/// Installs the scene (null removes it).
void SetIRendererScene(IRendererScene* scene);
/// The scene; null before one is installed.
IRendererScene* GetIRendererScene();
