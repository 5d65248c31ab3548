// SpriteRenderer: the renderer that draws one sprite's mesh tinted by a colour and mirrored by the flips, one
// sprite at a time or a run of sprites batched into one dynamic-buffer chunk per draw, which geometry jobs on
// the job workers write.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"

class VertexChannelMap;
class SharedSpriteRenderData;

class SpriteRenderer : public Renderer
{
    QUARN_DECLARE_CLASS(SpriteRenderer, Renderer)

public:
    /// A sprite renderer of a collected run, with the world matrix it draws under.
    struct RunNode
    {
        Matrix4x4f worldMatrix;
        SpriteRenderer* renderer = nullptr;
    };

    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    static void RegisterClassCallbacks();
    /// Interns the texture property names and fetches the default material after every completed scene load.
    static void InitializeClass();
    static void CleanupClass();
    /// Fetches the built-in "Sprites-Default.mat" as the material new sprite renderers get (none when the
    /// fetch fails, which the resource manager logs).
    static void LoadDefaultMaterial();
    /// The default sprite material's instance ID; none before a fetch succeeded.
    static InstanceID GetDefaultMaterialID();

    void AwakeAfterLoad(int32_t mode) override;
    /// A new sprite renderer: one material slot holding the default sprite material.
    void ResetFromContext() override;
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void SetSprite(const PPtr<Sprite>& sprite);
    const PPtr<Sprite>& GetSprite() const { return m_Sprite; }
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    /// The sprite's bounds for the flips; zero without a sprite.
    AABB GetLocalAABB() const;
    /// The box around the local bounds moved by `worldMatrix`.
    AABB GetWorldAABB(const Matrix4x4f& worldMatrix) const;
    /// The sprite's geometry with one added reference (release with kMemSprites), or null without a sprite,
    /// vertices or indices.
    SharedSpriteRenderData* AcquireRenderData() const;
    /// The tint as written into vertices, taken to linear space when `linear`.
    ColorRGBA32 GetPackedColor(bool linear) const;
    /// Writes the sprite's texture ("_MainTex", its texel size) and alpha texture into the property block.
    void UpdatePropertySheet();

    /// The single-sprite draw of material slot `subMeshIndex` with the current world matrix; slots past the
    /// first are reported and draw nothing. False when nothing was drawn.
    bool DrawSingle(int subMeshIndex, const VertexChannelMap& pass);
    /// The render loop's draw of one slot: the single-sprite draw.
    void Render(int subMeshIndex, const VertexChannelMap& pass) override { DrawSingle(subMeshIndex, pass); }
    bool IsBatchable() const override { return true; }
    /// The render loop's draw of collected sprites: one run through the batched path (each alone without
    /// dynamic batching; slots past the first alone, where they are reported).
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& pass,
                     bool dynamicBatching) override;
    /// The local bounds the renderer scene culls with: the sprite's for the flips.
    void UpdateLocalAABB() override { m_LocalAABB = GetLocalAABB(); }
    /// The renderer's world matrix and bounds; the transform type always reads non-uniform scale (2),
    /// whatever the transform's real scale, so that sprites of any scale batch together.
    void UpdateTransformInfo() override;
    /// Draws a run in batches, one draw per batch, in world space; the number of draws.
    static int DrawRun(const std::vector<RunNode>& nodes, const VertexChannelMap& pass);

    /// Whether vertex colours are written in linear space: the player's active colour space is linear.
    static bool IsLinearColorSpace();

private:
    /// Draws `count` sprites' geometry into one chunk under their matrices (flips applied), one draw; job
    /// records of 64 sprites are written by geometry jobs (here without a job system).
    static bool DrawBatch(const std::vector<RunNode>& nodes, uint32_t first, uint32_t count, uint32_t vertexCount,
                          uint32_t indexCount, const VertexChannelMap& pass, bool linear);
    static void OnSceneLoadCompleted() { LoadDefaultMaterial(); }

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color{1, 1, 1, 1};
    bool m_FlipX = false;
    bool m_FlipY = false;
};

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}
