/*
 * Keeps the FlareManager's camera list in step with this component. Registering finds the Camera
 * on the same game object and adds it, and unregistering looks it up again and removes it; no
 * camera pointer is stored in between.
 */
#include "Runtime/Lighting/Flares/FlareLayer.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace
{
Camera* CameraOf(const FlareLayer& layer)
{
    const auto* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentDerivedFrom(Camera::kClassID))
                                 : nullptr;
}
} // namespace

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

FlareLayer::~FlareLayer() = default;

void FlareLayer::RegisterWithManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().AddCamera(*camera);
}

void FlareLayer::UnregisterFromManager()
{
    // The lookup runs afresh here, so without a game object or a camera on it nothing is removed.
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().RemoveCamera(*camera);
}

template <class TransferFunction> void FlareLayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(FlareLayer)
QUARN_REGISTER_CLASS(FlareLayer, FlareLayer, nullptr, nullptr, nullptr)
