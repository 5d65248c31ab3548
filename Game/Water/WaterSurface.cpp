// The water body's surface: the columns' damped springs and their coupling, the sine and random waves,
// splashes of falling bodies, the edges and level that follow the handle transforms or a target volume, and
// the colliders inside the trigger.
#include <algorithm>
#include <cmath>

#include "Game/Game.h"
#include "Game/Water/WaterData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace water_surface
{
using FloatList = QE::List<float>;
/// The most sine components a water sums.
constexpr int32_t kMaxWaveComponents = 64;
/// The splash linecasts' first array: room for the few bodies a column's segment meets.
constexpr int32_t kFirstLineHits = 8;
using HandleList = QE::List<QE::Vector2>;


QE::Vector3 World(QE::Component* owner, QE::Vector3 local)
{
    return owner->get_transform()->TransformPoint(local);
}

/// A column index from a distance along the water: floor(distance / spacing), kept in [0, last] (a non-finite
/// or out-of-range quotient never reaches the integer conversion).
int32_t ColumnAt(double distance, double spacing, int32_t last)
{
    const double column = std::floor(distance / spacing);
    // Written as a negation so that a quotient that is not a number ends up at column 0 along with
    // the negative ones.
    if (!(column > 0.0))
        return 0;
    return column >= static_cast<double>(last) ? std::max(last, 0) : static_cast<int32_t>(column);
}

// Grows with zeros and shrinks from the end, so the columns that remain keep their values, counted
// from the left edge.
void Resize(FloatList* list, int32_t count)
{
    QE::Ref<FloatList> checked(list);
    while (checked->GetCount() < count)
        checked->Add(0.0f);
    while (checked->GetCount() > count)
        checked->RemoveAt(checked->GetCount() - 1);
}

void SetHandle(QE::Ref<HandleList> handles, int32_t index, float x, float y)
{
    handles->SetItem(index, QE::Vector2{x, y});
}
} // namespace water_surface

void WaterBody::Construct()
{
    moveThreshold = 0.001f;
    waveCount = 6;
    // StepSurface applies the stiffness, damping and spread once per physics step with no time
    // factor, so changing the length of that step changes the speed of the waves in seconds.
    springStiffness = 0.02f;
    springDamping = 0.04f;
    spread = 0.03f;
    floatHeight = 3.0f;
    bounceDamping = 0.15f;
    impactVelocityFactor = 0.0125f;
    spreadMultiplier = 8.0f;
    // Negative is downwards. A body must fall faster than this to push a column, and faster by
    // another 2 to show the splash prefab, so at the default the two limits are -2 and -4.
    splashVelocity = -2.0f;
    fluidDensity = 1.0f;
    circleSegments = 8;
    maxDrag = 500.0f;
    maxLift = 200.0f;
    dragCoefficient = 0.4f;
    liftCoefficient = 0.25f;
    randomWaveInterval = 0.5f;
    amplitudeMax = 0.1f;
    amplitudeMin = 0.01f;
    waveNumberMax = 2.0f;
    waveNumberMin = 0.8f;
    phaseSpeedMax = 0.1f;
    phaseSpeedMin = 0.02f;
    randomImpulseMax = 0.1f;
    randomImpulseMin = -0.1f;
    floatStrength = 4.0f;
    floatDrag = 0.1f;
    floatAngularDrag = 0.01f;
    maxSplashDepth = 1.0f;
    playerBoxSize = QE::Vector2{1.0f, 1.0f};
    playerBuoyancyScale = 0.5f;
    drawSubmergedPolygon = true;
    randomNeighbourShare = 0.5f;
    sineWaveFactor = 0.05f;
}

// Needs the shape builder's mesh to be on the filter already, with at least two columns, and takes
// the still water's height from it.
void WaterBody::Awake()
{
    mesh = QE::GetComponentOf<QE::MeshFilter>(this)->get_sharedMesh();
    shapeBuilder = QE::GetComponentOf<WaterShapeBuilder>(this);
    vertices = mesh->get_vertices();
    uvs = mesh->get_uv();
    QE::ArrayRef<QE::Vector3> points(vertices);
    // The mesh has two rows, the bottom first and the surface second. With 62 vertices there are
    // 31 columns, and the surface vertex of column i is at 31 + i; the rest of the class indexes
    // the points this way.
    columnCount = points.Length() / 2;
    const QE::Vector3 p = points[static_cast<int64_t>(columnCount) + 1];
    surfaceWorldPoint = water_surface::World(this, p);
    surfaceY = restSurfaceY = p.y;

    QE::Ref<QE::List<QE::Vector2>> handles{shapeBuilder->handles};
    bodyHeight = std::fabs(handles->GetItem(0).y - handles->GetItem(1).y);
    bodyArea = bodyHeight * std::fabs(handles->GetItem(2).x - handles->GetItem(3).x);

    splashedSegments = QE::List<bool>::New();
    segmentsSplashedThisStep = QE::List<int32_t>::New();
    waveAmplitudes = water_surface::FloatList::New();
    waveNumbers = water_surface::FloatList::New();
    wavePhaseSpeeds = water_surface::FloatList::New();
    columnVelocities = water_surface::FloatList::New();
    columnAccelerations = water_surface::FloatList::New();
    leftDeltas = water_surface::FloatList::New();
    rightDeltas = water_surface::FloatList::New();
    collidersInside = QE::List<QE::Collider2D*>::New();
    pendingSplashSounds = QE::List<QE::Collider2D*>::New();
    sineTerms = water_surface::FloatList::New();
    for (int32_t i = 0; i < columnCount; ++i)
    {
        columnVelocities->Add(0.0f);
        columnAccelerations->Add(0.0f);
        leftDeltas->Add(0.0f);
        rightDeltas->Add(0.0f);
        sineTerms->Add(0.0f);
    }
    // A segment joins two neighbouring columns, so there is one fewer of them than of columns.
    for (int32_t i = 0; i + 1 < columnCount; ++i)
        splashedSegments->Add(false);

    // Starting from the handles' present places keeps the first FollowHandles from taking them for
    // a movement.
    if (QE::Exists(topHandle))
        lastTopY = topHandle->get_position().y;
    if (QE::Exists(bottomHandle))
        lastBottomY = bottomHandle->get_position().y;
    if (QE::Exists(leftHandle))
        lastLeftX = leftHandle->get_position().x;
    if (QE::Exists(rightHandle))
        lastRightX = rightHandle->get_position().x;
    InitRandomWaves();
}

void WaterBody::InitRandomWaves()
{
    // The count is a scene value built element by element: one past any useful sum is refused rather than
    // left to fill the memory, and the water then has no sine components.
    if (waveCount > water_surface::kMaxWaveComponents)
    {
        QE::Debug::LogError(QE::ManagedText<Data::kWaterWavesRefused>());
        waveCount = 0;
    }
    // The three lists share the index k, one entry to each component. A count of zero or less adds
    // none, and SineSum then gives 0.
    for (int32_t k = 0; k < waveCount; ++k)
    {
        waveAmplitudes->Add(QE::Random::Range(amplitudeMin, amplitudeMax));
        waveNumbers->Add(QE::Random::Range(waveNumberMin, waveNumberMax));
        wavePhaseSpeeds->Add(QE::Random::Range(phaseSpeedMin, phaseSpeedMax));
    }
    // The first half of the components gets a negated phase speed, so the waves run both ways
    // along the water: of six, components 0 to 2 are turned round; of five, 0 and 1.
    if (waveCount >= 2)
        for (int32_t k = 0; k < waveCount / 2; ++k)
            wavePhaseSpeeds->SetItem(k, -wavePhaseSpeeds->GetItem(k));
}

// The waves add their velocity before the springs move the surface, and a new level or size is
// applied after that, so buoyancy and the mesh see the final heights of the step. The arrays are
// edited in place and reach the mesh just once, at the end.
void WaterBody::FixedUpdate()
{
    if (displaceWater)
        ApplyDisplacement();
    if (waveMode == 2)
        StepSineWaves();
    else if (waveMode == 1 && !randomWaveRunning)
        StartRandomWave();
    FollowHandles();
    StepSurface();
    ApplyPendingChanges();
    if (interactionMode == 0)
    {
        if (buoyancyMode == 0)
            PolygonBuoyancy();
        else if (buoyancyMode == 1)
            FloatBuoyancy();
    }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    // Cleared last because PlaceHandles, ReadMesh and ApplyLevel add it to the level during the
    // step.
    displacementRise = 0.0f;
}

void WaterBody::StepSineWaves()
{
    // Counts physics steps, not seconds, so the phase speeds are radians per step: at 0.1 a full
    // cycle takes about 63 steps.
    waveTime += 1.0f;
    QE::ArrayRef<QE::Vector3> points(vertices);
    QE::Ref<water_surface::FloatList> velocities(columnVelocities);
    for (int32_t i = 0; i < columnCount; ++i)
    {
        const float s = SineSum(points[i].x);
        sineTerms->SetItem(i, s);
        // The sum goes into the velocity and not the height, so the springs and their damping
        // still shape the wave. A sum of 0.2 adds 0.01 at the default factor.
        velocities->SetItem(i, velocities->GetItem(i) + s * sineWaveFactor);
    }
}

float WaterBody::SineSum(float x)
{
    float sum = 0.0f;
    for (int32_t k = 0; k < waveCount; ++k)
        sum += waveAmplitudes->GetItem(k) *
               std::sin(waveNumbers->GetItem(k) * x + waveTime * wavePhaseSpeeds->GetItem(k));
    return sum;
}

void WaterBody::StartRandomWave()
{
    StartCoroutine_Auto(RandomWaveRoutine());
}

QE::ManagedObject* WaterBody::RandomWaveRoutine()
{
    // Set before the wait and cleared after it, so the interval is the pause before FixedUpdate
    // may start the next wave.
    randomWaveRunning = true;
    const int32_t column = QE::Random::RandomRangeInt(0, columnCount - 1);
    const float kick = QE::Random::Range(randomImpulseMin, randomImpulseMax);
    QE::Ref<water_surface::FloatList> velocities(columnVelocities);
    // The neighbours get a share of the kick to soften the bump: 0.08 here gives 0.04 on either
    // side at the default share. The tests around them leave out a neighbour beyond the ends.
    velocities->SetItem(column, velocities->GetItem(column) + kick);
    if (column >= 1)
        velocities->SetItem(column - 1, velocities->GetItem(column - 1) + kick * randomNeighbourShare);
    if (column < columnCount - 1)
        velocities->SetItem(column + 1, velocities->GetItem(column + 1) + kick * randomNeighbourShare);
    co_yield QE::New<QE::WaitForSeconds>(randomWaveInterval);
    randomWaveRunning = false;
}

// Measures from the bottom handle, which stays where it is, and changes heights alone. With the
// bottom at -2, a body height of 4 and a rise of 0.2, the top goes to 2.2 and the sides to 0.1.
void WaterBody::PlaceHandles()
{
    QE::Ref<water_surface::HandleList> handles{shapeBuilder->handles};
    const float bottomY = handles->GetItem(1).y;
    water_surface::SetHandle(handles, 0, handles->GetItem(0).x, bottomY + bodyHeight + displacementRise);
    const float middle = bottomY + bodyHeight / 2.0f + displacementRise / 2.0f;
    water_surface::SetHandle(handles, 2, handles->GetItem(2).x, middle);
    water_surface::SetHandle(handles, 3, handles->GetItem(3).x, middle);
}

// Turns the movements of the handle transforms, the target volume and the displacement into new
// local handles and a body height. It leaves the mesh alone and just marks what
// ApplyPendingChanges has to do: a level change keeps the columns, a rebuild remakes them.
void WaterBody::FollowHandles()
{
    rebuildPending = levelPending = false;
    QE::Ref<water_surface::HandleList> handles{shapeBuilder->handles};
    auto width = [&] { return std::fabs(handles->GetItem(2).x - handles->GetItem(3).x); };
    if (displaceWater && displacementRise != 0.0f)
    {
        levelPending = true;
        PlaceHandles();
    }
    if (useTargetVolume && std::fabs(targetVolume - lastVolume) > moveThreshold)
    {
        // The change of the target is added, so the area need not equal the target itself. With an
        // area of 20 and a width of 10, a target going from 3 to 8 gives an area of 25 and a
        // height of 2.5.
        bodyArea += targetVolume - lastVolume;
        lastVolume = targetVolume;
        bodyHeight = bodyArea / width();
        PlaceHandles();
        rebuildPending = true;
    }
    if (QE::Exists(topHandle))
    {
        const float y = topHandle->get_position().y;
        // The last position moves on just when a change is accepted, so a slow drift adds up until
        // it passes the threshold and is not lost.
        if (std::fabs(y - lastTopY) > moveThreshold)
        {
            // The bottom stays, so moving the top changes the height, and the area has to follow
            // it.
            bodyHeight += y - lastTopY;
            bodyArea = bodyHeight * width();
            lastTopY = y;
            PlaceHandles();
            levelPending = true;
        }
    }
    if (QE::Exists(bottomHandle))
    {
        const float y = bottomHandle->get_position().y;
        if (std::fabs(y - lastBottomY) > moveThreshold)
        {
            const QE::Vector2 bottom = handles->GetItem(1);
            // The body height is untouched, so PlaceHandles carries the top and sides along and
            // the whole body moves. The step is measured from lastBottomY, which is therefore
            // updated afterwards.
            water_surface::SetHandle(handles, 1, bottom.x, bottom.y + (y - lastBottomY));
            PlaceHandles();
            lastBottomY = y;
            levelPending = true;
        }
    }
    auto followSide = [&](QE::Transform* handle, float& last, int32_t index) {
        if (!QE::Exists(handle))
            return;
        const float x = handle->get_position().x;
        if (!(std::fabs(x - last) > moveThreshold))
            return;
        const QE::Vector2 side = handles->GetItem(index);
        water_surface::SetHandle(handles, index, side.x + (x - last), side.y);
        last = x;
        const float w = width();
        if (keepAreaOnResize)
        {
            // With the area kept, narrowing the water raises it: an area of 20 going from a width
            // of 10 to 8 goes from a height of 2 to 2.5.
            bodyHeight = bodyArea / w;
            water_surface::SetHandle(handles, 0, handles->GetItem(0).x,
                                     handles->GetItem(1).y + bodyHeight + displacementRise);
        }
        // The top and bottom handles return to the middle, because the trigger box is centred on
        // the bottom handle's x.
        const float middleX = handles->GetItem(2).x + w / 2.0f;
        water_surface::SetHandle(handles, 0, middleX, handles->GetItem(0).y);
        water_surface::SetHandle(handles, 1, middleX, handles->GetItem(1).y);
        rebuildPending = true;
    };
    followSide(leftHandle.Get(), lastLeftX, 2);
    followSide(rightHandle.Get(), lastRightX, 3);
}

void WaterBody::ApplyPendingChanges()
{
    // The rebuild comes first and replaces the level change, since it takes the new heights from
    // the same handles.
    if (rebuildPending)
        RebuildKeepingWaves();
    else if (levelPending)
        ApplyLevel();
}

// Carries the waves over a rebuild as offsets from the still level, matched by column from the
// left edge: an offset of 0.1 on a surface going from 2 to 2.5 ends at 2.6. Added columns start
// flat and the offsets of removed ones are dropped. The builder must write to the same mesh that
// ReadMesh reads.
void WaterBody::RebuildKeepingWaves()
{
    QE::ArrayRef<QE::Vector3> before(vertices);
    QE::ArrayRef<float> saved = QE::ArrayRef<float>::New(columnCount);
    // Has to come before ReadMesh, which replaces restSurfaceY, the points and the column count.
    for (int32_t i = 0; i < columnCount; ++i)
        saved[i] = before[static_cast<int64_t>(columnCount) + i].y - restSurfaceY;
    savedOffsets = saved;
    shapeBuilder->Rebuild();
    ReadMesh();
    QE::ArrayRef<QE::Vector3> after(vertices);
    const int32_t kept = std::min(saved.Length(), columnCount);
    for (int32_t i = 0; i < kept; ++i)
        after[static_cast<int64_t>(columnCount) + i].y = surfaceY + saved[i];
}

void WaterBody::ReadMesh()
{
    vertices = mesh->get_vertices();
    uvs = mesh->get_uv();
    QE::ArrayRef<QE::Vector3> points(vertices);
    columnCount = points.Length() / 2;
    QE::Ref<water_surface::HandleList> handles{shapeBuilder->handles};
    // Worked out from the handle and body height, not read from the vertices, which the builder
    // has rounded to three decimals.
    restSurfaceY = surfaceY = handles->GetItem(1).y + bodyHeight + displacementRise;
    surfaceWorldPoint = water_surface::World(this, points[static_cast<int64_t>(columnCount) + 1]);
    // The per-column lists must match the new count before the next step indexes them; surviving
    // columns keep their motion.
    water_surface::Resize(columnVelocities.Get(), columnCount);
    water_surface::Resize(columnAccelerations.Get(), columnCount);
    water_surface::Resize(leftDeltas.Get(), columnCount);
    water_surface::Resize(rightDeltas.Get(), columnCount);
    water_surface::Resize(sineTerms.Get(), columnCount);
    QE::Ref<QE::List<bool>> splashed(splashedSegments);
    while (splashed->GetCount() < columnCount - 1)
        splashed->Add(false);
    while (splashed->GetCount() > std::max(columnCount - 1, 0))
        splashed->RemoveAt(splashed->GetCount() - 1);
}

// Moves the existing columns to a new level without remaking the mesh. The offsets are taken
// against the old restSurfaceY, so that is replaced only after the loops.
void WaterBody::ApplyLevel()
{
    QE::ArrayRef<QE::Vector3> points(vertices);
    QE::ArrayRef<QE::Vector2> coords(uvs);
    QE::ArrayRef<float> saved = QE::ArrayRef<float>::New(columnCount);
    for (int32_t i = 0; i < columnCount; ++i)
        saved[i] = points[static_cast<int64_t>(columnCount) + i].y - restSurfaceY;
    savedOffsets = saved;
    QE::Ref<WaterShapeBuilder> builder(shapeBuilder);
    QE::Ref<water_surface::HandleList> handles(builder->handles);
    const QE::Vector2 top = handles->GetItem(0);
    const QE::Vector2 bottom = handles->GetItem(1);
    const float h = std::fabs(top.y - bottom.y);
    const float ratio = h / builder->textureWorldSize.y;
    for (int32_t i = 0; i < columnCount; ++i)
    {
        // The same rule as in GenerateGrid, and the two must agree or the texture would jump
        // between a level change and a rebuild. The surface row keeps its v.
        coords[i].y = builder->clampBottomUv && ratio > 1.0f ? 0.0f : 1.0f - ratio;
        points[i].y = bottom.y;
        points[static_cast<int64_t>(columnCount) + i].y = top.y + saved[i];
    }
    QE::Ref<QE::BoxCollider2D> box(QE::GetComponentOf<QE::BoxCollider2D>(this));
    box->set_size(QE::Vector2{builder->width, h + builder->colliderTopMargin});
    box->set_offset(QE::Vector2{bottom.x, bottom.y + h / 2.0f + builder->colliderTopMargin / 2.0f});
    restSurfaceY = surfaceY = bottom.y + bodyHeight + displacementRise;
    surfaceWorldPoint = water_surface::World(this, points[static_cast<int64_t>(columnCount) + 1]);
}

/// The line's hits, every one in LinecastAll's order, in `lineHits` (made on first use, doubled while a line
/// fills it); the number of them. A step of steady splashes allocates nothing managed.
int32_t WaterBody::LinecastInto(QE::Vector2 start, QE::Vector2 end)
{
    if (!lineHits)
        lineHits = QE::ArrayRef<QE::RaycastHit2D>::New(water_surface::kFirstLineHits);
    int32_t found = QE::Physics2D::LinecastNonAlloc(start, end, lineHits);
    // A full array may have cut hits off, so the cast is repeated with twice the room: 8 hits in 8
    // places lead to an array of 16. Entries past the returned number can be left from an earlier
    // line.
    while (found == lineHits.Length())
    {
        lineHits = QE::ArrayRef<QE::RaycastHit2D>::New(found * 2);
        found = QE::Physics2D::LinecastNonAlloc(start, end, lineHits);
    }
    return found;
}

void WaterBody::StepSurface()
{
    QE::ArrayRef<QE::Vector3> points(vertices);
    QE::Ref<water_surface::FloatList> velocities(columnVelocities);
    QE::Ref<QE::List<int32_t>> splashedNow(segmentsSplashedThisStep);
    const int32_t n = columnCount;
    if (interactionMode == 0 && collidersInside->GetCount() > 0)
    {
        QE::Ref<WaterShapeBuilder> builder(shapeBuilder);
        QE::Ref<water_surface::HandleList> handles(builder->handles);
        const QE::Vector2 leftPoint = handles->GetItem(2);
        const float left = water_surface::World(this, QE::Vector3{leftPoint.x, leftPoint.y, 0.0f}).x;
        splashedNow->Clear();
        for (int32_t o = 0; o < collidersInside->GetCount(); ++o)
        {
            const QE::Ref<QE::Collider2D> collider = collidersInside->GetItem(o);
            QE::Bounds bounds = collider->get_bounds();
            const double cx = bounds.GetCenter().x;
            const double e = bounds.GetExtents().x;
            const double d = std::fabs(static_cast<double>(left) - cx);
            const double spacing = 1.0 / static_cast<double>(builder->columnsPerUnit);
            const double w = std::fabs(handles->GetItem(3).x - handles->GetItem(2).x);
            // The collider's reach from the water's left edge, as column indices. With its centre
            // 3 units in, an extent of 0.5 and 3 columns per unit, 7.5 and 10.5 become 7 and 10,
            // so segments 7 to 9 are cast. The limit of n - 1 keeps j + 1 inside the surface row.
            const int32_t first = water_surface::ColumnAt(std::max(d - e, 0.0), spacing, n - 1);
            const int32_t last = water_surface::ColumnAt(std::min(w, d + e), spacing, n - 1);
            for (int32_t j = first; j < last; ++j)
            {
                const QE::Vector3 a = water_surface::World(this, points[static_cast<int64_t>(n) + j]);
                const QE::Vector3 b = water_surface::World(this, points[static_cast<int64_t>(n) + j + 1]);
                const int32_t found = LinecastInto(QE::Vector2{a.x, a.y}, QE::Vector2{b.x, b.y});
                // Taken after the call, which may have put a larger array in place of the old one.
                const QE::ArrayRef<QE::RaycastHit2D> hits(lineHits);
                for (int32_t h = 0; h < found; ++h)
                {
                    QE::RaycastHit2D& hit = hits[h];
                    QE::Rigidbody2D* body = hit.GetRigidbody().Get();
                    if (!QE::Exists(body))
                        continue;
                    // This is the collider the line met, which need not be the one from
                    // collidersInside whose reach is being scanned.
                    QE::Ref<QE::Collider2D> collider(hit.GetCollider());
                    QE::Bounds hitBounds = collider->get_bounds();
                    const float centreY = hitBounds.GetCenter().y;
                    if (centreY < surfaceWorldPoint.y)
                        continue;
                    const float size = hitBounds.GetSize().y;
                    // How far the body's lower edge is under the surface: a size of 4 with its
                    // centre 0.5 above gives 1.5, too deep for the default limit of 1, so it no
                    // longer counts as entering.
                    const float depth = size / 2.0f - std::fabs(surfaceWorldPoint.y - centreY);
                    if (depth > std::min(maxSplashDepth, size))
                        continue;
                    const float vy = body->get_velocity().y;
                    if (!(vy < splashVelocity))
                        continue;
                    // The velocity is set, not added to, so several hits on one column do not pile
                    // up. A fall at -6 gives -0.075.
                    velocities->SetItem(j, vy * impactVelocityFactor);
                    // splashedSegments still holds the marks made at the end of the previous step,
                    // so a segment that has just shown a splash does not show another in the next
                    // step.
                    if (!splashedSegments->GetItem(j) && QE::Exists(splashPrefab) &&
                        vy < splashVelocity - 2.0f)
                    {
                        // OnTriggerEnter2D takes in one player collider at a time; others carrying
                        // the tag push the column but get neither effect nor sound.
                        if (collider->CompareTag(QE::ManagedText<Data::kPlayerTag>()) &&
                            !collidersInside->Contains(collider.Get()))
                            continue;
                        splashedNow->Add(j);
                        auto splash = QE::Cast<QE::GameObject>(
                            QE::Object::InstantiateAt(splashPrefab, QE::Vector3{a.x, a.y, 0.0f}, QE::Quaternion::Euler(270.0f, 0.0f, 0.0f)).Get());
                        QE::Ref<QE::Renderer> own(QE::GetComponentOf<QE::Renderer>(this));
                        QE::Ref<QE::Renderer> shown(QE::GetComponentOf<QE::Renderer>(splash));
                        shown->set_sortingLayerName(own->get_sortingLayerName());
                        // One place lower in the water's own layer, so the splash is drawn behind
                        // the water.
                        shown->set_sortingOrder(own->get_sortingOrder() - 1);
                        splash->get_transform()->set_parent(get_transform());
                        QE::Object::Destroy(splash, 1.0f);
                    }
                    if (QE::Exists(splashSound) && pendingSplashSounds->Contains(collider.Get()))
                    {
                        QE::GetComponentOf<QE::AudioSource>(this)->PlayOneShot(splashSound, 1.0f);
                        // Taking the collider off the list gives one sound for each entry into the
                        // trigger, however many segments it meets.
                        pendingSplashSounds->Remove(collider.Get());
                    }
                }
            }
        }
    }
    // Done after the collisions, which needed the old marks.
    QE::Ref<QE::List<bool>> splashed(splashedSegments);
    for (int32_t j = 0; j < splashed->GetCount(); ++j)
        splashed->SetItem(j, false);
    for (int32_t k = 0; k < splashedNow->GetCount(); ++k)
        splashed->SetItem(splashedNow->GetItem(k), true);

    auto y = [&](int32_t i) -> float& { return points[static_cast<int64_t>(n) + i].y; };
    QE::Ref<water_surface::FloatList> accelerations(columnAccelerations);
    QE::Ref<water_surface::FloatList> lefts(leftDeltas);
    QE::Ref<water_surface::FloatList> rights(rightDeltas);
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = y(i) - surfaceY;
        // A damped spring about the still level, with the velocity updated before the height that
        // uses it. An offset of 0.1 at rest gives an acceleration and velocity of -0.002, and a
        // new offset of 0.098.
        const float a = -springStiffness * x - velocities->GetItem(i) * springDamping;
        accelerations->SetItem(i, a);
        velocities->SetItem(i, velocities->GetItem(i) + a);
        y(i) = surfaceY + x + velocities->GetItem(i);
    }
    // This pass reads the heights and changes just velocities, so each difference comes from the
    // same state of the surface whatever the column order. A column 0.1 above its left neighbour
    // gives a delta of 0.003 and adds 0.024 to that neighbour's velocity.
    for (int32_t i = 0; i < n; ++i)
    {
        if (i >= 1)
        {
            lefts->SetItem(i, spread * (y(i) - y(i - 1)));
            velocities->SetItem(i - 1, velocities->GetItem(i - 1) + lefts->GetItem(i) * spreadMultiplier);
        }
        if (i <= n - 2)
        {
            rights->SetItem(i, spread * (y(i) - y(i + 1)));
            velocities->SetItem(i + 1, velocities->GetItem(i + 1) + rights->GetItem(i) * spreadMultiplier);
        }
    }
    // The heights move in a pass of their own, with the same end tests as above. The higher column
    // gives its neighbour 0.003 and gets -0.003 back, so the sum of the heights does not change.
    for (int32_t i = 0; i < n; ++i)
    {
        if (i >= 1)
            y(i - 1) += lefts->GetItem(i);
        if (i <= n - 2)
            y(i + 1) += rights->GetItem(i);
    }
}

void WaterBody::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    QE::Ref<QE::List<QE::Collider2D*>> inside(collidersInside);
    if (inside->Contains(other.Get()))
        return;
    const bool player = other->CompareTag(QE::ManagedText<Data::kPlayerTag>());
    // While one player collider is inside, further ones are ignored, so a player made of several
    // colliders counts once.
    if (player && playerInside)
        return;
    inside->Add(other.Get());
    pendingSplashSounds->Add(other.Get());
    if (player)
        playerInside = true;
}

void WaterBody::OnTriggerExit2D(QE::Ref<QE::Collider2D> other)
{
    QE::Ref<QE::List<QE::Collider2D*>> inside(collidersInside);
    // A collider that was not taken in at entry is ignored here too, so a second player collider
    // leaving does not clear playerInside.
    if (!inside->Contains(other.Get()))
        return;
    if (other->CompareTag(QE::ManagedText<Data::kPlayerTag>()))
        playerInside = false;
    inside->Remove(other.Get());
    // Dropped along with the collider, so a sound that was never played does not wait for its next
    // visit.
    pendingSplashSounds->Remove(other.Get());
}
} // namespace Game
