// The 2D physics bindings reached by their full texts: rigidbody and collider members on live and destroyed
// components, and the queries' hits handed back with the colliders as their managed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DScriptClasses.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

using namespace BindingTests;

namespace
{
/// A hit as the managed struct holds it.
struct ScriptHit2D
{
    // The bindings write through a pointer to this struct, so order and sizes are fixed: three
    // vectors of 8 bytes, two floats and an 8-byte reference make 24 + 8 + 8 = 40. The tests pass
    // that 40 as the element size of hit arrays.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // The managed object of the collider that was hit. On a miss it keeps what the caller put
    // there, so the tests zero the struct first.
    ScriptingObjectPtr collider;
};

// Filled by the bounds getter through a pointer, center first. The extents are compared with the
// native m_Extent, so they are half sizes.
struct ScriptBounds
{
    Vector3f center;
    Vector3f extents;
};

using Vector2Out = void(ScriptingObjectPtr, Vector2f*);
using Vector2In = void(ScriptingObjectPtr, const Vector2f*);
using FloatGet = float(ScriptingObjectPtr);
using FloatSet = void(ScriptingObjectPtr, float);
using BoolGet = uint8_t(ScriptingObjectPtr);
using BoolSet = void(ScriptingObjectPtr, uint8_t);
using ObjectGet = ScriptingObjectPtr(ScriptingObjectPtr);
using ArrayGet = ScriptingArrayPtr(ScriptingObjectPtr);
using ForceCall = void(ScriptingObjectPtr, const Vector2f*, int32_t);
using RaycastCall = int32_t(const Vector2f*, const Vector2f*, float, int32_t, float, float, ScriptHit2D*);
using RaycastAllCall = ScriptingArrayPtr(const Vector2f*, const Vector2f*, float, int32_t, float, float);
using LinecastAllCall = ScriptingArrayPtr(const Vector2f*, const Vector2f*, int32_t, float, float);
using LinecastNonAllocCall = int32_t(const Vector2f*, const Vector2f*, ScriptingArrayPtr, int32_t, float, float);
using CircleCastCall = void(const Vector2f*, float, const Vector2f*, float, int32_t, float, float, ScriptHit2D*);
using OverlapCircleCall = ScriptingObjectPtr(const Vector2f*, float, int32_t, float, float);
using GravityOut = void(Vector2f*);
using GravityIn = void(const Vector2f*);

// Used as the pair -kNoDepth and kNoDepth, a range that shuts out no finite depth.
constexpr float kNoDepth = std::numeric_limits<float>::infinity();

// Adds the physics manager, the time manager and the 2D physics settings to the scripting fixture,
// new for each test. Make builds the bodies and colliders and notes the roots, so that TearDown
// can destroy them while the managers still exist.
class Physics2DBindings : public BindingsFixture
{
protected:
    void SetUp() override
    {
        BindingsFixture::SetUp();
        // Allocated under kMemPhysics2D, and TearDown has to delete it under the same label.
        m_Manager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        // The manager is published in two places, the interface and the shared state. TearDown
        // clears both before it deletes the manager.
        SetIPhysics2D(m_Manager);
        GetPhysics2DState()->manager = m_Manager;
        m_Time = Install<TimeManager>(kTimeManagerSlot);
        m_Settings = Install<Physics2DSettings>(kPhysics2DSettingsSlot);
    }
    // Takes down in the reverse order of use: game objects first, while the managers that their
    // components belong to are alive, then the slots, then the managers, and the base fixture
    // last.
    void TearDown() override
    {
        // Holds roots only; a child goes together with its root and must not be destroyed a second
        // time.
        for (GameObject* go : m_Objects)
            DestroyGameObjectImmediate(go);
        // The slots are emptied before the deletes below, so that no slot points at a freed
        // manager in between.
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        Object::DeleteObject(m_Settings);
        Object::DeleteObject(m_Time);
        GetPhysics2DState()->manager = nullptr;
        SetIPhysics2D(nullptr);
        QuarnDelete(m_Manager, kMemPhysics2D);
        BindingsFixture::TearDown();
    }

    // Produces a manager of T's class and puts it into the slot. The caller keeps the pointer and
    // has to empty the slot and delete the object itself.
    template <class T> static T* Install(int32_t slot)
    {
        auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset runs before the object goes into the slot, so whoever reads the slot finds default
        // values.
        manager->Reset();
        SetManagerInSlot(slot, manager);
        return manager;
    }

    /// A root game object at `position` (kept for the tear-down) with the component, which it returns.
    template <class T> T* Make(const char* name, const Vector3f& position, GameObject* parent = nullptr)
    {
        GameObject* go = NewGameObject(name, parent);
        // Placed before the component is added, so that the component starts at the final
        // position.
        TransformOf(go).SetPosition(position);
        if (parent == nullptr)
            m_Objects.push_back(go);
        std::string error;
        auto* component = static_cast<T*>(AddComponent(go, T::kClassID, nullptr, &error));
        // EXPECT and not ASSERT: a fatal assertion needs a function that returns void. The text in
        // error tells why adding failed.
        EXPECT_NE(component, nullptr) << error;
        return component;
    }

    Physics2DManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    // The root game objects from Make, in the order they were made.
    std::vector<GameObject*> m_Objects;
};
} // namespace

TEST_F(Physics2DBindings, RigidbodyMembersReachTheBodyAndAGoneOrForeignOneRaisesTheNullReference)
{
    ::Rigidbody2D* body = Make<::Rigidbody2D>("Body", {0, 0, 0});
    ScriptingObjectPtr twin = Twin(body);

    // Two different values of opposite sign, so a swapped or lost component would show.
    const Vector2f set{3, -4};
    Binding<Vector2In>("QuarnEngine.Rigidbody2D::INTERNAL_set_velocity(QuarnEngine.Vector2&)")(twin, &set);
    Vector2f velocity{};
    Binding<Vector2Out>("QuarnEngine.Rigidbody2D::INTERNAL_get_velocity(QuarnEngine.Vector2&)")(twin, &velocity);
    EXPECT_FLOAT_EQ(velocity.x, 3.0f);
    EXPECT_FLOAT_EQ(velocity.y, -4.0f);

    Binding<FloatSet>("QuarnEngine.Rigidbody2D::set_angularVelocity(single)")(twin, 90.0f);
    EXPECT_NEAR(Binding<FloatGet>("QuarnEngine.Rigidbody2D::get_angularVelocity()")(twin), 90.0f, 1e-3f);

    // Any non-zero byte is true; the result is 0 or 1.
    auto* setKinematic = Binding<BoolSet>("QuarnEngine.Rigidbody2D::set_isKinematic(bool)");
    auto* getKinematic = Binding<BoolGet>("QuarnEngine.Rigidbody2D::get_isKinematic()");
    // A binding that merely copied the byte would give back 2 here and not 1.
    setKinematic(twin, 2);
    EXPECT_EQ(getKinematic(twin), 1);
    // Also needed further down: a kinematic body does not answer to impulses, so the check of the
    // force would fail.
    setKinematic(twin, 0);
    EXPECT_EQ(getKinematic(twin), 0);

    // An impulse of mode 1 changes the velocity at once by impulse / mass.
    const Vector2f before = body->GetVelocity();
    // Scaled by the mass, so the change is 2 whatever the body weighs: 2 * mass / mass.
    const Vector2f impulse{body->GetMass() * 2.0f, 0.0f};
    Binding<ForceCall>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForce(QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&,"
                       "QuarnEngine.ForceMode2D)")(twin, &impulse, 1);
    EXPECT_NEAR(body->GetVelocity().x, before.x + 2.0f, 1e-4f);

    // The body turning at 90 degrees per second: a point one unit to its right moves up at pi / 2.
    using PointVelocityCall = void(ScriptingObjectPtr, const Vector2f*, Vector2f*);
    // With no linear velocity the spin alone moves the point: w = pi / 2 and r = (1, 0) give (-w *
    // 0, w * 1) = (0, 1.5708).
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(90.0f);
    const Vector2f right{1, 0};
    Vector2f pointVelocity{};
    Binding<PointVelocityCall>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity("
                               "QuarnEngine.Rigidbody2D,QuarnEngine.Vector2&,QuarnEngine.Vector2&)")(twin, &right,
                                                                                                    &pointVelocity);
    EXPECT_NEAR(pointVelocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(pointVelocity.y, float(M_PI) / 2.0f, 1e-3f);

    auto* getAngular = Binding<FloatGet>("QuarnEngine.Rigidbody2D::get_angularVelocity()");
    // A transform's twin is no rigidbody, and a destroyed body's twin has no native object.
    ScriptingObjectPtr transformTwin = Twin(&TransformOf(body->GetGameObjectPtr()));
    // A twin of the wrong class, a null and a destroyed body all have to raise the same exception.
    EXPECT_EQ(RaisedBy([&] { getAngular(transformTwin); }), kNullReceiver);
    EXPECT_EQ(RaisedBy([&] { getAngular(nullptr); }), kNullReceiver);
    // Destroys the component alone. Its game object stays for TearDown, and body must not be used
    // after this line.
    DestroyObjectWithChecks(body, false);
    // Fatal on purpose: were the twin still tied to a native body, the two checks below would not
    // test a destroyed one.
    ASSERT_EQ(GetCachedPtrFromScriptingWrapper(twin), nullptr);
    EXPECT_EQ(RaisedBy([&] { getAngular(twin); }), kNullReceiver);
    EXPECT_EQ(RaisedBy([&] { setKinematic(twin, 1); }), kNullReceiver);
}

// Goes through the members in both directions: some are set natively and read by binding, others
// set by binding and read natively, so that a getter and a setter with the same mistake cannot
// hide each other.
TEST_F(Physics2DBindings, ColliderMembersReadAndWriteTheShapes)
{
    // The rigidbody sits on an ancestor: the search of the hierarchy finds it.
    ::Rigidbody2D* body = Make<::Rigidbody2D>("Body", {0, 0, 0});
    ::CircleCollider2D* circle = Make<::CircleCollider2D>("Wheel", {2, 0, 0}, body->GetGameObjectPtr());
    circle->SetRadius(0.75f);
    ScriptingObjectPtr circleTwin = Twin(circle);
    EXPECT_EQ(Binding<ObjectGet>("QuarnEngine.Collider2D::get_attachedRigidbody()")(circleTwin), Twin(body));
    EXPECT_FLOAT_EQ(Binding<FloatGet>("QuarnEngine.CircleCollider2D::get_radius()")(circleTwin), 0.75f);

    Binding<BoolSet>("QuarnEngine.Collider2D::set_isTrigger(bool)")(circleTwin, 7);
    EXPECT_TRUE(circle->GetIsTrigger());
    const Vector2f offset{0.5f, -0.25f};
    Binding<Vector2In>("QuarnEngine.Collider2D::INTERNAL_set_offset(QuarnEngine.Vector2&)")(circleTwin, &offset);
    EXPECT_FLOAT_EQ(circle->GetOffset().x, 0.5f);
    ScriptBounds bounds{};
    using BoundsCall = void(ScriptingObjectPtr, ScriptBounds*);
    Binding<BoundsCall>("QuarnEngine.Collider2D::INTERNAL_get_bounds(QuarnEngine.Bounds&)")(circleTwin, &bounds);
    // The expected box comes from the native collider and not from numbers worked out here. The
    // test is about the copy into the managed struct, which has to be exact.
    const AABB native = circle->GetBounds();
    EXPECT_EQ(bounds.center, native.m_Center);
    EXPECT_EQ(bounds.extents, native.m_Extent);

    BoxCollider2D* box = Make<BoxCollider2D>("Box", {0, 5, 0});
    ScriptingObjectPtr boxTwin = Twin(box);
    const Vector2f size{2, 3};
    Binding<Vector2In>("QuarnEngine.BoxCollider2D::INTERNAL_set_size(QuarnEngine.Vector2&)")(boxTwin, &size);
    Vector2f read{};
    Binding<Vector2Out>("QuarnEngine.BoxCollider2D::INTERNAL_get_size(QuarnEngine.Vector2&)")(boxTwin, &read);
    EXPECT_EQ(read, size);
    // A box is no circle.
    EXPECT_EQ(RaisedBy([&] { Binding<FloatGet>("QuarnEngine.CircleCollider2D::get_radius()")(boxTwin); }),
              kNullReceiver);

    // Only the first of several paths, as a copy.
    PolygonCollider2D* polygon = Make<PolygonCollider2D>("Polygon", {0, -5, 0});
    // Paths of different lengths: 3 points in the result mean the first path, 4 would mean the
    // second and 7 both.
    const Vector2f first[] = {{0, 0}, {1, 0}, {0, 1}};
    const Vector2f second[] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    polygon->GetPoly().SetPathCount(2);
    polygon->GetPoly().SetPath(0, first, 3);
    polygon->GetPoly().SetPath(1, second, 4);
    auto* getPoints = Binding<ArrayGet>("QuarnEngine.PolygonCollider2D::get_points()");
    ScriptingArrayPtr points = getPoints(Twin(polygon));
    ASSERT_EQ(GetScriptingArrayLength(points), 3);
    // The 8 passed with the index is the size of a Vector2f in bytes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<Vector2f*>(GetScriptingArrayElementAddress(points, i, 8)), first[i]) << i;
    *static_cast<Vector2f*>(GetScriptingArrayElementAddress(points, 0, 8)) = {9, 9};
    // The array's first point was just overwritten with (9, 9); the collider still having (0, 0)
    // shows that the array is a copy.
    EXPECT_EQ(polygon->GetPoly().GetPath(0)[0], first[0]);

    // Without a path the getter has to return an empty array and not null, so a caller can read
    // its length.
    polygon->GetPoly().SetPathCount(0);
    ScriptingArrayPtr none = getPoints(Twin(polygon));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(none), 0);
}

TEST_F(Physics2DBindings, QueriesHandBackHitsWithManagedCollidersAndLeaveTheStructOnAMiss)
{
    // The boxes keep their default size, which is 1 wide: centred at 3 and 6, they have their near
    // faces at 2.5 and 5.5.
    BoxCollider2D* near = Make<BoxCollider2D>("Near", {3, 0, 0});
    BoxCollider2D* far = Make<BoxCollider2D>("Far", {6, 0, 0});
    const Vector2f origin{0, 0}, right{1, 0}, up{0, 1};

    ScriptHit2D hit{};
    auto* raycast = Binding<RaycastCall>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(QuarnEngine.Vector2&,"
                                         "QuarnEngine.Vector2&,single,int,single,single,QuarnEngine.RaycastHit2D&)");
    // The ray of length 10 meets the face at 2.5, so the fraction is 2.5 / 10 = 0.25. The normal
    // points back to the origin.
    raycast(&origin, &right, 10.0f, -1, -kNoDepth, kNoDepth, &hit);
    EXPECT_EQ(hit.collider, Twin(near));
    EXPECT_FLOAT_EQ(hit.point.x, 2.5f);
    EXPECT_FLOAT_EQ(hit.fraction, 0.25f);
    EXPECT_EQ(hit.normal, (Vector2f{-1, 0}));

    ScriptHit2D untouched{};
    // A mark that a miss has to leave alone. Upwards there is no box, so the struct must come back
    // as it was.
    untouched.distance = 42.0f;
    raycast(&origin, &up, 10.0f, -1, -kNoDepth, kNoDepth, &untouched);
    EXPECT_EQ(untouched.collider, nullptr);
    EXPECT_EQ(untouched.distance, 42.0f);

    auto* raycastAll = Binding<RaycastAllCall>("QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll(QuarnEngine.Vector2&,"
                                               "QuarnEngine.Vector2&,single,int,single,single)");
    auto* linecastAll = Binding<LinecastAllCall>("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll(QuarnEngine.Vector2&,"
                                                 "QuarnEngine.Vector2&,int,single,single)");
    // The end of a ray of length 10 to the right, so both calls cover the same stretch and can
    // share the checks in the loop.
    const Vector2f end{10, 0};
    for (ScriptingArrayPtr all : {raycastAll(&origin, &right, 10.0f, -1, -kNoDepth, kNoDepth),
                                  linecastAll(&origin, &end, -1, -kNoDepth, kNoDepth)})
    {
        ASSERT_EQ(GetScriptingArrayLength(all), 2);
        // The 40 is the size of ScriptHit2D. Reading the elements through that struct works only
        // while the two agree.
        const auto* hits = static_cast<const ScriptHit2D*>(GetScriptingArrayElementAddress(all, 0, 40));
        EXPECT_EQ(hits[0].collider, Twin(near));
        EXPECT_EQ(hits[1].collider, Twin(far));
        EXPECT_FLOAT_EQ(hits[1].point.x, 5.5f);
    }
    // A miss gives an array of length 0 and not null.
    ScriptingArrayPtr empty = raycastAll(&origin, &up, 10.0f, -1, -kNoDepth, kNoDepth);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(empty), 0);

    ScriptHit2D cast{};
    Binding<CircleCastCall>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(QuarnEngine.Vector2&,single,"
                            "QuarnEngine.Vector2&,single,int,single,single,QuarnEngine.RaycastHit2D&)")(
        &origin, 0.5f, &right, 10.0f, -1, -kNoDepth, kNoDepth, &cast);
    EXPECT_EQ(cast.collider, Twin(near));
    // The circle stops when its edge meets the face at 2.5, so its centre is at 2.5 - 0.5 = 2.0,
    // within a small tolerance.
    EXPECT_NEAR(cast.centroid.x, 2.0f, 0.02f);

    auto* overlap = Binding<OverlapCircleCall>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle(QuarnEngine.Vector2&,"
                                               "single,int,single,single)");
    const Vector2f atFar{6.2f, 0.2f};
    EXPECT_EQ(overlap(&atFar, 0.1f, -1, -kNoDepth, kNoDepth), Twin(far));
    // A circle of 0.1 around the origin ends 2.4 short of the nearer box, and finding nothing
    // gives null.
    EXPECT_EQ(overlap(&origin, 0.1f, -1, -kNoDepth, kNoDepth), nullptr);

    const Vector2f gravity{1, -2};
    Binding<GravityIn>("QuarnEngine.Physics2D::INTERNAL_set_gravity(QuarnEngine.Vector2&)")(&gravity);
    Vector2f read{};
    Binding<GravityOut>("QuarnEngine.Physics2D::INTERNAL_get_gravity(QuarnEngine.Vector2&)")(&read);
    EXPECT_EQ(read, gravity);
    // The binding's own getter could agree with its setter by mistake, so the value is also read
    // from the settings object in the slot.
    EXPECT_EQ(m_Settings->GetGravity(), gravity);
}

// Takes LinecastAll's result as the truth and compares what the variant for the caller's array
// writes, for arrays that are longer, equal, shorter and empty.
TEST_F(Physics2DBindings, LinecastIntoTheCallersArrayWritesLinecastAllsHitsInOrderAsFarAsItHolds)
{
    Make<BoxCollider2D>("Near", {3, 0, 0});
    Make<BoxCollider2D>("Middle", {6, 0, 0});
    Make<BoxCollider2D>("Far", {9, 0, 0});
    // The line at height 0 crosses all three boxes. The one at height 5 passes above them and
    // serves as the miss.
    const Vector2f start{0, 0}, end{12, 0}, above{0, 5}, aboveEnd{12, 5};
    auto* linecastAll = Binding<LinecastAllCall>("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll(QuarnEngine.Vector2&,"
                                                 "QuarnEngine.Vector2&,int,single,single)");
    auto* linecastInto = Binding<LinecastNonAllocCall>(
        "QuarnEngine.Physics2D::INTERNAL_CALL_LinecastNonAlloc(QuarnEngine.Vector2&,QuarnEngine.Vector2&,"
        "QuarnEngine.RaycastHit2D[],System.Int32,System.Single,System.Single)");
    ASSERT_NE(linecastInto, nullptr);
    ScriptingArrayPtr all = linecastAll(&start, &end, -1, -kNoDepth, kNoDepth);
    ASSERT_EQ(GetScriptingArrayLength(all), 3);
    const auto* expected = static_cast<const ScriptHit2D*>(GetScriptingArrayElementAddress(all, 0, 40));
    // The results array has to be made from this class, since one with other elements is refused.
    ScriptingClassPtr hitClass = GetPhysics2DScriptClasses().raycastHit2D;
    ASSERT_NE(hitClass, nullptr);

    // Room for more, exactly enough, and less: the hits written are LinecastAll's first ones, field for
    // field; the slots past them keep what they held.
    const struct
    {
        // With three hits on the line, written is the smaller of length and 3: 8 gives 3, and 2
        // gives 2.
        int32_t length;
        int32_t written;
    } cases[] = {{8, 3}, {3, 3}, {2, 2}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        ScriptingArrayPtr results = NewScriptingArray(hitClass, 40, c.length);
        // An empty array has no element 0 whose address could be taken. The null is not read,
        // because the loops below then run zero times.
        auto* hits = c.length > 0 ? static_cast<ScriptHit2D*>(GetScriptingArrayElementAddress(results, 0, 40)) : nullptr;
        // A negative distance, which no hit has, marks the slots so that one past the written hits
        // shows if it is touched.
        for (int32_t i = 0; i < c.length; ++i)
            hits[i].distance = -1.0f;
        EXPECT_EQ(linecastInto(&start, &end, results, -1, -kNoDepth, kNoDepth), c.written);
        for (int32_t i = 0; i < c.written; ++i)
        {
            EXPECT_EQ(hits[i].collider, expected[i].collider) << i;
            EXPECT_EQ(hits[i].point, expected[i].point) << i;
            EXPECT_EQ(hits[i].normal, expected[i].normal) << i;
            EXPECT_EQ(hits[i].centroid, expected[i].centroid) << i;
            EXPECT_EQ(hits[i].distance, expected[i].distance) << i;
            EXPECT_EQ(hits[i].fraction, expected[i].fraction) << i;
        }
        for (int32_t i = c.written; i < c.length; ++i)
            EXPECT_EQ(hits[i].distance, -1.0f) << i;
    }

    // A miss writes nothing; a null array raises; an array of other records is refused with an error.
    ScriptingArrayPtr results = NewScriptingArray(hitClass, 40, 4);
    EXPECT_EQ(linecastInto(&above, &aboveEnd, results, -1, -kNoDepth, kNoDepth), 0);
    // A new array is zeroed, so a null collider in slot 0 means that nothing was written there.
    EXPECT_EQ(static_cast<ScriptHit2D*>(GetScriptingArrayElementAddress(results, 0, 40))->collider, nullptr);
    EXPECT_EQ(RaisedBy([&] { linecastInto(&start, &end, nullptr, -1, -kNoDepth, kNoDepth); }).className,
              "System.NullReferenceException");
    // Eight references of 8 bytes make 64 bytes, room enough for a record of 40. The refusal
    // therefore has to come from the element class and not from a lack of space.
    ScriptingArrayPtr objects = NewScriptingArray(tollan::GetCoreClasses().object, 8, 8);
    EXPECT_EQ(linecastInto(&start, &end, objects, -1, -kNoDepth, kNoDepth), 0);
    EXPECT_EQ(GetScriptingArrayObjectElement(objects, 0), nullptr);
    // The refusal returns 0 just as a miss does, so the logged error is what tells the two apart,
    // and it has to appear once.
    EXPECT_EQ(ScriptingTests::CountLogged("Physics2D.LinecastNonAlloc: the results array does not hold RaycastHit2D records."), 1);
}
