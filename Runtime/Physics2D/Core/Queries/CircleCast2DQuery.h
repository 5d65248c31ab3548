// CircleCast2DQuery: the shape cast behind the 2D circle cast. One box query over the swept box gathers the
// candidates; for each, the earliest time of impact over its children (or time 0 when the start already touches
// it and start-inside applies); then one hit per collider in ascending time, its point and normal from the
// contact manifold of the shape at its impact pose against the hit child.
#pragma once

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Interface/RaycastHit2D.h"
#include "Runtime/Physics2D/Core/Queries/QueryFilter2D.h"

/// One fixture the swept box met, with its earliest hit once the search has run.
struct CastCandidate2D
{
    b2Fixture* fixture = nullptr;
    /// The hit child; -1 until a child hits.
    int32_t childIndex = -1;
    /// Time of impact, 0 to 1.
    float time = 0.0f;
    /// How far the cast shape's centre travelled to the impact.
    float distance = 0.0f;
    b2Transform castPose;
    b2Transform bodyTransform;
};

class Cast2DQueryBase : public b2QueryCallback
{
public:
    Cast2DQueryBase(const Vector2f& start, const Vector2f& end, float angle, int32_t layerMask,
                    dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth);
    ~Cast2DQueryBase() override;

    /// Empties the results and fills them with one hit per collider in ascending fraction (flag bit 0: always
    /// count colliders touching the start); their number.
    int32_t RunQuery(int32_t flags);
    bool ReportFixture(b2Fixture* fixture) override;
    /// The shape to cast.
    virtual const b2Shape& GetShape(int32_t flags) = 0;

private:
    void Prepare(int32_t flags);
    bool Search(CastCandidate2D& candidate, bool startInside);
    bool ComputeHit(const CastCandidate2D& candidate, RaycastHit2D& hit) const;

    b2Vec2 m_Start;
    b2Vec2 m_End;
    float m_Angle;
    int32_t m_LayerMask;
    DepthRange2D m_Depths;
    const b2Shape* m_Shape = nullptr;
    b2Transform m_StartTransform;
    /// The shape's box at the start, and the union of it with the box at the end.
    b2AABB m_StartBox;
    b2AABB m_SweptBox;
    b2TOIInput m_Input;
    dynamic_array<RaycastHit2D>* m_Results;
    dynamic_array<CastCandidate2D> m_Candidates;
    bool m_Prepared = false;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float angle, int32_t layerMask,
                      dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth, float radius);
    const b2Shape& GetShape(int32_t flags) override;

private:
    b2CircleShape m_Circle;
    float m_Radius;
};
