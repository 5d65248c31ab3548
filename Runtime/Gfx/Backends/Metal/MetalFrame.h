// The Metal frame's command buffer, which presents and the frame's commit go through, and the final copy from
// an off-screen target into the shown texture.
#pragma once

struct RenderSurfaceBase;
class MetalCommandBuffer;
class MetalCommandQueue;

/// The current frame's command buffer, null between frames.
MetalCommandBuffer* MetalCurrentCommandBuffer();
/// Starts a frame's command buffer from the queue (a current one is committed first); false, logged, without
/// a queue.
bool MetalBeginCommandBuffer(MetalCommandQueue* queue);
/// Commits the current command buffer (its presents happen then); nothing between frames.
void MetalCommitCurrentCommandBuffer();

/// Copies `source` (its resolve texture when it has one) over the texture of `systemColor`, scaled to its size
/// with nearest sampling. False, logged, when a record or texture is missing, a texture is multisampled or the
/// pixel sizes differ.
bool MetalBlitToSystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                             RenderSurfaceBase* systemDepth);
