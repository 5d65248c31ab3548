// CanvasRenderer: the component through which the UI toolkit hands a canvas its geometry: a mesh, up to eight
// materials (and as many pop materials for masks), one texture, a colour, a clip rect and a cull flag. It
// draws nothing itself; it records what changed in dirty bits until the canvas update applies them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/BoundsMinMax.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/UI/Canvas/CanvasInstructionList.h"

class Mesh;
class Texture;

namespace Quarn
{
class Material;

namespace UI
{
class Canvas;

/// Dirty bits of a canvas renderer, applied by the canvas update.
enum CanvasRendererDirty : uint16_t
{
    kDirtyCanvasBounds = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipRect = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyInheritedAlpha = 0x080,
    kDirtyInstructionIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyEvenInactive = 0x400,
    kDirtyRebatch = 0x800,
};

class CanvasRenderer : public Component
{
    QUARN_DECLARE_CLASS(CanvasRenderer, Component)

public:
    /// The most sub-meshes (and materials) an instruction draws.
    static constexpr int32_t kMaxSubMeshes = 8;

    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;

    /// Stores the colour and asks for a new batch build, even when the colour is unchanged.
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetRectClipping() const { return m_RectClipping; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetHasPopInstruction(bool value);

    int32_t GetMaterialCount() const { return int32_t(m_Materials.size()); }
    /// A negative count is refused with a logged error.
    void SetMaterialCount(int32_t count);
    /// An index outside the list logs "Failed setting material. Index is out of bounds." and changes nothing.
    void SetMaterial(Material* material, int32_t index);
    InstanceID GetMaterialID(int32_t index) const { return m_Materials[size_t(index)]; }
    int32_t GetPopMaterialCount() const { return int32_t(m_PopMaterials.size()); }
    void SetPopMaterialCount(int32_t count);
    void SetPopMaterial(Material* material, int32_t index);
    InstanceID GetPopMaterialID(int32_t index) const { return m_PopMaterials[size_t(index)]; }
    void SetTexture(Texture* texture);
    int32_t GetTextureID() const { return m_Texture; }
    bool IsAlphaTexture() const { return m_AlphaTexture; }
    /// Takes a reference on the mesh's data and copies its sub-meshes; null clears the geometry.
    void SetMesh(Mesh* mesh);
    const SharedMeshData* GetMeshData() const { return m_MeshData; }
    const dynamic_array<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    const BoundsMinMax& GetLocalBounds() const { return m_LocalBounds; }
    /// No mesh, white, no materials, no texture; applied even while the game object is inactive.
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);

    uint16_t GetDirtyBits() const { return m_Dirty; }
    /// Where the canvas registry lists the renderer as changed: its bookkeeping, which it checks against the
    /// list itself before trusting it.
    struct DirtyListing
    {
        const Canvas* canvas = nullptr;
        uint32_t index = 0;
    };
    DirtyListing& GetDirtyListing() { return m_DirtyListing; }
    const DirtyListing& GetDirtyListing() const { return m_DirtyListing; }
    /// What the canvas update does once it has copied the changes into the instructions.
    void ClearDirtyBits() { m_Dirty = 0; }
    /// True while a change of place (transform, bounds) waits for the canvas update.
    bool GetHasMoved() const { return (m_Dirty & (kDirtyEvenInactive | kDirtyLocalBounds | kDirtyMatrix | kDirtyCanvasBounds)) != 0; }
    /// The main slot's render order once the canvas has numbered it; -1 before.
    int32_t GetAbsoluteDepth() const { return m_MainSlot.IsLinked() ? m_MainSlot.renderOrder : -1; }
    const InstructionSlot& GetMainSlot() const { return m_MainSlot; }
    const InstructionSlot& GetPopSlot() const { return m_PopSlot; }

    /// Called by the canvas's rebuild: appends an instruction for the main or the pop slot and marks every
    /// change but the inactive one.
    void AttachToCanvas(Canvas& canvas, bool pop);
    /// Copies the pending changes into the linked instructions and clears the bits. Nothing happens while
    /// the main slot is unlinked; on an inactive game object only a change marked to apply anyway is taken.
    void ApplyChanges();
    Canvas* GetCanvas() const { return m_Canvas; }
    void SetCanvas(Canvas* canvas) { LinkCanvas(canvas); }

    /// The drawn vertices and indices of the first eight sub-meshes: 0 when culled, doubled with a pop
    /// instruction. The canvas's totals move by the difference to the previous contribution.
    void UpdateContributions();
    int32_t GetVertexContribution() const { return m_VertexContribution; }
    int32_t GetIndexContribution() const { return m_IndexContribution; }

    /// The alpha of the enabled canvas groups between this renderer and its canvas's game object.
    float ComputeInheritedAlpha() const;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();

    /// Set by the canvas when it moved: the next transform change passed down from a parent moved the
    /// renderer only together with its canvas.
    void MarkMovedWithCanvas() { m_MovedWithCanvas = true; }
    /// The transform-change handling: matrix and bounds marks, a new canvas on a parent change, a rebuild
    /// on a sibling-order change, and a re-layout notice for pixel-perfect screen canvases.
    void OnTransformChanged(uint32_t mask);

private:
    /// Finds the nearest canvas again after a parent change; true when the change still needs marking.
    bool FindCanvasAgain();
    /// Marks `canvas` and its ancestors for rebuild, stopping after the first that has instructions.
    static void MarkCanvasChainForRebuild(Canvas* canvas);

    /// Adds the bits and lists the renderer with its canvas for the next update.
    void MarkDirty(uint16_t bits);
    /// Points the renderer at `canvas`, taking it off the old canvas's pending list.
    void LinkCanvas(Canvas* canvas);
    bool SetMaterialIn(dynamic_array<InstanceID>& list, Material* material, int32_t index);
    bool SetCountOf(dynamic_array<InstanceID>& list, int32_t count);
    void ReleaseMesh();
    void DetachSlot(InstructionSlot& slot);
    /// Writes the bits' changes into one linked instruction; `materials` is that slot's material list.
    void ApplyTo(CanvasInstruction& instruction, CanvasInstructionList& list, const InstructionSlot& slot,
                 const dynamic_array<InstanceID>& materials, uint16_t bits, float inheritedAlpha);

    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    SharedMeshData* m_MeshData = nullptr;
    BoundsMinMax m_LocalBounds;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<InstanceID> m_Materials;
    dynamic_array<InstanceID> m_PopMaterials;
    int32_t m_Texture = 0;
    bool m_AlphaTexture = false;
    uint16_t m_Dirty = 0;
    DirtyListing m_DirtyListing;
    bool m_Cull = false;
    bool m_RectClipping = false;
    Rectf m_ClipRect{};
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    int32_t m_VertexContribution = 0;
    int32_t m_IndexContribution = 0;
    bool m_MovedWithCanvas = false;
    InstructionSlot m_MainSlot;
    InstructionSlot m_PopSlot;
};
} // namespace UI
} // namespace Quarn
