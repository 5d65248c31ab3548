// The canvas instruction list: a canvas's draw list in hierarchy order, kept between frames. One instruction
// per attached slot of a canvas renderer and one marker per nested canvas; renderers copy their changes into
// their instructions, and the list is walked again only when the hierarchy or the renderers change.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/BoundsMinMax.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

namespace Quarn::UI
{
class Canvas;
class CanvasInstructionList;

inline Matrix4x4f IdentityMatrix()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

/// A canvas renderer's link into an instruction list (two per renderer: main and pop).
struct InstructionSlot
{
    CanvasInstructionList* list = nullptr;
    int32_t instructionIndex = -1;
    int32_t slotIndex = -1;
    /// The renderer's absolute depth, numbered by the rebuild.
    int32_t renderOrder = -1;

    bool IsLinked() const { return list != nullptr; }
};

/// One draw entry: a renderer's slot, or the marker of a nested canvas.
struct CanvasInstruction
{
    static constexpr int32_t kMaxSubMeshes = 8;

    InstanceID materials[kMaxSubMeshes]{};
    SubMesh subMeshes[kMaxSubMeshes]{};
    /// Drawable sub-meshes: min(material count, sub-mesh count, 8); 0 for a marker.
    int32_t count = 0;
    int32_t texture = 0;
    /// Counted reference on the geometry; released with the instruction.
    SharedMeshData* meshData = nullptr;
    int32_t index = 0;
    /// Renderer space to root-canvas space.
    Matrix4x4f matrix = IdentityMatrix();
    BoundsMinMax localBounds;
    BoundsMinMax canvasBounds;
    /// (xmin, ymin, -xmax, -ymax) and (xmax, ymax, -xmin, -ymin) of the canvas bounds.
    Vector4f gridRects[2]{};
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    float inheritedAlpha = 1.0f;
    Rectf clipRect{};
    bool alphaTexture = false;
    bool clipEnabled = false;
    bool nestedMarker = false;
    bool flat = true;
    bool cull = false;
    /// The nested canvas a marker stands for.
    Canvas* nestedCanvas = nullptr;

    /// Canvas bounds, grid rectangles and flat flag from the local bounds and the matrix.
    void UpdateCanvasBounds();
    /// Takes a reference on `data` (may be null), releasing the one held.
    void SetMeshData(SharedMeshData* data);
};

class CanvasInstructionList
{
public:
    /// Flag bits: the batches must be rebuilt; the list must be walked again.
    static constexpr uint16_t kRebatch = 0x2;
    static constexpr uint16_t kRebuild = 0x4;

    CanvasInstructionList();
    ~CanvasInstructionList();
    CanvasInstructionList(const CanvasInstructionList&) = delete;
    CanvasInstructionList& operator=(const CanvasInstructionList&) = delete;

    /// Unlinks every slot still linked here, releases every mesh reference and zeroes the counts and totals.
    void Clear();
    /// Appends an instruction for `slot` and links it.
    CanvasInstruction& Attach(InstructionSlot& slot);
    /// Releases the slot's instruction mesh, leaves a null slot-list entry and unlinks the slot.
    void Detach(InstructionSlot& slot);
    /// Appends a marker for a nested canvas.
    CanvasInstruction& AppendMarker();

    const Matrix4x4f& GetWorldToRoot() const { return m_WorldToRoot; }
    void SetWorldToRoot(const Matrix4x4f& matrix) { m_WorldToRoot = matrix; }
    const dynamic_array<InstructionSlot*>& GetSlots() const { return m_Slots; }
    dynamic_array<CanvasInstruction>& GetInstructions() { return m_Instructions; }
    const dynamic_array<CanvasInstruction>& GetInstructions() const { return m_Instructions; }
    bool IsEmpty() const { return m_Instructions.empty(); }

    int32_t GetVertexTotal() const { return m_VertexTotal; }
    int32_t GetIndexTotal() const { return m_IndexTotal; }
    void AddToTotals(int32_t vertices, int32_t indices)
    {
        m_VertexTotal += vertices;
        m_IndexTotal += indices;
    }

    uint16_t GetFlags() const { return m_Flags; }
    bool NeedsRebuild() const { return (m_Flags & kRebuild) != 0; }
    bool NeedsRebatch() const { return (m_Flags & kRebatch) != 0; }
    void MarkRebuild() { m_Flags = uint16_t(m_Flags | kRebuild | kRebatch); }
    void MarkRebatch() { m_Flags = uint16_t(m_Flags | kRebatch); }
    void ClearRebuild() { m_Flags = uint16_t(m_Flags & ~kRebuild); }
    void ClearRebatch() { m_Flags = uint16_t(m_Flags & ~kRebatch); }

private:
    Matrix4x4f m_WorldToRoot = IdentityMatrix();
    dynamic_array<InstructionSlot*> m_Slots;
    dynamic_array<CanvasInstruction> m_Instructions;
    int32_t m_VertexTotal = 0;
    int32_t m_IndexTotal = 0;
    uint16_t m_Flags = kRebuild | kRebatch;
};
} // namespace Quarn::UI
