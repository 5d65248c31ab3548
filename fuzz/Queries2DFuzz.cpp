// The 2D queries and casts with random arguments: a fixed world of static and dynamic colliders (box, circle,
// edge, polygon, a trigger) at several depths is built once; each input is read as a list of calls to the
// manager's overlaps, line, ray and circle casts, the 3D ray intersection and the batched circle casts, each
// float either raw (NaN, infinities and far values included) or picked from a list of edge values, capacities
// and last indices from -3 up. No call may trip a library assertion or write past the room it was given: every
// buffer is followed by guard records that must come back untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <limits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        static const float kPicks[] = {0.0f,
                                       -0.0f,
                                       1.0f,
                                       -1.0f,
                                       0.5f,
                                       1e-4f,
                                       1.01e-4f,
                                       1e-5f,
                                       1e-30f,
                                       1e6f,
                                       1e19f,
                                       3.4e38f,
                                       -3.4e38f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
        const uint8_t kind = Byte();
        if (kind < 128)
            return kPicks[kind % (sizeof(kPicks) / sizeof(kPicks[0]))];
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
    Vector2f Vector2() { const float x = Float(); return {x, Float()}; }
    Vector3f Vector3() { const float x = Float(), y = Float(); return {x, y, Float()}; }
    int32_t Count() { return int32_t(Byte() % 12) - 3; }
};

Physics2DManager* gManager = nullptr;

template <class T> T* NewManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

Quarn::GameObject* Place(const Vector3f& position, const char* component, bool dynamic)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("body", "Transform", nullptr);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(position);
    if (dynamic)
        AddComponent(go, Rigidbody2D::kClassID, nullptr, nullptr);
    AddComponent(go, Object::ClassNameToClassID(component), nullptr, nullptr);
    return go;
}

void BuildWorld()
{
    gManager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(gManager);
    GetPhysics2DState()->manager = gManager;
    NewManager<TimeManager>(kTimeManagerSlot);
    NewManager<Physics2DSettings>(kPhysics2DSettingsSlot);
    Place({0, -2, 0}, "BoxCollider2D", false);
    Place({2, 0, 1}, "CircleCollider2D", true);
    Place({-2, 0, -1}, "EdgeCollider2D", false);
    Place({0, 2, 3}, "PolygonCollider2D", true);
    Quarn::GameObject* trigger = Place({4, 4, 0}, "BoxCollider2D", false);
    static_cast<BoxCollider2D*>(trigger->FindComponentOfExactClass(BoxCollider2D::kClassID))->SetIsTrigger(true);
    gManager->FixedUpdate();
}

constexpr int kGuards = 2;
constexpr float kGuardMark = 1234.5f;

void Guard(RaycastHit2D* hits, int32_t room)
{
    for (int i = 0; i < kGuards; ++i)
        hits[room + i].distance = kGuardMark;
}

void CheckGuard(const RaycastHit2D* hits, int32_t room, int32_t count)
{
    if (count < 0 || count > room)
        __builtin_trap();
    for (int i = 0; i < kGuards; ++i)
        if (hits[room + i].distance != kGuardMark)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    if (gManager == nullptr)
        BuildWorld();
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    Input input{data, size};
    const uint8_t rules = input.Byte();
    settings->SetQueriesHitTriggers((rules & 1) != 0);
    settings->SetQueriesStartInColliders((rules & 2) != 0);
    for (int call = 0; call < 16 && input.More(); ++call)
    {
        const uint8_t op = input.Byte() % 8;
        const int32_t mask = (input.Byte() & 1) != 0 ? -1 : int32_t(input.Byte()) << 24;
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        RaycastHit2D buffer[12 + kGuards];
        switch (op)
        {
        case 0:
        {
            const Vector2f point = input.Vector2();
            gManager->OverlapPoint(point, mask, colliders, input.Float(), input.Float());
            break;
        }
        case 1:
        {
            const Vector2f point = input.Vector2();
            const float radius = input.Float();
            gManager->OverlapCircle(point, radius, mask, input.Float(), input.Float());
            break;
        }
        case 2:
        {
            const Vector2f start = input.Vector2(), end = input.Vector2();
            gManager->LinecastAll(start, end, mask, input.Byte() & 1, hits, input.Float(), input.Float());
            break;
        }
        case 3:
        case 5:
        {
            const Vector2f origin = input.Vector2(), direction = input.Vector2();
            const int32_t capacity = input.Count();
            const int32_t room = capacity < 0 ? 0 : capacity;
            const float radius = input.Float(), distance = input.Float();
            const float minimum = input.Float(), maximum = input.Float();
            Guard(buffer, room);
            const int32_t count =
                op == 3 ? gManager->Raycast(origin, direction, mask, input.Byte() & 1, buffer, capacity, distance,
                                            minimum, maximum)
                        : gManager->CircleCast(origin, direction, mask, buffer, capacity, radius, distance, minimum,
                                               maximum);
            CheckGuard(buffer, room, count);
            break;
        }
        case 4:
        {
            const Vector2f origin = input.Vector2(), direction = input.Vector2();
            gManager->RaycastAll(origin, direction, mask, input.Byte() & 1, hits, input.Float(), input.Float(),
                                 input.Float());
            break;
        }
        case 6:
        {
            const Vector3f origin = input.Vector3(), direction = input.Vector3();
            gManager->GetRayIntersection(origin, direction, mask, hits, input.Float());
            break;
        }
        default:
        {
            dynamic_array<CircleCastRequest2D> requests(kMemTempAlloc);
            const int32_t requestCount = input.Byte() % 6;
            for (int32_t i = 0; i < requestCount; ++i)
            {
                const Vector3f start = input.Vector3(), end = input.Vector3();
                requests.push_back({i, start, end, input.Float()});
            }
            const int32_t lastIndex = input.Count();
            const int32_t room = lastIndex < 0 ? 0 : std::min(requestCount, lastIndex + 1);
            CircleCastResult2D results[8 + kGuards];
            for (int i = 0; i < kGuards; ++i)
                results[room + i].id = -77;
            const int32_t written = gManager->BatchedCircleCasts(requests, results, mask, lastIndex);
            if (written < 0 || written > room)
                __builtin_trap();
            for (int i = 0; i < kGuards; ++i)
                if (results[room + i].id != -77)
                    __builtin_trap();
            break;
        }
        }
    }
    return 0;
}
