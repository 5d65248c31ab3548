/*
 * Finds the first renderer among a game object's components and expresses its local box in the
 * space of the object's transform, going through world space.
 */
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

bool CalculateRendererBoundsOfGameObject(const Quarn::GameObject& gameObject, AABB& out)
{
    // Set before the checks, so each false return leaves the zero box.
    out = AABB::zero;
    Renderer* renderer = nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount() && renderer == nullptr; ++i)
        renderer = dynamic_cast<Renderer*>(&gameObject.GetComponentAtIndex(i));
    const auto* transform = dynamic_cast<const Quarn::Transform*>(gameObject.FindTransform());
    if (renderer == nullptr || transform == nullptr)
        return false;
    const AABB local = renderer->GetLocalAABB();
    // A flat box such as extent (1, 1, 0) still counts; just a box with no extent on all three
    // axes is refused.
    if (local.m_Extent.x == 0.0f && local.m_Extent.y == 0.0f && local.m_Extent.z == 0.0f)
        return false;
    Matrix4x4f toLocal;
    MultiplyMatrices4x4(transform->GetWorldToLocalMatrix(), renderer->GetWorldMatrix(), toLocal);
    out = TransformAABB(local, toLocal);
    return true;
}
