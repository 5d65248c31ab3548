// The callbacks a mesh renderer installs in its render nodes: one node drawn alone, a run of nodes drawn
// through the batcher, and the release of the shared data a node holds.
#pragma once

#include <cstdint>

#include "Runtime/Meshes/Batching/RenderNodeQueue.h"

/// Draws node `node` of `queue` alone, when it has a mesh: its sub-mesh (clamped to the last) under its world
/// matrix and transform type, with its own property block when it has one.
void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t node, const VertexChannelMap& channels);
/// Releases every shared data reference of `node` (vertex-data label) and clears its slots.
void ReleaseMeshRenderNodeData(MeshRenderNode& node);
/// The three callbacks of mesh render nodes: `DrawMeshRenderNode`, `BatchRenderNodes` for runs and
/// `ReleaseMeshRenderNodeData`.
const RenderNodeCallbacks& GetMeshRenderNodeCallbacks();
