// Drawing a whole mesh from a copy in the device's dynamic VBO instead of from its own buffers.
#pragma once

class Mesh;
class VertexChannelMap;

/// Copies every vertex and 16-bit index of `mesh` into one chunk of the current device's dynamic VBO and
/// draws the chunk as `topology` with the declaration of the channels `channels` reads. A mesh built through
/// its channel setters, which keeps no device-order copy of its vertices, draws each sub-mesh from its own
/// upload instead. Nothing is drawn without indices, vertices, a dynamic VBO or a chunk of that size.
void DrawMeshThroughDynamicVBO(Mesh& mesh, const VertexChannelMap& channels, int topology);
