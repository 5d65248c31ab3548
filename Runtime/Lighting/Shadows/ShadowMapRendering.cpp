/*
 * Draws a light's shadow map from the header its worker job has filled. RenderShadowMap takes a
 * pooled texture, waits for the job, copies the caller's keywords and properties into the header
 * and hands RenderShadowMapCommand to the device. The command sets target, matrices and bias for
 * each cube face, cascade tile or spot view, and each time calls RenderShadowCasters, which
 * gathers, sorts and batches the casters for that view. The header carries everything between
 * these steps, so its texture and values must be in place before the command runs, and property
 * changes travel back to the caller through it.
 */
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Shadows/ShadowCasterSort.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowSettings.h"
#include "Runtime/Meshes/Renderer/BillboardParameters.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr uint32_t kClearColorDepthStencil = 7;
constexpr float kClearWhite[4] = {1, 1, 1, 1};

// A negative index marks a name without a slot in the vector array; the write is then skipped, as
// it would land before the array's start.
void SetBuiltinVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().vectors[index] = value;
}

/// The clip-space depth of a point in the camera's shadow view, held to 0..1.
float ShadowViewDepth(const Matrix4x4f& worldToClip, const Vector3f& p)
{
    // The matrix is stored by columns, so a row is read in steps of four: elements 3, 7, 11, 15
    // give w and 2, 6, 10, 14 give z.
    const float* e = worldToClip.m_Data;
    const float w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
    const float z = e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14];
    // A w close to zero yields depth 0 instead of a huge quotient. For example, z 3 and w 4 give
    // 0.75, while z -1 and w 2 give -0.5, which the clamp raises to 0.
    const float d = std::fabs(w) > 1e-7f ? z / w : 0.0f;
    // The finite test comes first because clamp passes a NaN through, and a NaN would spoil the
    // sort key built from this depth.
    return std::isfinite(d) ? std::clamp(d, 0.0f, 1.0f) : 0.0f;
}

// An odd number of negative scale axes reverses the triangle winding, so these casters need the
// opposite culling and are kept apart in the sort key.
bool IsMirrored(const RenderNode& node)
{
    return (node.transformType & kTransformOddNegativeScale) != 0;
}

/// Renderer kinds whose geometry faces the camera rather than the light: drawn without the normal bias.
bool DrawsWithoutNormalBias(uint8_t kind)
{
    return kind >= 5 && kind <= 8;
}

/// Sign and sixteenths of a LOD fade, for deciding when a batch must end.
int32_t LodClass(float fade)
{
    // A fade of 0.5 gives 8 and -0.5 gives -992, so opposite fades never share a batch. Fades 0.50
    // and 0.55 both give 8: they can share one, and the second is then drawn with the fade set for
    // the first.
    return (fade < 0.0f ? -1000 : 0) + int32_t(std::floor(std::fabs(fade) * 16.0f));
}

/// Puts the billboard vectors and keyword the light's view replaced back when it ends.
class SavedBillboardParameters
{
public:
    // Must be constructed before SetBillboardParameters runs, since it records the values that
    // call replaces. It holds references, so the device and the keyword set have to outlive it.
    SavedBillboardParameters(GfxDevice& device, ShaderKeywordSet& keywords) : m_Device(device), m_Keywords(keywords)
    {
        static const int indices[3] = {GetBuiltinVectorIndex("quarn_BillboardNormal"),
                                       GetBuiltinVectorIndex("quarn_BillboardTangent"),
                                       GetBuiltinVectorIndex("quarn_BillboardCameraParams")};
        for (int i = 0; i < 3; ++i)
        {
            m_Indices[i] = indices[i];
            if (indices[i] >= 0)
                m_Values[i] = device.GetBuiltinParamValues().vectors[indices[i]];
        }
        // The whole set is saved, not just the billboard keyword, so any other keyword changed in
        // this set during the object's life is undone as well.
        m_SavedKeywords = keywords;
    }
    ~SavedBillboardParameters()
    {
        for (int i = 0; i < 3; ++i)
            SetBuiltinVector(m_Device, m_Indices[i], m_Values[i]);
        m_Keywords = m_SavedKeywords;
    }
    // A copy would write the saved values back a second time, at a moment of its own.
    SavedBillboardParameters(const SavedBillboardParameters&) = delete;
    SavedBillboardParameters& operator=(const SavedBillboardParameters&) = delete;

private:
    GfxDevice& m_Device;
    ShaderKeywordSet& m_Keywords;
    ShaderKeywordSet m_SavedKeywords;
    int m_Indices[3] = {-1, -1, -1};
    Vector4f m_Values[3];
};

/// The view the light's billboards face: the first enabled split's, the spot's or the first face's.
const Matrix4x4f& LightView(const ShadowMapJobHeader& h)
{
    // The result refers into the header, so it is valid as long as the header is. With no split
    // enabled, the first split's view stands in, so there is a matrix to return in every case.
    if (h.lightType == kLightPoint)
        return h.faceViews[0];
    if (h.lightType == kLightSpot)
        return h.spotView;
    for (int32_t s = 0; s < h.splitCount; ++s)
        if (h.splits[s].enabled)
            return h.splits[s].view;
    return h.splits[0].view;
}

void RenderShadowMapCommandThunk(void* header)
{
    // The void pointer must have been made from a ShadowMapJobHeader pointer, as RenderShadowMap
    // does; one made from a base class pointer would not convert back correctly.
    RenderShadowMapCommand(*static_cast<ShadowMapJobHeader*>(header));
}
} // namespace

int32_t GetShadowMapFilterMode(int32_t format, int32_t shadowType)
{
    // A plain depth map gets mode 0 whatever the light asks for. In the shadow-map format, shadow
    // type 2 gives 1, and other types give 1 only while screen-space shadows are on.
    if (format != kShadowMapFormatShadowMap)
        return 0;
    // This system's devices neither always filter comparison samples nor forbid it: filtering follows the
    // screen-space shadows and soft lights.
    return ScreenSpaceShadowsEnabled() || shadowType == 2 ? 1 : 0;
}

// Returns null when there is no pool, no texture or the texture can't be created. On success the
// texture is still held from the pool, and the header points to it too.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& state)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture =
        pool->Acquire(header.width, header.height, 16, header.format,
                      kTempRenderTextureCreateLazily | (header.cube ? kTempRenderTextureCube : 0u), 1, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    // The size, format and cube flag used above are set before the job is scheduled, but the
    // shadow type read next is copied from the light by the job, so the wait has to come first.
    SyncJobFence(header.fence);
    texture->SetFilterMode(GetShadowMapFilterMode(header.format, header.shadowType));
    if (!texture->Create())
    {
        // The texture was already acquired, so it goes back to the pool before the failure is
        // reported.
        pool->Release(texture);
        return nullptr;
    }
    // The command receives nothing but the header, so the texture, keywords and properties have to
    // be stored there before it is handed over.
    header.shadowMap = texture;
    header.keywords = state.keywords;
    header.properties.CopyFrom(state.properties);
    GetGfxDevice().ExecuteAfterJobFence(&RenderShadowMapCommandThunk, &header, header.fence);
    // The command ends by storing its context's properties in the header, and this copy passes
    // them on to the caller. Keywords are not copied back, so the caller's set stays as it was.
    state.properties.CopyFrom(header.properties);
    return texture;
}

void RenderShadowMapCommand(ShadowMapJobHeader& h)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    static const int lightPosition = GetBuiltinVectorIndex("_WorldSpaceLightPos0");
    static const int lightPositionRange = GetBuiltinVectorIndex("_LightPositionRange");
    static const int shadowBias = GetBuiltinVectorIndex("quarn_LightShadowBias");
    // The context is kept with the header for its room and may hold an earlier render's values, so
    // its word, stencil flag, keywords and properties are all set again here.
    ShaderPassContext& context = h.drawContext;
    context.word = 0;
    context.applyPassStencil = false;
    context.keywords = h.keywords;
    context.properties.CopyFrom(h.properties);

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        // The inner block ends this object's life before the wireframe state and properties are
        // handed back, so the billboard vectors and keywords are restored first.
        SavedBillboardParameters billboards(device, context.keywords);
        SetBillboardParameters(context.keywords, device.GetBuiltinParamValues(), false, LightView(h), h.lightPosition);
        // Point lights draw with culling inverted. RenderShadowCasters takes this same test as its
        // base state, so the two must stay in step.
        device.SetInvertCulling(h.lightType == kLightPoint);
        // OpenGL clip depth runs from -1 to 1, twice the length of a 0 to 1 range, so the bias is
        // doubled to keep its effect: 0.05 becomes 0.1.
        const float localBias = caps.usesOpenGLTextureCoords ? 2.0f * h.bias : h.bias;
        RenderTexture* map = h.shadowMap;
        if (h.lightType == kLightPoint)
        {
            // The fourth component is the inverse range, so a range of 10 gives 0.1; a zero range
            // gives 0 instead of a division by zero.
            SetBuiltinVector(device, lightPositionRange,
                             Vector4f{h.lightPosition.x, h.lightPosition.y, h.lightPosition.z,
                                      h.range != 0.0f ? 1.0f / h.range : 0.0f});
            SetBuiltinVector(device, lightPosition,
                             Vector4f{h.lightPosition.x, h.lightPosition.y, h.lightPosition.z, 1});
            SetBuiltinVector(device, shadowBias, Vector4f{localBias, 0, 0, 0});
            for (int face = 0; face < 6; ++face)
            {
                RenderTexture::SetActive(map, 0, face, 0);
                device.Clear(kClearColorDepthStencil, kClearWhite, 1.0f, 0);
                device.SetViewMatrix(h.faceViews[face]);
                device.SetProjectionMatrix(h.faceProjections[face]);
                Matrix4x4f viewProjection;
                MultiplyMatrices4x4(h.faceProjections[face], h.faceViews[face], viewProjection);
                Plane planes[6];
                ExtractCullingPlanes(viewProjection, planes);
                // Each face overwrites the masks with 1 or 0, because RenderShadowCasters is
                // called with split 0 and tests bit 0. The masks therefore hold for the current
                // face alone.
                for (ShadowCasterGroup& group : h.casterGroups)
                    group.splitMask = IntersectAABBPlanes(*group.worldBounds, planes, 4) ? 1 : 0;
                RenderShadowCasters(0, h, context);
            }
        }
        else if (h.lightType == kLightDirectional)
        {
            // The fourth component is 0 for a direction, where point and spot lights store a
            // position with 1.
            SetBuiltinVector(device, lightPosition, Vector4f{h.lightForward.x, h.lightForward.y, h.lightForward.z, 0});
            RenderTexture::SetActive(map, 0, -1, 0);
            device.Clear(kClearColorDepthStencil, kClearWhite, 1.0f, 0);
            // Soft shadows widen the normal bias only if all four conditions hold; a value of 0.4
            // then becomes 1.0.
            const bool softer =
                h.shadowType == 2 && caps.shaderCaps >= 30 && ScreenSpaceShadowsEnabled() && SoftShadowsEnabled();
            const float normalBias = softer ? h.normalBias * 2.5f : h.normalBias;
            for (int32_t row = 0; row < h.grid.rows; ++row)
                for (int32_t column = 0; column < h.grid.columns; ++column)
                {
                    // Tiles are numbered along the rows: in a grid of two columns, row 1 and
                    // column 0 is split 2. A grid can have more tiles than splits, so with three
                    // splits in a 2 by 2 grid the last tile is skipped and keeps its cleared
                    // depth.
                    const int32_t s = row * h.grid.columns + column;
                    if (s >= h.splitCount || !h.splits[s].enabled)
                        continue;
                    const ShadowSplit& split = h.splits[s];
                    device.SetViewMatrix(split.view);
                    device.SetProjectionMatrix(split.projection);
                    // Read back after the projection is set, so the bias is scaled by the depth
                    // factor of the matrix the device holds. With a bias of 0.05 and a factor of
                    // -0.02, the value stored below is 0.001.
                    const float m = device.GetProjectionMatrix().Get(2, 2);
                    // The normal bias grows with the larger texel side, so coarser cascades get a
                    // larger offset: texels of 0.02 by 0.03 and a normal bias of 0.4 give 0.012.
                    SetBuiltinVector(
                        device, shadowBias,
                        Vector4f{-h.bias * m, 1.0f, normalBias * std::max(split.texelWidth, split.texelHeight), 0.0f});
                    RectInt tile{column * h.grid.tileWidth, row * h.grid.tileHeight, h.grid.tileWidth,
                                 h.grid.tileHeight};
                    // A single map keeps a border of cleared texels, so that clamped lookups outside it are lit.
                    if (h.splitCount == 1)
                        tile = RectInt{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2};
                    device.SetViewport(tile);
                    h.currentSplit = s;
                    RenderShadowCasters(s, h, context);
                }
        }
        else if (h.lightType == kLightSpot)
        {
            SetBuiltinVector(device, lightPosition,
                             Vector4f{h.lightPosition.x, h.lightPosition.y, h.lightPosition.z, 1});
            RenderTexture::SetActive(map, 0, -1, 0);
            device.Clear(kClearColorDepthStencil, kClearWhite, 1.0f, 0);
            device.SetViewMatrix(h.spotView);
            device.SetProjectionMatrix(h.spotProjection);
            // The normal-bias component is zero here, as it is for point lights, so clearing it
            // for camera-facing casters matters for directional maps alone.
            SetBuiltinVector(device, shadowBias, Vector4f{localBias, 0, 0, 0});
            RenderShadowCasters(0, h, context);
        }
        device.SetInvertCulling(false);
    }
    device.SetWireframe(wireframe);
    // RenderShadowCasters reads these nodes for every face and split, so they are given up only
    // after the last one. The header can't be drawn again without new casters.
    h.casters.Release();
    h.properties.CopyFrom(context.properties);
}

// The caller must have set the target, matrices and bias vector. Returns the number of caster
// passes selected for the split, including those that turn out to have nothing to draw.
int32_t RenderShadowCasters(int32_t split, ShadowMapJobHeader& h, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices savedMatrices(device);
    const RenderNodeQueue& casters = h.casters;
    // The clamp keeps the shift within what a signed 32-bit value can hold; split 2 gives mask 4.
    const int32_t bit = 1 << std::clamp(split, 0, 30);
    dynamic_array<ShadowCasterSortItem>& items = h.sortItems;
    items.clear();
    // Each pass is added at most once, so this room is enough and the loop below never has to grow
    // the array.
    items.reserve(h.casterPasses.size());
    for (size_t g = 0; g < h.casterGroups.size(); ++g)
    {
        const ShadowCasterGroup& group = h.casterGroups[g];
        if ((group.splitMask & bit) == 0)
            continue;
        const RenderNode& node = casters.nodes[size_t(group.casterIndex)];
        // The depth is taken at the centre of the bounds in the camera's shadow view, not the
        // light's, and all passes of one caster share it.
        const float depth = ShadowViewDepth(h.cullData.shadowWorldToClip, group.worldBounds->m_Center);
        for (int32_t p = group.firstPass; p < group.endPass; ++p)
        {
            const Shader* shader = h.casterPasses[size_t(p)].shader;
            const uint32_t sortValue = shader != nullptr ? uint32_t(shader->GetInstanceID()) : 0u;
            // Items carry indices into the group and pass lists, so sorting leaves those lists in
            // place. The static batch index is cut to 16 bits in the key, so 1 and 65537 look
            // alike there.
            items.push_back(ShadowCasterSortItem{
                MakeShadowCasterSortKey(IsMirrored(node), sortValue, uint16_t(node.staticBatchIndex), depth),
                int32_t(g), int64_t(p)});
        }
    }
    const int32_t count = int32_t(items.size());
    SortShadowCasterItems(items.data(), count);
    if (count == 0)
        return 0;

    static const int shadowBias = GetBuiltinVectorIndex("quarn_LightShadowBias");
    SetLODFadeOnDevice(device, &context, 0.0f);
    InstanceBatcher batcher(h.batcherStorage);
    const VertexChannelMap* channels = nullptr;
    bool mirrored = false;
    bool first = true;
    uint64_t lastUpper = 0;
    uint32_t lastBatch = 0;
    int32_t lastLod = 0;
    bool lastUnbiased = false;
    for (const ShadowCasterSortItem& item : items)
    {
        const ShadowCasterGroup& group = h.casterGroups[size_t(item.casterGroup)];
        const ShadowCasterPass& pass = h.casterPasses[size_t(item.casterPass)];
        const RenderNode& node = casters.nodes[size_t(group.casterIndex)];
        // Only the upper half of the key can end a batch; casters that differ just in the lower
        // half may still be drawn together.
        const uint64_t upper = item.key >> 32;
        const int32_t lod = LodClass(group.lodFade);
        // A caster drawn without the normal bias needs the pass applied again: the bias goes up with the pass.
        const bool unbiased = DrawsWithoutNormalBias(node.rendererKind);
        // The first item must always set up its state, as its values could happen to equal the
        // initial zeros. The static batch index is compared in full because the key holds just its
        // low 16 bits.
        if (first || upper != lastUpper || node.staticBatchIndex != lastBatch || lod != lastLod ||
            unbiased != lastUnbiased)
        {
            // Renderers already queued belong to the old pass, fade and culling, so they are drawn
            // before any of these change.
            batcher.Flush();
            first = false;
            lastUpper = upper;
            lastBatch = node.staticBatchIndex;
            lastLod = lod;
            lastUnbiased = unbiased;
            SetLODFadeOnDevice(device, &context, group.lodFade);
            if (IsMirrored(node) != mirrored)
            {
                mirrored = IsMirrored(node);
                // Mirroring flips the light's base state: a mirrored caster gets inverted culling
                // under a spot light and normal culling under a point light.
                device.SetInvertCulling(mirrored != (h.lightType == kLightPoint));
            }
            uint32_t passIndex = 0;
            Lumenkit::Pass* casterPass =
                pass.shader != nullptr ? pass.shader->GetShadowCasterPass(pass.subShader, passIndex) : nullptr;
            const bool noNormalBias = unbiased && shadowBias >= 0;
            const float normalBias = shadowBias >= 0 ? device.GetBuiltinParamValues().vectors[shadowBias].z : 0.0f;
            // The normal bias is zeroed just while the pass is applied and put back afterwards, so
            // the next caster that needs it finds the split's value.
            if (noNormalBias)
                device.GetBuiltinParamValues().vectors[shadowBias].z = 0.0f;
            channels = casterPass != nullptr && pass.material != nullptr
                           ? pass.material->ApplyPass(casterPass, context, pass.shader, int(passIndex))
                           : nullptr;
            if (noNormalBias)
                device.GetBuiltinParamValues().vectors[shadowBias].z = normalBias;
        }
        // Without a usable pass or material the channels are null, and every item is skipped until
        // the next state change applies a pass.
        if (channels == nullptr || node.renderer == nullptr)
            continue;
        VisibleRenderer visible;
        visible.worldMatrix = node.worldMatrix;
        visible.worldBounds = node.worldBounds;
        visible.transformType = node.transformType;
        visible.renderer = node.renderer;
        batcher.AddRenderer(*node.renderer, visible, pass.subMesh, *channels, true);
    }
    // The last batch has no following state change to flush it, and it must be drawn before the
    // culling is reset.
    batcher.Flush();
    device.SetInvertCulling(h.lightType == kLightPoint);
    // This counts passes, not objects: a caster with two passes adds 2, and it is counted again in
    // each split or face it reaches.
    device.GetFrameStats().Counters().shadowCasters += count;
    return count;
}
