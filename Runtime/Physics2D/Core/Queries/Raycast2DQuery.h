// Raycast2DQuery: the ray core of the 2D line casts, ray casts and the 3D ray intersection. An optional
// start-inside pass lists the colliders holding the start at fraction 0; the world's ray cast then reports every
// fixture along the whole segment (the ray is never shortened) and each collider keeps its nearest hit.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Interface/RaycastHit2D.h"
#include "Runtime/Physics2D/Core/Queries/QueryFilter2D.h"

class Raycast2DQuery : public b2RayCastCallback
{
public:
    /// Hits are appended to `results`.
    Raycast2DQuery(int32_t layerMask, const DepthRange2D& depths, const Vector2f& start, const Vector2f& end,
                   dynamic_array<RaycastHit2D>& results);
    /// Runs the query (flag bit 0: always count colliders holding the start); the number of hits in the results,
    /// in ascending fraction.
    int32_t RunQuery(int32_t flags);
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

private:
    int32_t m_LayerMask;
    DepthRange2D m_Depths;
    Vector2f m_Start;
    Vector2f m_End;
    dynamic_array<RaycastHit2D>* m_Results;
};
