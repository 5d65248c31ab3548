// The UI raycasters over a real camera and 2D world: a 2D hit measured to its body's transform with its
// renderer's sorting, the camera's culling mask over the cast mask, hits of a camera drawn later sorted
// first, and the 3D raycaster waiting on the 3D physics module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
template <class T>
T* Produce()
{
    return static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

class UIRaycasters : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        Camera::InitializeClass();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        m_World = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(m_World);
        GetPhysics2DState()->manager = m_World;
        m_Time = Install<TimeManager>(kTimeManagerSlot);
        m_Settings = Install<Physics2DSettings>(kPhysics2DSettingsSlot);
    }
    void TearDown() override
    {
        QE::RaycasterRegistry::All()->Clear();
        for (Quarn::GameObject* go : m_Objects)
            DestroyGameObjectImmediate(go);
        GetCameraRegistry().ClearCameras();
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        ::Object::DeleteObject(m_Settings);
        ::Object::DeleteObject(m_Time);
        GetPhysics2DState()->manager = nullptr;
        SetIPhysics2D(nullptr);
        QuarnDelete(m_World, kMemPhysics2D);
        Camera::CleanupClass();
        ObjectApiFixture::TearDown();
    }

    template <class T>
    static T* Install(int32_t slot)
    {
        auto* manager = Produce<T>();
        manager->Reset();
        SetManagerInSlot(slot, manager);
        return manager;
    }

    /// An active game object at `position`, under `parent` when given.
    Quarn::GameObject* Object(const char* name, const Vector3f& position, Quarn::GameObject* parent = nullptr)
    {
        auto* go = Produce<Quarn::GameObject>();
        go->Reset();
        go->SetName(name);
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        if (parent != nullptr)
            transform->SetParent(static_cast<Quarn::Transform*>(parent->FindTransform()));
        transform->SetPosition(position);
        go->Activate();
        if (parent == nullptr)
            m_Objects.push_back(go);
        return go;
    }
    template <class T>
    static T* Add(Quarn::GameObject* go)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponent(go, T::kClassID, nullptr, &error));
        EXPECT_NE(component, nullptr) << error;
        return component;
    }
    template <class T>
    static T* AddScript(Quarn::GameObject* go)
    {
        return QE::AddComponentOf<T>(Handle<QE::GameObject>(go)).Get();
    }

    /// An orthographic camera at `position` looking down +z over a 100 x 100 target.
    Camera* NewCamera(const Vector3f& position, float depth)
    {
        Quarn::GameObject* go = Object("Camera", position);
        auto* camera = Add<Camera>(go);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        auto* target = Produce<RenderTexture>();
        target->SetWidth(100);
        target->SetHeight(100);
        camera->SetTargetTexture(target);
        camera->SetDepth(depth);
        camera->SetCullingMask(~0u);
        return camera;
    }

    tollan::Ref<QE::PointerData> PointerAt(float x, float y)
    {
        tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(nullptr));
        pointer->currentPosition = QE::Vector2{x, y};
        return pointer;
    }

    Physics2DManager* m_World = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    std::vector<Quarn::GameObject*> m_Objects;
};
} // namespace

TEST_F(UIRaycasters, ATwoDimensionalHitMeasuresToItsBodyAndCarriesItsIndexAndScreenPoint)
{
    Camera* camera = NewCamera({2.0f, 0.0f, -10.0f}, 0.0f);
    auto* raycaster = AddScript<QE::Physics2DRaycaster>(camera->GetGameObjectPtr());
    Quarn::GameObject* body = Object("Body", {0.0f, 0.0f, 0.0f});
    auto* rigidbody = Add<::Rigidbody2D>(body);
    Quarn::GameObject* part = Object("Part", {2.0f, 0.0f, 0.0f}, body);
    auto* partBox = Add<BoxCollider2D>(part);
    // This program answers the attached-body call through its stand-in.
    Physics2DStandIns::gAttachedTo = Handle<QE::Collider2D>(partBox);
    Physics2DStandIns::gAttachedBody = Handle<QE::Rigidbody2D>(rigidbody);
    Quarn::GameObject* loose = Object("Loose", {2.0f, 0.0f, 3.0f});
    Add<BoxCollider2D>(loose);

    tollan::Ref<tollan::List<QE::UIRaycastHit>> results = tollan::List<QE::UIRaycastHit>::New();
    results->Add(QE::UIRaycastHit{});
    raycaster->Cast2DInto(PointerAt(50.0f, 50.0f), results);
    ASSERT_EQ(results->GetCount(), 3);
    std::vector<std::string> names;
    for (int32_t i = 1; i < 3; ++i)
    {
        QE::UIRaycastHit hit = results->GetItem(i);
        const std::string name = tollan::StringToUTF8(tollan::Ref<QE::GameObject>(hit.hitObject)->get_name());
        names.push_back(name);
        EXPECT_EQ(hit.raycaster.Get(), raycaster);
        EXPECT_EQ(hit.resultIndex, float(i)) << "the list's length at the append";
        EXPECT_EQ(hit.screenPoint.x, 50.0f);
        EXPECT_EQ(hit.worldPosition.z, 0.0f);
        // The part's body sits at the origin: from the camera at (2, 0, -10) that is sqrt(104), not 10.
        const float expected = name == "Part" ? std::sqrt(104.0f) : 13.0f;
        EXPECT_NEAR(hit.hitDistance, expected, 1e-4f) << name;
    }
    EXPECT_EQ(names.size(), 2u);
    Physics2DStandIns::gAttachedTo = nullptr;
    Physics2DStandIns::gAttachedBody = nullptr;

    // A culling mask without the default layer hides both, whatever the cast mask says.
    camera->SetCullingMask(~1u);
    results->Clear();
    raycaster->Cast2DInto(PointerAt(50.0f, 50.0f), results);
    EXPECT_EQ(results->GetCount(), 0);
    EXPECT_EQ(raycaster->get_effectiveMask(), int32_t(~1u));
}

TEST_F(UIRaycasters, HitsOfTheCameraDrawnLaterSortFirstWhateverTheirOtherKeys)
{
    auto* front = AddScript<QE::Physics2DRaycaster>(NewCamera({0.0f, 0.0f, -10.0f}, 1.0f)->GetGameObjectPtr());
    auto* back = AddScript<QE::Physics2DRaycaster>(NewCamera({0.0f, 0.0f, -10.0f}, 0.0f)->GetGameObjectPtr());
    EXPECT_EQ(front->get_cameraDepth(), 1);
    QE::UIRaycastHit near{}, far{};
    near.raycaster = back;
    near.hitDistance = 1.0f;
    near.orderInLayer = 50;
    far.raycaster = front;
    far.hitDistance = 100.0f;
    far.resultIndex = 9.0f;
    EXPECT_EQ(QE::EventSystem::CompareHits(far, near), -1);
    EXPECT_EQ(QE::EventSystem::CompareHits(near, far), 1);
}

TEST_F(UIRaycasters, TheThreeDimensionalRaycasterReachesThePhysicsQueryWhichIsNotBuiltYet)
{
    Camera* camera = NewCamera({0.0f, 0.0f, -10.0f}, 0.0f);
    auto* raycaster = AddScript<QE::PhysicsRaycaster>(camera->GetGameObjectPtr());
    EXPECT_EQ(raycaster->get_castCamera().Get(), Handle<QE::Camera>(camera));
    tollan::Ref<tollan::List<QE::UIRaycastHit>> results = tollan::List<QE::UIRaycastHit>::New();
    std::string raised;
    try
    {
        raycaster->CastInto(PointerAt(50.0f, 50.0f), results);
    }
    catch (const tollan::ManagedException& exception)
    {
        raised = tollan::GetClassName(tollan::GetObjectClass(exception.GetObject()));
    }
    EXPECT_EQ(raised, "MissingMethodException");
    EXPECT_EQ(results->GetCount(), 0);
}
