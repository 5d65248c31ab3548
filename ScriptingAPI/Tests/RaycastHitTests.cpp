// The hit records: the engine's records read field for field from query result arrays, and a 2D hit's body,
// transform and truth found through its collider, over a stand-in for the 2D physics module's attached-body
// call. A hit with no collider, or with a destroyed one, answers null without reaching the engine.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics/Interface/RaycastHit.h"
#include "Runtime/Physics2D/Interface/RaycastHit2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

using namespace EngineApiTests;
using ManagedCollider2D = QuarnEngine::Collider2D;
using ManagedRigidbody2D = QuarnEngine::Rigidbody2D;
using ManagedGameObject = QuarnEngine::GameObject;
using ManagedTransform = QuarnEngine::Transform;

namespace
{
class RaycastHitTest : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // These globals outlive a test, so they are cleared here. The invoker test expects a call
        // count of exactly 0 at its end and does not reset it itself.
        Physics2DStandIns::gAttachedTo = nullptr;
        Physics2DStandIns::gAttachedBody = nullptr;
        Physics2DStandIns::gAttachedCalls = 0;
    }

    static ManagedGameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<ManagedGameObject*>(tollan::NewObject(QuarnEngine::GetQuarnEngineClasses().GameObject));
        // Allocation and construction are separate steps. ComponentHandle later reads the native
        // object behind this handle, so the constructor has to have run by then.
        go->ConstructNamed(tollan::NewString(name));
        return go;
    }

    /// A handle of class T over a component of the game object (the physics components are not built): its
    /// transform is the game object's. Null for none; with `alive` false, a handle whose object is gone.
    template <class T>
    static T* ComponentHandle(ManagedGameObject* go, bool alive = true)
    {
        // The cast through void reinterprets the pointer without any adjustment, so T has to start
        // at the same address as the allocated object.
        auto* handle = static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass())));
        if (alive)
        {
            auto* native = static_cast<Quarn::GameObject*>(go->GetNativeObjectPtr())->FindTransform();
            // The game object's native transform plays the component. ID and pointer are set
            // together; with `alive` false both keep the values of a fresh allocation, which gives
            // a handle that is not null itself but counts as destroyed.
            handle->m_ObjectInstanceID = native->GetInstanceID();
            handle->m_NativeObjectPtr = native;
        }
        return handle;
    }

    // "Namespace.Class" of the exception, or "" for none, so one string comparison checks both
    // whether something was raised and what.
    static std::string ExceptionClass(tollan::Object* exception)
    {
        if (exception == nullptr)
            return "";
        const tollan::Class* klass = tollan::GetObjectClass(exception);
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass);
    }
};
} // namespace

TEST_F(RaycastHitTest, QueryResultArraysHoldTheEngineRecordsFieldForField)
{
    ManagedGameObject* ground = NewGameObject("Ground");
    auto* collider3D = ComponentHandle<QuarnEngine::Collider>(ground);
    ManagedCollider2D* collider2D = ComponentHandle<ManagedCollider2D>(ground);

    // As a query binding fills its result: the engine's record copied whole, then the collider replaced.
    tollan::Array* hits = tollan::NewArray(QuarnEngine::RaycastHit::ManagedClass(), 2);
    // The distance between two elements has to equal the engine record's size. Otherwise the copy
    // below would run past its element or leave part of it unfilled, hence an assertion that stops
    // the test.
    ASSERT_EQ(static_cast<char*>(tollan::GetArrayElementAddress(hits, 1)) -
                  static_cast<char*>(tollan::GetArrayElementAddress(hits, 0)),
              static_cast<std::ptrdiff_t>(sizeof(::RaycastHit)));
    ::RaycastHit native;
    native.point = {1.0f, 2.0f, 3.0f};
    native.normal = {0.0f, 1.0f, 0.0f};
    native.faceID = 0xFFFFFFFFu;
    native.distance = 4.5f;
    native.barycentricCoordinate = {0.25f, 0.5f};
    // Element 1 is filled, so its address depends on the element size, and element 0 stays zeroed
    // for the miss check below.
    auto* hit = static_cast<QuarnEngine::RaycastHit*>(tollan::GetArrayElementAddress(hits, 1));
    std::memcpy(static_cast<void*>(hit), &native, sizeof native);
    // This must follow the copy, which covers the whole element: set earlier, the managed
    // reference would be overwritten by the engine record's bytes.
    hit->m_Collider = collider3D;
    EXPECT_SAME_FLOAT(hit->GetPoint().z, 3.0f);
    EXPECT_SAME_FLOAT(hit->GetNormal().y, 1.0f);
    EXPECT_SAME_FLOAT(hit->GetDistance(), 4.5f);
    // The two sides name this field differently: the value went in as barycentricCoordinate.x and
    // is read back as m_UV.x.
    EXPECT_SAME_FLOAT(hit->m_UV.x, 0.25f);
    EXPECT_EQ(hit->GetCollider(), collider3D);
    // The element the query left untouched is a miss.
    EXPECT_EQ(static_cast<QuarnEngine::RaycastHit*>(tollan::GetArrayElementAddress(hits, 0))->GetCollider(), nullptr);

    tollan::Array* hits2D = tollan::NewArray(QuarnEngine::RaycastHit2D::ManagedClass(), 2);
    ASSERT_EQ(static_cast<char*>(tollan::GetArrayElementAddress(hits2D, 1)) -
                  static_cast<char*>(tollan::GetArrayElementAddress(hits2D, 0)),
              static_cast<std::ptrdiff_t>(sizeof(::RaycastHit2D)));
    ::RaycastHit2D native2D;
    native2D.centroid = {5.0f, 6.0f};
    native2D.point = {5.0f, 6.5f};
    native2D.normal = {0.0f, -1.0f};
    native2D.distance = 7.0f;
    native2D.fraction = 0.125f;
    auto* hit2D = static_cast<QuarnEngine::RaycastHit2D*>(tollan::GetArrayElementAddress(hits2D, 0));
    std::memcpy(static_cast<void*>(hit2D), &native2D, sizeof native2D);
    hit2D->m_Collider = collider2D;
    // The centroid's y is 6 and the point's 6.5, so a getter that read the centroid would fail
    // here.
    EXPECT_SAME_FLOAT(hit2D->GetPoint().y, 6.5f);
    EXPECT_SAME_FLOAT(hit2D->GetNormal().y, -1.0f);
    EXPECT_SAME_FLOAT(hit2D->GetFraction(), 0.125f);
    EXPECT_SAME_FLOAT(hit2D->m_Centroid.x, 5.0f);
    EXPECT_EQ(hit2D->GetCollider(), collider2D);
    EXPECT_TRUE(QuarnEngine::RaycastHit2D::op_Implicit(*hit2D));
}

TEST_F(RaycastHitTest, A2DHitFindsItsBodyAndTransformThroughALiveColliderOnly)
{
    ManagedGameObject* ground = NewGameObject("Ground");
    ManagedGameObject* crate = NewGameObject("Crate");
    // The cases compare transforms by pointer, which works because a hit answers the same managed
    // object as get_transform does.
    ManagedTransform* groundTransform = ground->get_transform().Get();
    ManagedTransform* crateTransform = crate->get_transform().Get();
    ManagedCollider2D* live = ComponentHandle<ManagedCollider2D>(ground);
    ManagedCollider2D* destroyed = ComponentHandle<ManagedCollider2D>(ground, false);
    // The body sits on another object than the collider, so the transform a hit answers tells
    // whether it came from the body (crate) or from the collider (ground).
    ManagedRigidbody2D* body = ComponentHandle<ManagedRigidbody2D>(crate);
    ManagedRigidbody2D* destroyedBody = ComponentHandle<ManagedRigidbody2D>(crate, false);

    const struct
    {
        const char* what;
        ManagedCollider2D* collider;
        ManagedRigidbody2D* attached;
        ManagedRigidbody2D* rigidbody;
        ManagedTransform* transform;
        bool hit;
    } cases[] = {
        {"no hit: a zeroed record", nullptr, nullptr, nullptr, nullptr, false},
        {"a destroyed collider", destroyed, nullptr, nullptr, nullptr, false},
        {"a collider without a body", live, nullptr, nullptr, groundTransform, true},
        {"a collider with a body on another object", live, body, body, crateTransform, true},
        {"a collider whose body was destroyed", live, destroyedBody, destroyedBody, groundTransform, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Physics2DStandIns::gAttachedTo = c.collider;
        Physics2DStandIns::gAttachedBody = c.attached;
        // Reset for each case, so the check at the end of the loop counts this case's calls only.
        Physics2DStandIns::gAttachedCalls = 0;
        QuarnEngine::RaycastHit2D hit{};
        hit.m_Collider = c.collider;
        EXPECT_EQ(hit.GetRigidbody(), c.rigidbody);
        EXPECT_EQ(hit.GetTransform(), c.transform);
        EXPECT_EQ(QuarnEngine::RaycastHit2D::op_Implicit(hit), c.hit);
        // Only a live collider is asked for its body.
        EXPECT_EQ(Physics2DStandIns::gAttachedCalls > 0, c.hit);
    }
}

TEST_F(RaycastHitTest, GettersCalledThroughTheInvokerRaiseForANullReceiverAndAnswerNullForAMiss)
{
    tollan::Image* image = tollan::FindImage("QuarnEngine.dll");
    const struct
    {
        const char* className;
        const char* method;
    } getters[] = {
        {"RaycastHit2D", "GetRigidbody"}, {"RaycastHit2D", "GetTransform"}, {"RaycastHit2D", "GetCollider"},
        {"RaycastHit", "GetCollider"},    {"RaycastHit", "GetDistance"},    {"Collider2D", "get_attachedRigidbody"},
    };
    for (const auto& getter : getters)
    {
        SCOPED_TRACE(std::string(getter.className) + "." + getter.method);
        tollan::Class* klass = tollan::FindClass(image, "QuarnEngine", getter.className);
        ASSERT_NE(klass, nullptr);
        const tollan::Method* method = tollan::FindMethod(klass, getter.method, 0);
        ASSERT_NE(method, nullptr);
        tollan::Object* exception = nullptr;
        // With a null receiver the invoker hands the exception back through the last argument and
        // returns null; nothing is thrown into the test.
        EXPECT_EQ(tollan::Invoke(method, nullptr, nullptr, &exception), nullptr);
        EXPECT_EQ(ExceptionClass(exception), "System.NullReferenceException");
        // Collider2D is a reference type and has no zero record to box, so its null receiver is
        // all there is to check.
        if (!tollan::IsClassValueType(klass))
            continue;
        // A boxed miss: the zero record.
        alignas(8) unsigned char zero[sizeof(::RaycastHit)] = {};
        // Still holds the exception of the call above, which would otherwise be taken for one of
        // the next call.
        exception = nullptr;
        tollan::Object* result = tollan::Invoke(method, tollan::Box(klass, zero), nullptr, &exception);
        EXPECT_EQ(ExceptionClass(exception), "");
        // GetDistance answers a number, not a reference, so a null result is not expected of it.
        if (std::string(getter.method) != "GetDistance")
        {
            EXPECT_EQ(result, nullptr);
        }
    }
    EXPECT_EQ(Physics2DStandIns::gAttachedCalls, 0);
}
