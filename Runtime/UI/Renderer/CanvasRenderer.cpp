/*
 * Keeps the mesh, materials, colour, clip rect and cull flag set on a renderer as member values
 * with dirty bits, and later copies only the marked parts into canvas instructions. MarkDirty
 * records a change and lists the renderer with the registry under its canvas; ApplyChanges then
 * visits the main and pop slots, and ApplyTo writes each linked instruction. Changes of parent,
 * sibling order or pop use ask for a list rebuild instead, because AttachToCanvas marks nearly
 * every bit again. Pending bits wait until the main slot is linked.
 */
#include "Runtime/UI/Renderer/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"

namespace Quarn::UI
{
namespace
{
// Shared by the count, material and texture setters: ApplyTo writes the texture in its materials
// branch, so a texture change needs no bit of its own.
constexpr uint16_t kChangedMaterials = kDirtyRebatch | kDirtyMaterials;
constexpr const char* kMaterialIndexError = "Failed setting material. Index is out of bounds.";
} // namespace

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_SubMeshes(kMemDynamicArray), m_Materials(kMemDynamicArray),
      m_PopMaterials(kMemDynamicArray)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // Does nothing when ReleaseBeforeDestroy has already cleared the mesh, since ReleaseMesh
    // leaves the pointer null.
    ReleaseMesh();
}

void CanvasRenderer::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    // A group change can alter the alpha passed down to this renderer, so ApplyChanges has to
    // compute it again.
    AddComponentMessageHandler(
        kClassID, kOnCanvasGroupChanged,
        [](Object* receiver, int32_t, MessageArgument*) {
            static_cast<CanvasRenderer*>(receiver)->MarkDirty(kDirtyRebatch | kDirtyInheritedAlpha);
        },
        0);
    AddComponentMessageHandler(
        kClassID, kOnCanvasHierarchyChanged,
        [](Object* receiver, int32_t, MessageArgument*) {
            auto* renderer = static_cast<CanvasRenderer*>(receiver);
            // Must come before the unlink: LinkCanvas(nullptr) overwrites m_Canvas, and the old
            // chain could no longer be found.
            MarkCanvasChainForRebuild(renderer->m_Canvas);
            renderer->LinkCanvas(nullptr);
        },
        0);
    AddComponentMessageHandler(
        kClassID, kOnTransformChanged,
        [](Object* receiver, int32_t, MessageArgument* argument) {
            // A missing argument becomes mask 0, which OnTransformChanged still treats as a move:
            // no special case applies and the matrix, bounds and clip rect are marked.
            const uint32_t mask = argument != nullptr ? uint32_t(argument->value.intValue) : 0;
            static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(mask);
        },
        kOnTransformChanged.parameterKind);
}

// Bits accumulate until ApplyChanges or ClearDirtyBits resets them, so several setters in one
// frame cost a single application.
void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_Dirty = uint16_t(m_Dirty | bits);
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->SetRendererDirty(m_Canvas, this);
}

void CanvasRenderer::LinkCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    // m_Canvas still names the old canvas here, which is what the delisting needs. Bits that are
    // still pending move along to the new canvas's list; a renderer with no changes is not listed
    // there.
    if (CanvasRegistry* registry = GetCanvasRegistry())
    {
        registry->ClearRendererDirty(m_Canvas, this);
        if (m_Dirty != 0)
            registry->SetRendererDirty(canvas, this);
    }
    m_Canvas = canvas;
}

void CanvasRenderer::MarkCanvasChainForRebuild(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
    {
        // Read before SetRebuildNeeded, so the decision to stop rests on the list as it was. A
        // canvas without instructions is passed over to its parent, which is marked as well.
        const bool hadInstructions = !canvas->GetInstructionList().IsEmpty();
        canvas->SetRebuildNeeded();
        if (hadInstructions)
            break;
    }
}

void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    const bool pixelPerfect =
        m_Canvas != nullptr && m_Canvas->GetRenderMode() != kWorldMode && m_Canvas->IsPixelPerfect();
    if (m_MovedWithCanvas)
    {
        // The mark is good for one transform change, whatever its kind, so a later move of the
        // renderer alone is handled in full.
        m_MovedWithCanvas = false;
        if ((mask & Canvas::kFromParent) != 0 && !pixelPerfect)
        {
            // Leaves out kDirtyRebatch: ApplyTo then refreshes matrix, bounds and clip rect
            // without asking for a new batch build on their account. Pixel-perfect screen canvases
            // take the full path below.
            MarkDirty(kDirtyCanvasBounds | kDirtyMatrix | kDirtyClipRect);
            return;
        }
    }
    bool needsDirty = true;
    if (mask & Canvas::kParentChanged)
        needsDirty = FindCanvasAgain();
    if (mask & Canvas::kSiblingOrderChanged)
    {
        if (m_MainSlot.IsLinked())
            m_MainSlot.list->MarkRebuild();
        // The rebuild attaches the slots again and so marks the matrix and bounds itself. This
        // also overrides a true result from FindCanvasAgain.
        needsDirty = false;
    }
    if ((mask & (Canvas::kPositionChanged | Canvas::kRotationChanged | Canvas::kScaleChanged)) != 0 && pixelPerfect)
    {
        MessageArgument none;
        // Sent whenever position, rotation or scale changed, even if the dirty marks were dropped
        // above.
        SendNativeMessage(kOnRectTransformDimensionsChange, none);
    }
    if (needsDirty)
        MarkDirty(kDirtyRebatch | kDirtyCanvasBounds | kDirtyMatrix | kDirtyClipRect);
}

// Returns true only when there is neither a canvas nor a linked main slot. In the other cases a
// rebuild has been requested, and that covers the marking.
bool CanvasRenderer::FindCanvasAgain()
{
    LinkCanvas(GetGameObjectPtr() != nullptr
                   ? static_cast<Canvas*>(FindComponentInParents(GetGameObject(), Canvas::kClassID))
                   : nullptr);
    if (m_Canvas == nullptr)
    {
        if (!m_MainSlot.IsLinked())
            return true;
        m_MainSlot.list->MarkRebuild();
        return false;
    }
    m_Canvas->SetRebuildNeeded();
    // The instruction still sits in another canvas's list, so that list has to be rebuilt too, or
    // it would keep an entry for a renderer that has moved away.
    if (m_MainSlot.IsLinked() && m_MainSlot.list != &m_Canvas->GetInstructionList())
        m_MainSlot.list->MarkRebuild();
    MarkCanvasChainForRebuild(m_Canvas->GetParentCanvas());
    return false;
}

void CanvasRenderer::ReleaseBeforeDestroy()
{
    // The slots go first because DetachSlot waits for batches through m_Canvas, and
    // LinkCanvas(nullptr) below takes that pointer away.
    DetachSlot(m_MainSlot);
    DetachSlot(m_PopSlot);
    Clear();
    LinkCanvas(nullptr);
    Component::ReleaseBeforeDestroy();
}

void CanvasRenderer::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    // A linked main slot means a canvas has already attached this renderer, so no further search
    // or rebuild is needed.
    if ((mode & 1) != 0 || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || m_MainSlot.IsLinked())
        return;
    if (auto* canvas = static_cast<Canvas*>(FindComponentInParents(GetGameObject(), Canvas::kClassID)))
    {
        LinkCanvas(canvas);
        canvas->SetRebuildNeeded();
        MarkCanvasChainForRebuild(canvas->GetParentCanvas());
    }
}

void CanvasRenderer::SetColor(const ColorRGBA& color)
{
    // A non-finite channel would reach every vertex of the batch: it is refused, and the colour kept.
    if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) || !std::isfinite(color.a))
    {
        WarningStringObject("A canvas renderer refuses a colour with a non-finite channel", GetInstanceID());
        return;
    }
    m_Color = color;
    MarkDirty(kDirtyRebatch | kDirtyColor);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // The flag is tested along with the rectangle, so enabling the same rectangle after
    // DisableRectClipping still counts as a change.
    if (m_RectClipping && m_ClipRect.x == rect.x && m_ClipRect.y == rect.y && m_ClipRect.width == rect.width &&
        m_ClipRect.height == rect.height)
        return;
    m_ClipRect = rect;
    m_RectClipping = true;
    MarkDirty(kDirtyRebatch | kDirtyClipRect);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    MarkDirty(kDirtyRebatch | kDirtyClipRect);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    m_HasPopInstruction = value;
    // No dirty bit is needed: the rebuild goes through AttachToCanvas, whose mesh and cull bits
    // make UpdateContributions run again with or without the doubling.
    if (m_Canvas != nullptr)
        m_Canvas->SetRebuildNeeded();
}

// Returns true only if the size changed; a negative count, an equal count and a failed allocation
// all return false without marking anything.
bool CanvasRenderer::SetCountOf(dynamic_array<InstanceID>& list, int32_t count)
{
    if (count < 0)
    {
        ErrorStringObject("Failed setting material count. The count cannot be negative.", GetInstanceID());
        return false;
    }
    if (size_t(count) == list.size())
        return false;
    const size_t old = list.size();
    if (!list.resize_uninitialized(size_t(count)))
        return false;
    // Growth leaves the new tail uninitialised, so it is set to "no material". Going from 1 to 3
    // writes entries 1 and 2; shrinking skips the loop.
    for (size_t i = old; i < list.size(); ++i)
        list[i] = kInstanceIDNone;
    MarkDirty(kChangedMaterials);
    return true;
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    SetCountOf(m_Materials, count);
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    SetCountOf(m_PopMaterials, count);
}

bool CanvasRenderer::SetMaterialIn(dynamic_array<InstanceID>& list, Material* material, int32_t index)
{
    // The cast folds both range checks into one: -1 becomes 4294967295, which is beyond the list's
    // size.
    if (uint32_t(index) >= list.size())
    {
        ErrorStringObject(kMaterialIndexError, GetInstanceID());
        return false;
    }
    InstanceID& slot = list[size_t(index)];
    // Compares the object the stored ID resolves to, not the ID itself. The slot is rewritten
    // either way, but only a different object marks the renderer.
    const bool differs = Object::IDToPointer(slot) != material;
    slot = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    if (differs)
        MarkDirty(kChangedMaterials);
    return differs;
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    SetMaterialIn(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    bool alpha = false;
    // The exact class is required before the cast; textures of other classes count as non-alpha.
    // The flag is compared together with the ID below, so a format change under the same ID is
    // noticed.
    if (texture != nullptr && texture->GetDynamicClassID() == Texture2D::kClassID)
        alpha = static_cast<Texture2D*>(texture)->GetTextureFormat() == kTexFormatAlpha8;
    if (id == m_Texture && alpha == m_AlphaTexture)
        return;
    m_Texture = id;
    m_AlphaTexture = alpha;
    MarkDirty(kChangedMaterials);
}

void CanvasRenderer::ReleaseMesh()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release(kMemVertexData);
    m_MeshData = nullptr;
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseMesh();
    m_SubMeshes.clear();
    m_LocalBounds = BoundsMinMax{};
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        m_LocalBounds = BoundsMinMax{mesh->GetLocalAABB().GetMin(), mesh->GetLocalAABB().GetMax()};
        // Only a warning: m_SubMeshes receives the extra entries as well, and UpdateContributions
        // and ApplyTo cut them off at eight.
        if (mesh->GetSubMeshCount() > uint32_t(kMaxSubMeshes))
        {
            char text[96];
            std::snprintf(text, sizeof text, "Mesh has more than the %d submeshes. Extra submeshes will be ignored.",
                          kMaxSubMeshes);
            WarningStringObject(text, GetInstanceID());
        }
        for (const SubMesh& subMesh : m_MeshData->m_SubMeshes)
            m_SubMeshes.push_back(subMesh);
    }
    MarkDirty(kDirtyRebatch | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    const ColorRGBA white{1.0f, 1.0f, 1.0f, 1.0f};
    if (m_Color.r != white.r || m_Color.g != white.g || m_Color.b != white.b || m_Color.a != white.a)
        m_Color = white;
    SetMaterialCount(0);
    SetTexture(nullptr);
    // The mask holds rebatch, even-inactive, colour, mesh, materials, local bounds and canvas
    // bounds. The even-inactive bit lets ApplyChanges proceed on an inactive object. The cull flag
    // and clip rect are neither reset nor marked.
    MarkDirty(0xc6d);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kDirtyRebatch | kDirtyCull);
}

void CanvasRenderer::UpdateContributions()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0;
    int32_t indices = 0;
    if (!m_Cull)
    {
        const size_t count = std::min(m_SubMeshes.size(), size_t(kMaxSubMeshes));
        for (size_t i = 0; i < count; ++i)
        {
            vertices += int32_t(m_SubMeshes[i].vertexCount);
            indices += int32_t(m_SubMeshes[i].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    // Adds only the difference. Sub-meshes of 4 and 8 vertices give 12; with a pop instruction 24,
    // so the total rises by 12; culling then gives 0 and takes 24 off.
    m_Canvas->GetInstructionList().AddToTotals(vertices - m_VertexContribution, indices - m_IndexContribution);
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

float CanvasRenderer::ComputeInheritedAlpha() const
{
    if (GetGameObjectPtr() == nullptr)
        return 1.0f;
    // The walk ends at the canvas's game object; without a canvas there is no stop object.
    const GameObject* stop = m_Canvas != nullptr ? m_Canvas->GetGameObjectPtr() : nullptr;
    return CanvasGroup::GetBranchAlpha(GetGameObject(), stop, 1.0f);
}

void CanvasRenderer::DetachSlot(InstructionSlot& slot)
{
    // A batch build in flight reads the instructions.
    if (m_Canvas != nullptr)
        m_Canvas->WaitForBatches();
    if (slot.IsLinked())
        slot.list->Detach(slot);
    else if (m_Canvas != nullptr)
        m_Canvas->GetInstructionList().MarkRebuild();
}

void CanvasRenderer::AttachToCanvas(Canvas& canvas, bool pop)
{
    LinkCanvas(&canvas);
    canvas.GetInstructionList().Attach(pop ? m_PopSlot : m_MainSlot);
    // With the previous contribution forgotten, the next UpdateContributions adds the full figures
    // to the list's totals instead of a difference.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    MarkDirty(uint16_t(0xfff & ~kDirtyEvenInactive));
}

void CanvasRenderer::ApplyTo(CanvasInstruction& instruction, CanvasInstructionList& list, const InstructionSlot& slot,
                             const dynamic_array<InstanceID>& materials, uint16_t bits, float inheritedAlpha)
{
    const bool rebatchAsked = (bits & kDirtyRebatch) != 0;
    // Matrix, canvas bounds and clip rect ask for a new batch build only if the rebatch bit came
    // with them; the other branches always ask.
    auto markIfAsked = [&] {
        if (rebatchAsked)
            list.MarkRebatch();
    };
    const size_t materialCount = std::min(materials.size(), size_t(kMaxSubMeshes));
    if (bits & kDirtyInstructionIndex)
    {
        instruction.index = slot.instructionIndex;
        list.MarkRebatch();
    }
    if (bits & kDirtyMatrix)
    {
        const auto* transform = static_cast<const Transform*>(GetGameObject().FindTransform());
        const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : IdentityMatrix();
        // Takes the renderer from local space through world space into the root's space.
        MultiplyMatrices3x4(list.GetWorldToRoot(), localToWorld, instruction.matrix);
        markIfAsked();
    }
    if (bits & kDirtyCull)
    {
        instruction.cull = m_Cull;
        list.MarkRebatch();
    }
    if (bits & kDirtyMesh)
    {
        instruction.SetMeshData(m_MeshData);
        const size_t copied = std::min(m_SubMeshes.size(), size_t(kMaxSubMeshes));
        for (size_t i = 0; i < copied; ++i)
            instruction.subMeshes[i] = m_SubMeshes[i];
        instruction.count = int32_t(std::min(copied, materialCount));
        list.MarkRebatch();
    }
    if (bits & kDirtyLocalBounds)
    {
        instruction.localBounds = m_LocalBounds;
        list.MarkRebatch();
    }
    if (bits & kDirtyCanvasBounds)
    {
        // Takes no arguments, so it relies on the instruction's own state: the matrix and local
        // bounds must be written before it.
        instruction.UpdateCanvasBounds();
        markIfAsked();
    }
    if (bits & kDirtyClipRect)
    {
        instruction.clipEnabled = m_RectClipping;
        instruction.clipRect = m_ClipRect;
        markIfAsked();
    }
    if (bits & kDirtyColor)
    {
        instruction.color = m_Color;
        list.MarkRebatch();
    }
    if (bits & kDirtyInheritedAlpha)
    {
        instruction.inheritedAlpha = inheritedAlpha;
        list.MarkRebatch();
    }
    if (bits & kDirtyMaterials)
    {
        for (size_t i = 0; i < materialCount; ++i)
            instruction.materials[i] = materials[i];
        // Each drawn sub-mesh needs a material: 3 sub-meshes with 2 materials draw 2. The mesh
        // branch computes the same minimum, as either side can change alone.
        instruction.count = int32_t(std::min({m_SubMeshes.size(), materialCount, size_t(kMaxSubMeshes)}));
        instruction.texture = m_Texture;
        instruction.alphaTexture = m_AlphaTexture;
        list.MarkRebatch();
    }
}

void CanvasRenderer::ApplyChanges()
{
    if (!m_MainSlot.IsLinked() || m_Dirty == 0)
        return;
    // The bits are kept, not dropped, so the changes can still be applied by a later call once the
    // object is active.
    if (!GetGameObject().IsActive() && (m_Dirty & kDirtyEvenInactive) == 0)
        return;
    const uint16_t bits = m_Dirty;
    if (bits & (kDirtyCull | kDirtyMesh))
        UpdateContributions();
    const float alpha = (bits & kDirtyInheritedAlpha) ? ComputeInheritedAlpha() : 1.0f;
    InstructionSlot* slots[2] = {&m_MainSlot, &m_PopSlot};
    for (InstructionSlot* slot : slots)
    {
        if (!slot->IsLinked())
            continue;
        CanvasInstructionList& list = *slot->list;
        // Skips a slot whose index does not fit the list; the cast turns a negative index into a
        // huge one, which fails here too.
        if (size_t(slot->instructionIndex) >= list.GetInstructions().size())
            continue;
        ApplyTo(list.GetInstructions()[size_t(slot->instructionIndex)], list, *slot,
                slot == &m_MainSlot ? m_Materials : m_PopMaterials, bits, alpha);
    }
    m_Dirty = 0;
}

template <class TransferFunction> void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    // Only the base component's data is transferred. Mesh, materials, texture, colour and clip
    // rect are not, so they have to be set again after loading.
    Component::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(CanvasRenderer)
} // namespace Quarn::UI

QUARN_REGISTER_CLASS(Quarn::UI::CanvasRenderer, CanvasRenderer, &Quarn::UI::CanvasRenderer::InitializeClass, nullptr,
                     nullptr)
