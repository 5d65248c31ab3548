/*
 * Connects the camera's render to the listed GUI elements. Class initialisation makes the registry
 * and installs RenderCameraGUILayer as the hook, which finds the layer beside the camera and calls
 * RenderElements. That applies the queued registry changes, then sorts and draws. HitTest reads
 * the same ID set without applying the queue, so it answers for the elements listed at the last
 * render. IDs are resolved to pointers on each use, and those that resolve to null are skipped.
 */
#include "Runtime/LegacyGUI/Layer/GUILayer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/CameraGUILayerHook.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/LegacyGUI/Elements/GUIElement.h"
#include "Runtime/LegacyGUI/Elements/GUIElementRegistry.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"

using Quarn::GameObject;
using Quarn::Transform;

namespace
{
// Uses the local position, not the world one, so a parent's z has no effect on stacking. An
// element without a game object or transform counts as z 0.
float LocalZ(const GUIElement& element)
{
    const GameObject* go = element.GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Transform*>(go->FindTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool OnLayerOf(const GUIElement& element, uint32_t mask)
{
    const GameObject* go = element.GetGameObjectPtr();
    // The & 31 keeps the shift within the 32-bit mask; layer 5 tests bit 0x20.
    return go != nullptr && (mask & (1u << (go->GetLayer() & 31u))) != 0;
}

/// The per-render copy of the registry, kept so that steady-state renders allocate nothing.
std::vector<std::pair<float, GUIElement*>>& SortedScratch()
{
    static std::vector<std::pair<float, GUIElement*>> scratch;
    return scratch;
}
} // namespace

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    GUIElementRegistry::Create();
    // Installed after the registry exists, and removed before it is destroyed in CleanupClass, so
    // the hook is never set without a registry.
    SetCameraGUILayerHook(&RenderCameraGUILayer);
}

void GUILayer::CleanupClass()
{
    SetCameraGUILayerHook(nullptr);
    GUIElementRegistry::Destroy();
    // Swapping with an empty temporary gives the buffer's memory back, which clear() would not do.
    std::vector<std::pair<float, GUIElement*>>().swap(SortedScratch());
}

Camera* GUILayer::GetCamera() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->FindComponentDerivedFrom(Camera::kClassID)) : nullptr;
}

void GUILayer::RenderElements()
{
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (registry == nullptr)
        return;
    // Runs ahead of the camera and device checks, so the queue is emptied even when nothing can be
    // drawn.
    registry->ApplyPendingChanges();
    if (registry->GetIDs().empty())
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr || !IsGfxDeviceCreated())
        return;
    auto& sorted = SortedScratch();
    sorted.clear();
    for (InstanceID id : registry->GetIDs())
        if (GUIElement* element = PPtr<GUIElement>(id))
            sorted.emplace_back(LocalZ(*element), element);
    // Each z was read once while filling the list, so the comparison works on fixed numbers and
    // touches no transforms.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetPixelRect();
    GfxDevice& device = GetGfxDevice();
    // The earlier value is put back after the loop, so later drawing sees the state it had set.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (const auto& entry : sorted)
        if (OnLayerOf(*entry.second, mask))
            entry.second->DrawElement(cameraRect);
    device.SetSRGBWrite(sRGBWrite);
    // Drops the element pointers but keeps the capacity; no pointer is carried over to the next
    // render, by which time its element may be destroyed.
    sorted.clear();
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = GetCamera();
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (camera == nullptr || registry == nullptr || screen == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f{screenPosition.x, screenPosition.y, camera->GetNear()});
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(v.x >= 0.0f && v.x < 1.0f && v.y >= 0.0f && v.y < 1.0f))
        return nullptr;
    const Vector2f point{v.x * float(screen->GetWidth()), v.y * float(screen->GetHeight())};
    const Rectf cameraRect = camera->GetPixelRect();
    // Clears bit 2, so elements on layer 2 are skipped here although RenderElements still draws
    // them if the camera's mask includes that layer.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (InstanceID id : registry->GetIDs())
    {
        GUIElement* element = PPtr<GUIElement>(id);
        if (element == nullptr || !OnLayerOf(*element, mask) || !element->ContainsScreenPoint(point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        // IDs come in ascending order, so the strict comparison keeps the lowest ID among equal z;
        // >= would pick the highest.
        if (z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    const GameObject* go = camera.GetGameObjectPtr();
    auto* layer = go != nullptr ? static_cast<GUILayer*>(go->FindComponentDerivedFrom(GUILayer::kClassID)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderElements();
}

template <class TransferFunction> void GUILayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(GUILayer)

QUARN_REGISTER_CLASS(GUILayer, GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass)
