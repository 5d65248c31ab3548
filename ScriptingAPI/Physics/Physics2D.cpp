// The 2D queries' overloads: every layer but layer 2, an unbounded distance and the whole depth range fill
// in what the caller leaves out; the record forms zero a hit record, let the query fill it and return it.
#include <limits>

#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace Physics2DDefaults
{
constexpr int32_t kDefaultRaycastLayers = -5;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace Physics2DDefaults

using Physics2DDefaults::kDefaultRaycastLayers;
using Physics2DDefaults::kInfinity;

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction)
{
    return Raycast(origin, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    RaycastHit2D hit{};
    INTERNAL_CALL_Internal_Raycast(&origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
    return hit;
}

tollan::ArrayRef<::QuarnEngine::RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastAll(&origin, &direction, distance, layerMask, -kInfinity, kInfinity);
}

tollan::ArrayRef<::QuarnEngine::RaycastHit2D> Physics2D::LinecastAll(Vector2 start, Vector2 end)
{
    return INTERNAL_CALL_LinecastAll(&start, &end, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

/// LinecastAll's hits written into the caller's array (as many as it holds); the number written.
int32_t Physics2D::LinecastNonAlloc(Vector2 start, Vector2 end, tollan::ArrayRef<::QuarnEngine::RaycastHit2D> results)
{
    return INTERNAL_CALL_LinecastNonAlloc(&start, &end, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask)
{
    return CircleCast(origin, radius, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth, float maxDepth)
{
    RaycastHit2D hit{};
    INTERNAL_CALL_Internal_CircleCast(&origin, radius, &direction, distance, layerMask, minDepth, maxDepth, &hit);
    return hit;
}

tollan::Ref<Collider2D> Physics2D::OverlapCircle(Vector2 point, float radius, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapCircle(&point, radius, layerMask, -kInfinity, kInfinity);
}
} // namespace QuarnEngine
