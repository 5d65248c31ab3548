// The scene render loop of one camera: turns the culling result into the opaque and transparent render object
// lists (one record per visible renderer and material slot), runs the forward loop over each (the opaque one
// clearing first), runs the camera's image filters after the opaque objects and after everything, and keeps
// the built-in texture slots that the loops fill.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class RenderTexture;
namespace Lumenkit
{
class Pass;
}
struct CullResults;
struct ForwardShadowRun;
struct VisibleRenderer;

namespace Quarn
{
class Material;
}
class Shader;

/// Render queues: up to 2500 opaque, above transparent.
inline constexpr int32_t kOpaqueQueueLimit = 2500;
inline constexpr int32_t kQueueRangeEnd = 5000;

/// One visible renderer's material slot.
struct RenderObjectData
{
    Quarn::Material* material = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    /// Bits 0-14 the sub-shader (0x7FFF: not chosen yet); bit 15 the node's negative-scale flag.
    uint16_t subShaderIndex = 0x7FFF;
    uint16_t materialIndex = 0;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int32_t staticBatchIndex = 0;
    float sortDistance = 0.0f;
    float viewDepth = 0.0f;
    const VisibleRenderer* node = nullptr;
    Shader* shader = nullptr;
    uint16_t secondarySortIndex = 0;
    uint32_t sortingKey = 0x80008000u;
    /// The offset of the object's light block in the loop's buffer for the run; kNoLightBlock without one.
    uint32_t lightBlock = 0xFFFFFFFFu;
};

inline constexpr uint32_t kNoLightBlock = 0xFFFFFFFFu;

/// One pass to draw.
struct ForwardPassEntry
{
    Lumenkit::Pass* pass = nullptr;
    int32_t objectIndex = 0;
    /// Bits 0-7 pass index, 8-15 pass type, 16-23 the additional light an additive pass draws; bit 24 first
    /// pass of the object; bit 25 the object queued two.
    uint32_t data = 0;
};

/// The arrays the instance batcher queues into, kept by their owner between uses.
struct InstanceBatcherStorage
{
    explicit InstanceBatcherStorage(MemoryLabel label = kMemDynamicArray) : records(label), nodes(label) {}
    dynamic_array<BatchRecord> records;
    /// The node indices of a run handed to a batch draw.
    dynamic_array<uint32_t> nodes;
    /// The render nodes the batcher's mesh renderers add, released (their room kept) with each batcher.
    RenderNodeQueue renderNodes;
};

struct RenderLoop
{
    explicit RenderLoop(Camera& owner) : camera(owner) {}

    Camera& camera;
    CullResults* cullResults = nullptr;
    Matrix4x4f worldToCamera;
    Rectf renderRect; ///< the camera's target rect: what a grab pass copies while it renders
    Vector3f cameraPosition;
    bool sortByViewDepth = false;
    bool hasReplacementShader = false;
    int32_t queueRangeStart = 0;
    int32_t queueRangeEnd = kQueueRangeEnd;
    dynamic_array<RenderObjectData> opaqueObjects{kMemDynamicArray};
    dynamic_array<RenderObjectData> transparentObjects{kMemDynamicArray};
    /// The forward runs' pass entries and batcher arrays, kept between frames so that steady-state rendering
    /// does not allocate.
    dynamic_array<ForwardPassEntry> forwardEntries{kMemDynamicArray};
    /// The objects' light blocks of the current forward run.
    dynamic_array<uint8_t> lightBlocks{kMemDynamicArray};
    InstanceBatcherStorage batcherStorage;
    ImageFilters imageFilters;
    /// The shadowed lights of the forward run in progress (the lighting library's), or null.
    ForwardShadowRun* forwardShadows = nullptr;
    static constexpr int kBuiltinTextureCount = 15;
    RenderTexture* builtinTextures[kBuiltinTextureCount] = {};
};

RenderLoop* CreateRenderLoop(Camera& camera);
void DestroyRenderLoop(RenderLoop* loop);

/// The sub-shader of `replacement` that draws `material`: its first without a tag (-1), else the one whose
/// value of the tag is the material's (its own, else its shader's); false when none matches.
bool ReplacementSubShader(const Shader& replacement, int32_t tag, const Quarn::Material& material, int& subShader);
/// The sub-shader of `replacement` that draws `shader` under `tag`: without a replacement shader or tag, 0 when
/// there is a replacement and else the shader's active one; otherwise the replacement's first sub-shader with
/// `tagValue` (a negative value is first taken from the shader's own tags), -1 when none has it.
int FindReplacementSubShader(const Shader& shader, const Shader* replacement, int32_t tag, int32_t tagValue);
/// Fills both lists from the visible renderers (shadows-only renderers are left out); with the results'
/// replacement shader every slot draws with its matching sub-shader (slots without one are left out).
void BuildRenderObjectLists(RenderLoop& loop, CullResults& results);
/// The per-render entry: the lists, then the opaque forward run (clearing first) and the transparent run.
void RenderScene(RenderLoop& loop, int renderPath, CullResults& results);

/// The image-effect step: the opaque stage's filters (between the opaque and the transparent objects, after
/// which the camera draws into their result) or the final ones into `target` (null: the back buffer).
void RenderImageEffects(RenderLoop& loop, RenderTexture* target, bool opaqueStage);

void SetBuiltinTexture(RenderLoop& loop, int index, RenderTexture* texture);
/// Index 1 is the texture active on the device (null for the back buffer).
RenderTexture* GetBuiltinTexture(const RenderLoop& loop, int index);
void ReleaseBuiltinTextures(RenderLoop& loop);
