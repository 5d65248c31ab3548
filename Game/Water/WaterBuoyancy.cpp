// The water body's bodies: their shapes as world polygons cut at the surface, the push at the submerged part's
// centroid with drag and lift on its edges, the float-height push, and the level rise by submerged area. Each
// step's shapes and their cut pieces are native points in buffers kept per thread: a step allocates nothing
// managed (the methods that hand shapes to scripts still give new arrays).
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "Game/Game.h"
#include "Game/Water/PolygonClipping.h"
#include "Game/Water/WaterData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace water_buoyancy
{
constexpr float kRadiansPerDegree = 0.017453292f;
/// The most points a circle is modelled with; more is refused as no shape.
constexpr int32_t kMaxCirclePoints = 4096;

using Points = QE::ArrayRef<QE::Vector2>;


// Players are told by tag. Both buoyancy methods scale their uplift by playerBuoyancyScale, and
// PolygonBuoyancy also swaps their colliders for a fixed box.
bool IsPlayer(QE::Ref<QE::Component> component)
{
    return component->CompareTag(QE::ManagedText<Data::kPlayerTag>());
}

/// The point turned about `centre` by `degrees`.
QE::Vector2 Turned(QE::Vector2 point, QE::Vector2 centre, float degrees)
{
    // A positive angle turns counter-clockwise: (1, 0) about the origin by 90 degrees comes out at
    // (0, 1), give or take rounding.
    const float a = degrees * kRadiansPerDegree;
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return QE::Vector2{centre.x + dx * std::cos(a) - dy * std::sin(a), centre.y + dx * std::sin(a) + dy * std::cos(a)};
}

using Buffer = std::vector<QE::Vector2>;
using Span = std::span<const QE::Vector2>;

// Copies the buffer into a new managed array, so what a script receives is not touched when the
// buffer is filled again.
Points Make(const Buffer& points)
{
    Points result = Points::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const QE::Vector2 p : points)
        result[i++] = p;
    return result;
}

/// The polygon collider's points in world space, counter-clockwise, into `world`.
void WorldPolygonInto(QE::PolygonCollider2D* polygon, Buffer& world)
{
    QE::Ref<QE::PolygonCollider2D> collider(polygon);
    Points local(collider->get_points());
    QE::Ref<QE::Transform> transform(collider->get_transform());
    const int32_t count = local.Length();
    world.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const QE::Vector3 p = transform->TransformPoint(QE::Vector3{local[i].x, local[i].y, 0.0f});
        world.push_back(QE::Vector2{p.x, p.y});
    }
    // The area sum and the edge normals both count on counter-clockwise order; a clockwise shape
    // would sum to a negative area, be clamped to zero and get no push. A mirroring transform can
    // flip the order, so it is tested on the world points, not the local ones.
    if (polygon_clipper::IsClockwise(world))
        std::reverse(world.begin(), world.end());
}

/// The buffers of one thread's steps: a body's shape, and the piece of it under the surface.
Buffer& ShapeBuffer()
{
    // The contents last only until the next shape on this thread. This has to be a different
    // buffer from the piece's, because ClipInto empties its output before it reads the subject.
    thread_local Buffer shape;
    return shape;
}
Buffer& PieceBuffer()
{
    thread_local Buffer piece;
    return piece;
}

/// The line along the surface at height y, from the left handle's x to the right one's.
struct Line
{
    QE::Vector2 a, b;
};
// Runs from handle 2 to handle 3, and the direction matters: with a left of b, the clipper's inner
// side is the one below the line. The clipper treats the line as endless, so the x values set only
// its direction, not where the cut stops.
Line SurfaceLine(QE::List<QE::Vector2>* handles, float y)
{
    QE::Ref<QE::List<QE::Vector2>> list(handles);
    return Line{QE::Vector2{list->GetItem(2).x, y}, QE::Vector2{list->GetItem(3).x, y}};
}

QE::Vector3 World(QE::Component* owner, QE::Vector3 local)
{
    return owner->get_transform()->TransformPoint(local);
}

/// The world y of the surface vertex of the column under world x.
float SurfaceAt(WaterBody* water, float x)
{
    // Works out the column from the distance to the left handle. With the left edge at 0 and 5
    // columns per unit the spacing is 0.2, so x = 1.3 gives 6.5 and column 6; with 20 columns that
    // reads vertex 26, as the surface row follows a first row of columnCount vertices.
    QE::Ref<WaterShapeBuilder> builder(water->shapeBuilder);
    QE::Ref<QE::List<QE::Vector2>> handles(builder->handles);
    const QE::Vector2 leftPoint = handles->GetItem(2);
    const float left = World(water, QE::Vector3{leftPoint.x, leftPoint.y, 0.0f}).x;
    const double spacing = 1.0 / static_cast<double>(builder->columnsPerUnit);
    const double column = std::floor(std::fabs(static_cast<double>(left) - x) / spacing);
    const int32_t last = water->columnCount - 1;
    // The clamp is done on the double, before the cast, so a body far outside the water cannot
    // overflow the int. Written as !(column > 0.0), the test also sends a NaN to column 0.
    const int32_t index = !(column > 0.0) ? 0 : column >= last ? std::max(last, 0) : static_cast<int32_t>(column);
    QE::ArrayRef<QE::Vector3> points(water->vertices);
    return World(water, points[static_cast<int64_t>(water->columnCount) + index]).y;
}

QE::Vector3 Flat(QE::Vector2 v)
{
    return QE::Vector3{v.x, v.y, 0.0f};
}

float Cross(QE::Vector2 a, QE::Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum with the last point joined back to the first. For (0, 0), (2, 0), (0, 1) the cross
// products are 0, 2 and 0, so the area is 1. An empty list gives 0, since the loop that takes the
// remainder by n never runs.
float PolygonArea(Span list)
{
    const size_t n = list.size();
    float sum = 0.0f;
    for (size_t k = 0; k < n; ++k)
        sum += Cross(list[k], list[(k + 1) % n]) / 2.0f;
    return std::max(sum, 0.0f);
}

// Sums the shoelace area and, with the same cross products as weights, the edge sums for the
// centroid. For the unit square from the origin the weighted sum is (3, 3) and the area 1, so the
// centroid is (3, 3) / 6 = (0.5, 0.5).
QE::Vector2 AreaAndCentroid(Span list, float* area)
{
    const size_t n = list.size();
    float signedArea = 0.0f;
    QE::Vector2 c{0.0f, 0.0f};
    for (size_t k = 0; k < n; ++k)
    {
        const QE::Vector2 p = list[k];
        const QE::Vector2 q = list[(k + 1) % n];
        const float cross = Cross(p, q);
        signedArea += cross / 2.0f;
        c += (p + q) * cross;
    }
    *area = signedArea < 0.0f ? 0.0f : signedArea;
    // Divides by the signed area, not the clamped one. A zero area makes the result non-finite, so
    // callers have to check the area before they use the centroid.
    return c * (1.0f / (6.0f * signedArea));
}

// Gives the four corners counter-clockwise from the upper left, in either branch.
void BoxPointsInto(QE::BoxCollider2D* box, Buffer& out)
{
    QE::Ref<QE::BoxCollider2D> collider(box);
    QE::Bounds bounds = collider->get_bounds();
    const QE::Vector3 c = bounds.GetCenter();
    QE::Ref<QE::Transform> transform(collider->get_transform());
    const float a = transform->get_eulerAngles().z;
    out.clear();
    // At a whole quarter turn the axis-aligned bounds are the box itself, so their corners can be
    // used as they are. At other angles the bounds are larger than the box: a 2 × 1 box at 45
    // degrees has bounds about 2.12 wide. The corners are then built from size and scale and
    // turned about the centre, which the two share.
    if (a == 0.0f || a == 90.0f || a == 180.0f || a == 270.0f || a == 360.0f)
    {
        const QE::Vector3 min = bounds.GetMin();
        const QE::Vector3 max = bounds.GetMax();
        const QE::Vector3 e = bounds.GetExtents();
        out.insert(out.end(), {QE::Vector2{min.x, c.y + e.y}, QE::Vector2{min.x, c.y - e.y},
                               QE::Vector2{max.x, c.y - e.y}, QE::Vector2{max.x, c.y + e.y}});
        return;
    }
    const QE::Vector2 size = collider->get_size();
    const QE::Vector3 scale = transform->get_localScale();
    const float hx = size.x * scale.x / 2.0f;
    const float hy = size.y * scale.y / 2.0f;
    const QE::Vector2 centre{c.x, c.y};
    out.insert(out.end(), {Turned(QE::Vector2{c.x - hx, c.y + hy}, centre, a), Turned(QE::Vector2{c.x - hx, c.y - hy}, centre, a),
                           Turned(QE::Vector2{c.x + hx, c.y - hy}, centre, a), Turned(QE::Vector2{c.x + hx, c.y + hy}, centre, a)});
}

void CirclePointsInto(const WaterBody& water, QE::CircleCollider2D* circle, Buffer& out)
{
    QE::Ref<QE::CircleCollider2D> collider(circle);
    // The segment count is a scene value: a count past any useful circle is no shape (the clip then fails).
    int32_t n = water.circleSegments;
    if (n > kMaxCirclePoints)
        n = 0;
    // A negative count raises, as a new array of that length does.
    if (n < 0)
        Points::New(n);
    const QE::Vector3 c = collider->get_bounds().GetCenter();
    QE::Ref<QE::Transform> transform(collider->get_transform());
    const QE::Vector3 scale = transform->get_localScale();
    // The larger of the two scales sets the radius, with a fixed margin on top: radius 0.5 at
    // scale (1, 2) gives 0.5 * 2 + 0.125 = 1.125.
    const float r = collider->get_radius() * std::max(scale.x, scale.y) + 0.125f;
    const float turn = transform->get_eulerAngles().z;
    const QE::Vector2 centre{c.x, c.y};
    out.clear();
    for (int32_t k = 0; k < n; ++k)
    {
        // Growing angles lay the points counter-clockwise, as the area sum needs. With n = 4 they
        // fall at 0, 90, 180 and 270 degrees before the body's own turn is added.
        const float angle = static_cast<float>(k) * (360.0f / static_cast<float>(n)) * kRadiansPerDegree;
        out.push_back(Turned(QE::Vector2{c.x + r * std::cos(angle), c.y + r * std::sin(angle)}, centre, turn));
    }
}

// Takes only the position from the collider; size and offset come from the water's fields, and the
// box stays upright however the player is turned. The corners run counter-clockwise from the upper
// left, and PolygonBuoyancy relies on index 1 being a lower one.
void PlayerBoxPointsInto(const WaterBody& water, QE::Collider2D* collider, Buffer& out)
{
    const QE::Vector3 p = QE::Ref<QE::Collider2D>(collider)->get_transform()->get_position();
    const QE::Vector2 s = water.playerBoxSize;
    const QE::Vector2 o = water.playerBoxOffset;
    out.clear();
    out.insert(out.end(), {QE::Vector2{p.x - s.x / 2.0f + o.x, p.y + s.y / 2.0f + o.y},
                           QE::Vector2{p.x - s.x / 2.0f + o.x, p.y - s.y / 2.0f + o.y},
                           QE::Vector2{p.x + s.x / 2.0f + o.x, p.y - s.y / 2.0f + o.y},
                           QE::Vector2{p.x + s.x / 2.0f + o.x, p.y + s.y / 2.0f + o.y}});
}

/// The shape of the body of `go` (box, circle or polygon, each in turn as it has them) cut at `line`, handed
/// to `use` for each shape it has.
template <class Use> void ForEachCutShape(WaterBody& water, QE::GameObject* go, Line line, Use use)
{
    Buffer& shape = ShapeBuffer();
    Buffer& piece = PieceBuffer();
    if (QE::BoxCollider2D* box = (QE::GetComponentOf<QE::BoxCollider2D>(go)).Get(); QE::Exists(box))
    {
        BoxPointsInto(box, shape);
        polygon_clipper::ClipInto(shape, line.a, line.b, piece);
        // The piece may be empty when the shape lies wholly above the line, so `use` has to cope
        // with that. It also must not keep the span, which the next shape overwrites.
        use(Span(piece));
    }
    if (QE::CircleCollider2D* circle = (QE::GetComponentOf<QE::CircleCollider2D>(go)).Get(); QE::Exists(circle))
    {
        CirclePointsInto(water, circle, shape);
        polygon_clipper::ClipInto(shape, line.a, line.b, piece);
        use(Span(piece));
    }
    if (QE::PolygonCollider2D* polygon = (QE::GetComponentOf<QE::PolygonCollider2D>(go)).Get(); QE::Exists(polygon))
    {
        WorldPolygonInto(polygon, shape);
        polygon_clipper::ClipInto(shape, line.a, line.b, piece);
        use(Span(piece));
    }
}
} // namespace water_buoyancy

float WaterBody::PolygonArea(QE::ArrayRef<::QuarnEngine::Vector2> points)
{
    water_buoyancy::Points list(points);
    return water_buoyancy::PolygonArea(water_buoyancy::Span(list.begin(), list.end()));
}

QE::Vector2 WaterBody::AreaAndCentroid(QE::ArrayRef<::QuarnEngine::Vector2> points, float* area)
{
    water_buoyancy::Points list(points);
    return water_buoyancy::AreaAndCentroid(water_buoyancy::Span(list.begin(), list.end()), area);
}

// Fills a local buffer, not the thread's, so a call leaves the shapes of a running step alone.
water_buoyancy::Points WaterBody::BoxPoints(QE::Ref<QE::BoxCollider2D> box)
{
    water_buoyancy::Buffer points;
    water_buoyancy::BoxPointsInto(box.Get(), points);
    return water_buoyancy::Make(points);
}

water_buoyancy::Points WaterBody::CirclePoints(QE::Ref<QE::CircleCollider2D> circle)
{
    water_buoyancy::Buffer points;
    water_buoyancy::CirclePointsInto(*this, circle.Get(), points);
    return water_buoyancy::Make(points);
}

water_buoyancy::Points WaterBody::PlayerBoxPoints(QE::Ref<QE::Collider2D> collider)
{
    water_buoyancy::Buffer points;
    water_buoyancy::PlayerBoxPointsInto(*this, collider.Get(), points);
    return water_buoyancy::Make(points);
}

namespace water_buoyancy
{
/// The push of the piece `points` of a body under the surface, at its centroid, with the drag and lift on its
/// edges (WaterBody::ApplyPolygonForces on native points).
void ApplyPolygonForces(WaterBody& water, QE::Ref<QE::Collider2D> collider, Span points)
{
    if (collider == nullptr)
        return;
    QE::Rigidbody2D* body = (QE::GetComponentOf<QE::Rigidbody2D>(collider->get_gameObject())).Get();
    if (!QE::Exists(body))
        return;
    // The area goes straight into the water's submergedArea field, which the guard and the
    // displaced mass below read back.
    const QE::Vector2 centroid = AreaAndCentroid(points, &water.submergedArea);
    // A piece of no area (an edge touching the surface, fewer than three points) has no centroid: the formula
    // divides by the area, and a force at that point would make the body's torque NaN. Such a piece gets
    // nothing.
    if (!(water.submergedArea > 0.0f) || !std::isfinite(centroid.x) || !std::isfinite(centroid.y))
    {
        water.displacedMass = 0.0f;
        return;
    }
    water.forcePoint = Flat(centroid);
    water.displacedMass = water.submergedArea * water.fluidDensity;
    const QE::Vector2 gravity = QE::Physics2D::get_gravity();
    // The uplift is the displaced mass times gravity, reversed. An area of 2 at density 1.5
    // displaces 3, so gravity (0, -10) gives an uplift of (0, 30).
    water.upliftForce = QE::Vector3{-gravity.x * water.displacedMass, -gravity.y * water.displacedMass, 0.0f};
    if (IsPlayer(collider))
        water.upliftForce *= water.playerBuoyancyScale;
    // Pushing at the submerged centroid, not at the body's centre, is what lets the uplift turn a
    // tilted body.
    body->AddForceAtPosition(QE::Vector2{water.upliftForce.x, water.upliftForce.y}, centroid);

    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k)
    {
        const QE::Vector2 p = points[k];
        const QE::Vector2 q = points[(k + 1) % n];
        const QE::Vector2 m = (p + q) / 2.0f;
        // The velocity is taken at the edge's midpoint, so a spinning body meets different flow on
        // each side.
        const QE::Vector2 v = body->GetPointVelocity(m);
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        // Below the threshold the direction is set to zero instead of dividing by a tiny speed;
        // dot is then 0 and the edge gets no drag or lift. The edge length is treated the same
        // way.
        const QE::Vector2 u = speed <= 1e-5f ? QE::Vector2{0.0f, 0.0f} : v / speed;
        const QE::Vector2 e = q - p;
        const float len = std::sqrt(e.x * e.x + e.y * e.y);
        const QE::Vector2 edge = len <= 1e-5f ? QE::Vector2{0.0f, 0.0f} : e / len;
        // For counter-clockwise points this normal faces into the body: a bottom edge running
        // right has normal (0, 1).
        const QE::Vector2 normal{-edge.y, edge.x};
        const float dot = normal.x * u.x + normal.y * u.y;
        // A positive dot means the edge moves towards the body's inside, so it trails and is
        // skipped. For a body falling with u = (0, -1), the bottom edge has dot -1 and is kept,
        // while the top edge has dot 1 and is not.
        if (dot > 0.0f)
            continue;
        // Since dot is zero or negative here, drag is too for positive density and coefficient,
        // and u * drag points against the motion.
        const float drag = std::min(speed * speed * water.fluidDensity * len * dot * water.dragCoefficient, water.maxDrag);
        body->AddForceAtPosition(u * drag, m);
        // The extra factor, edge along u, makes lift vanish when the flow meets the edge squarely;
        // dot makes it vanish when the flow runs along it. The force acts at right angles to the
        // velocity.
        const float lift = std::min(speed * speed * water.fluidDensity * len * dot * (edge.x * u.x + edge.y * u.y) * water.liftCoefficient, water.maxLift);
        body->AddForceAtPosition(QE::Vector2{u.y, -u.x} * lift, m);
        if (water.drawForces)
        {
            const QE::Vector3 from = Flat(m);
            QE::Debug::DrawLineDefaults(from, Flat(u), QE::Color{0.0f, 1.0f, 0.0f, 1.0f});
            QE::Debug::DrawLineDefaults(from, QE::Vector3{u.y, -u.x, 0.0f}, QE::Color{0.0f, 0.0f, 1.0f, 1.0f});
            QE::Debug::DrawLineDefaults(from, Flat(-u), QE::Color{1.0f, 0.0f, 0.0f, 1.0f});
            QE::Debug::DrawLineDefaults(from, Flat(normal), QE::Color{1.0f, 1.0f, 1.0f, 1.0f});
        }
    }
    if (n >= 3 && water.drawSubmergedPolygon)
        for (size_t k = 0; k < n; ++k)
            QE::Debug::DrawLineDefaults(Flat(points[k]), Flat(points[(k + 1) % n]),
                                QE::Color{0.0f, 0.0f, 1.0f, 1.0f});
}

} // namespace water_buoyancy

void WaterBody::ApplyDisplacement()
{
    QE::Ref<QE::List<QE::Vector2>> handles{shapeBuilder->handles};
    // Handle 1 is the bottom one, so the undisturbed surface is bodyHeight above it, in local
    // space; the next line takes it to world space for the comparison with the bounds.
    surfaceY = handles->GetItem(1).y + bodyHeight;
    surfaceWorldPoint = water_buoyancy::World(this, QE::Vector3{0.0f, surfaceY, 0.0f});
    const int32_t count = collidersInside->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const QE::Ref<QE::Collider2D> collider = collidersInside->GetItem(i);
        QE::Ref<QE::GameObject> go = collider->get_gameObject();
        QE::Bounds bounds = QE::GetComponentOf<QE::Collider2D>(go)->get_bounds();
        if (!(bounds.GetMin().y < surfaceWorldPoint.y))
            continue;
        const water_buoyancy::Line line = water_buoyancy::SurfaceLine(handles.Get(), surfaceWorldPoint.y);
        float area = 0.0f;
        water_buoyancy::ForEachCutShape(*this, &*go, line,
                                        [&](water_buoyancy::Span piece) { area = water_buoyancy::PolygonArea(piece); });
        // Spreads the submerged area over the water's width: an area of 2 in water 10 wide lifts
        // the level by 0.2.
        const float rise = area / std::fabs(handles->GetItem(2).x - handles->GetItem(3).x);
        // The rise is added to displacementRise, which is not reset here. The surface goes up at
        // once as well, so later colliders in the list are cut at the level already raised by
        // earlier ones.
        displacementRise += rise;
        surfaceY += rise;
        surfaceWorldPoint.y += rise;
    }
}

void WaterBody::PolygonBuoyancy()
{
    QE::Ref<QE::List<QE::Vector2>> handles{shapeBuilder->handles};
    QE::Ref<QE::List<QE::Collider2D*>> inside(collidersInside);
    const int32_t count = inside->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        QE::Ref<QE::Collider2D> collider = inside->GetItem(i);
        QE::Ref<QE::GameObject> go{collider->get_gameObject()};
        QE::Bounds bounds = QE::GetComponentOf<QE::Collider2D>(&*go)->get_bounds();
        // One surface height, read under the bounds' centre, serves the whole body, so the cut is
        // level even where the surface slopes across it.
        const float sY = water_buoyancy::SurfaceAt(this, bounds.GetCenter().x);
        // Cleared before the test below, so a body above the surface leaves zeros in these fields
        // and not the previous body's values.
        submergedArea = displacedMass = 0.0f;
        if (!(bounds.GetMin().y < sY))
            continue;
        const water_buoyancy::Line line = water_buoyancy::SurfaceLine(handles.Get(), sY);
        if (water_buoyancy::IsPlayer(collider))
        {
            water_buoyancy::Buffer& box = water_buoyancy::ShapeBuffer();
            water_buoyancy::PlayerBoxPointsInto(*this, collider.Get(), box);
            // The player's box differs from the collider's bounds, so it can be clear of the water
            // even though the bounds dip in. Index 1 is its lower left corner.
            if (box[1].y > sY)
                continue;
            water_buoyancy::Buffer& piece = water_buoyancy::PieceBuffer();
            polygon_clipper::ClipInto(box, line.a, line.b, piece);
            water_buoyancy::ApplyPolygonForces(*this, collider, piece);
            continue;
        }
        water_buoyancy::ForEachCutShape(*this, &*go, line, [&](water_buoyancy::Span piece) {
            water_buoyancy::ApplyPolygonForces(*this, collider, piece);
        });
    }
}

// Expects a polygon already cut at the surface, with counter-clockwise points; one wound the other
// way counts as having no area and gets no force.
void WaterBody::ApplyPolygonForces(QE::Ref<QE::Collider2D> collider, water_buoyancy::Points polygon)
{
    if (collider == nullptr)
        return;
    water_buoyancy::Points points(polygon);
    water_buoyancy::ApplyPolygonForces(*this, collider, water_buoyancy::Span(points.begin(), points.end()));
}

void WaterBody::FloatBuoyancy()
{
    QE::Ref<QE::List<QE::Collider2D*>> inside(collidersInside);
    const int32_t count = inside->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        QE::Ref<QE::Collider2D> collider(inside->GetItem(i));
        QE::Ref<QE::GameObject> go(collider->get_gameObject());
        QE::Ref<QE::Rigidbody2D> body(QE::GetComponentOf<QE::Rigidbody2D>(&*go));
        const QE::Vector3 c = collider->get_bounds().GetCenter();
        // The offset is turned with the body, so the force point follows its rotation.
        forcePoint = c + collider->get_transform()->TransformDirection(forcePointOffset);
        const float sY = water_buoyancy::SurfaceAt(this, c.x);
        // The factor is 1 at the surface, grows with depth and reaches 0 at floatHeight above it.
        // With floatHeight 2, a point 1 below the surface gives 1 + 1 / 2 = 1.5, and one 2 above
        // gives 0 and is skipped.
        floatForceFactor = 1.0f - (forcePoint.y - sY) / floatHeight;
        if (!(floatForceFactor > 0.0f))
            continue;
        QE::Bounds bounds = QE::GetComponentOf<QE::Collider2D>(&*go)->get_bounds();
        if (!(bounds.GetMin().y < sY))
            continue;
        const QE::Vector2 gravity = QE::Physics2D::get_gravity();
        // Upward speed lowers the push and downward speed raises it, which damps the bobbing. With
        // factor 1.5, velocity 2, damping 0.25 and strength 1 the push is 1.5 - 0.5 = 1.
        const float push = (floatForceFactor - body->get_velocity().y * bounceDamping) * floatStrength;
        upliftForce = QE::Vector3{-gravity.x * push, -gravity.y * push, 0.0f};
        if (water_buoyancy::IsPlayer(&*collider))
            upliftForce *= playerBuoyancyScale;
        body->AddForceAtPosition(QE::Vector2{upliftForce.x, upliftForce.y}, QE::Vector2{forcePoint.x, forcePoint.y});
        const QE::Vector2 centre{c.x, c.y};
        const QE::Vector2 v = body->GetPointVelocity(centre);
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        // The drag grows with the square of the speed and points against it: v = (0, -3) with
        // floatDrag 0.1 gives (0, 0.9).
        body->AddForceAtPosition(v * (-speed * floatDrag), centre);
        // The torque opposes the spin in proportion to it, so turning dies down as well as
        // drifting.
        body->AddTorqueOfForce(-floatAngularDrag * body->get_angularVelocity());
    }
}
} // namespace Game
