// The UI raycasters over a real camera and 2D world: a 2D hit measured to its body's transform with its
// renderer's sorting, the camera's culling mask over the cast mask, hits of a camera drawn later sorted
// first, and the 3D raycaster waiting on the 3D physics module; the graphic raycaster through the event
// system over canvases of each render mode: front-most graphics first, nothing off the screen or the camera's
// viewport, reversed and non-target graphics skipped, and 2D colliders blocking only where allowed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Puts cameras, 2D colliders and canvases together by hand, casts a pointer through the
// script-side raycasters and compares the hits that come back. The first fixture sets up a 2D
// physics world with its managers and tears everything down in dependency order; the second adds
// an 800 x 600 screen, an event system and a shared hit list. Root objects are gathered in
// m_Objects and destroyed while the world and the managers still exist. Graphics are hit only
// after the canvas's instruction list has been rebuilt, so the tests add them first, rebuild, and
// then cast.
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
        // Sets the limit well above the 100 x 100 targets that NewCamera makes.
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        // The world is reachable by two routes, the physics interface and the 2D state. Both are
        // set here, and both must be emptied in TearDown before the world is deleted.
        m_World = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(m_World);
        GetPhysics2DState()->manager = m_World;
        m_Time = Install<TimeManager>(kTimeManagerSlot);
        m_Settings = Install<Physics2DSettings>(kPhysics2DSettingsSlot);
    }
    void TearDown() override
    {
        // The registry goes first so that it lists no raycaster whose game object is destroyed in
        // the loop below.
        QE::RaycasterRegistry::All()->Clear();
        for (Quarn::GameObject* go : m_Objects)
            DestroyGameObjectImmediate(go);
        GetCameraRegistry().ClearCameras();
        // Each slot is emptied before its manager is deleted, so a lookup never finds a freed
        // manager.
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        ::Object::DeleteObject(m_Settings);
        ::Object::DeleteObject(m_Time);
        GetPhysics2DState()->manager = nullptr;
        SetIPhysics2D(nullptr);
        QuarnDelete(m_World, kMemPhysics2D);
        // Pairs with InitializeClass in SetUp, and runs after the cameras' objects are gone.
        Camera::CleanupClass();
        ObjectApiFixture::TearDown();
    }

    // Creates a manager, resets it to its defaults and publishes it in `slot`. The fixture keeps
    // the pointer and must both empty the slot and delete the manager in TearDown.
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
        // A bare game object has no transform, and the FindTransform call below is used without a
        // null check, so this has to come first.
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        if (parent != nullptr)
            transform->SetParent(static_cast<Quarn::Transform*>(parent->FindTransform()));
        transform->SetPosition(position);
        // Activation comes last, so the object already has its name, parent and position when it
        // wakes. Components from Add and AddScript therefore join an object that is already
        // active.
        go->Activate();
        // Only roots are recorded. A child is destroyed along with its parent, and listing it too
        // would destroy it twice.
        if (parent == nullptr)
            m_Objects.push_back(go);
        return go;
    }
    // Adds a native component by its class ID. A failure is recorded with the engine's message but
    // doesn't stop the test, because the fatal assertions can't be used in a function that returns
    // a value; the caller then holds null.
    template <class T>
    static T* Add(Quarn::GameObject* go)
    {
        std::string error;
        auto* component = static_cast<T*>(AddComponent(go, T::kClassID, nullptr, &error));
        EXPECT_NE(component, nullptr) << error;
        return component;
    }
    // Adds a script component through the object's scripting handle, unlike Add, which works on
    // the native object. The result isn't checked here.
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
        // The size is half the visible height, so the view is 10 units high and, on a square
        // target, 10 wide. One unit covers 10 pixels, and pixel (50, 50) lies on the camera's
        // axis.
        camera->SetOrthographicSize(5.0f);
        auto* target = Produce<RenderTexture>();
        target->SetWidth(100);
        target->SetHeight(100);
        // The target gives the camera a viewport of 100 x 100 pixels of its own, whatever the size
        // of the screen.
        camera->SetTargetTexture(target);
        camera->SetDepth(depth);
        // Every layer is visible at first, so a test that wants to hide something narrows the mask
        // itself.
        camera->SetCullingMask(~0u);
        return camera;
    }

    // The pointer belongs to no event system, since the raycasters here are given nothing but its
    // position.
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
    // This box has no body, so its distance is measured to its own transform: from z -10 to z 3 is
    // 13. It shares x 2 with the part, so the ray through the centre pixel meets both.
    Quarn::GameObject* loose = Object("Loose", {2.0f, 0.0f, 3.0f});
    Add<BoxCollider2D>(loose);

    tollan::Ref<tollan::List<QE::UIRaycastHit>> results = tollan::List<QE::UIRaycastHit>::New();
    // A blank entry already in the list shows that the cast appends, and that the indices start at
    // the list's length, here 1, and not at 0.
    results->Add(QE::UIRaycastHit{});
    raycaster->Cast2DInto(PointerAt(50.0f, 50.0f), results);
    ASSERT_EQ(results->GetCount(), 3);
    std::vector<std::string> names;
    for (int32_t i = 1; i < 3; ++i)
    {
        QE::UIRaycastHit hit = results->GetItem(i);
        // The test doesn't rely on the order of the two hits; each one is recognised by its name,
        // and the expected distance is chosen from that.
        const std::string name = tollan::StringToUTF8(tollan::Ref<QE::GameObject>(hit.hitObject)->get_name());
        names.push_back(name);
        EXPECT_EQ(hit.raycaster.Get(), raycaster);
        EXPECT_EQ(hit.resultIndex, float(i)) << "the list's length at the append";
        EXPECT_EQ(hit.screenPoint.x, 50.0f);
        // The world point is flat for both hits, even for the loose box that stands at z 3.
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
    // Emptied so that the count below covers only the second cast; the blank entry goes as well.
    results->Clear();
    raycaster->Cast2DInto(PointerAt(50.0f, 50.0f), results);
    EXPECT_EQ(results->GetCount(), 0);
    // The effective mask combines both masks. The raycaster's own cast mask was left alone and
    // takes nothing away here, so the camera's mask comes through whole, as -2 when read as
    // signed.
    EXPECT_EQ(raycaster->get_effectiveMask(), int32_t(~1u));
}

TEST_F(UIRaycasters, HitsOfTheCameraDrawnLaterSortFirstWhateverTheirOtherKeys)
{
    // Both cameras stand in the same place and differ only in depth. The one with depth 1 is drawn
    // after the one with depth 0, so its hits lie on top.
    auto* front = AddScript<QE::Physics2DRaycaster>(NewCamera({0.0f, 0.0f, -10.0f}, 1.0f)->GetGameObjectPtr());
    auto* back = AddScript<QE::Physics2DRaycaster>(NewCamera({0.0f, 0.0f, -10.0f}, 0.0f)->GetGameObjectPtr());
    EXPECT_EQ(front->get_cameraDepth(), 1);
    // The other keys are set against the expected result: `near` is closer (1 against 100), has
    // the higher order in its layer (50 against 0) and the lower index (0 against 9). The camera's
    // depth has to be compared before any of them.
    QE::UIRaycastHit near{}, far{};
    near.raycaster = back;
    near.hitDistance = 1.0f;
    near.orderInLayer = 50;
    far.raycaster = front;
    far.hitDistance = 100.0f;
    far.resultIndex = 9.0f;
    EXPECT_EQ(QE::EventSystem::CompareHits(far, near), -1);
    // Asking the other way round must flip the sign, or a sort using this comparison would have no
    // consistent order.
    EXPECT_EQ(QE::EventSystem::CompareHits(near, far), 1);
}

TEST_F(UIRaycasters, TheThreeDimensionalRaycasterReachesThePhysicsQueryWhichIsNotBuiltYet)
{
    Camera* camera = NewCamera({0.0f, 0.0f, -10.0f}, 0.0f);
    auto* raycaster = AddScript<QE::PhysicsRaycaster>(camera->GetGameObjectPtr());
    EXPECT_EQ(raycaster->get_castCamera().Get(), Handle<QE::Camera>(camera));
    tollan::Ref<tollan::List<QE::UIRaycastHit>> results = tollan::List<QE::UIRaycastHit>::New();
    // Stays empty if nothing is thrown, so a cast that quietly returns fails the comparison below.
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
    // The exception leaves the list as it was, with no half-finished hits in it.
    EXPECT_EQ(results->GetCount(), 0);
}

namespace
{
// Adds what canvas raycasting needs on top of the cameras and the 2D world: a screen of known
// size, an event system to cast through and a list that holds the latest hits. m_Raycaster is the
// raycaster of the canvas made last, so a test with several canvases must use it before making the
// next one.
class UIGraphicRaycasting : public UIRaycasters
{
protected:
    void SetUp() override
    {
        UIRaycasters::SetUp();
        // A screen manager left in place would keep its own resolution, so it is released before a
        // new one is created.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        // With 800 x 600 pixels an overlay canvas has its centre at (400, 300). Graphics are
        // placed relative to that point, while pointers are given in screen pixels.
        GetScreenManager().SetResolutionImmediate(800, 600, 0, 60);
        m_Events = AddScript<QE::EventSystem>(Object("Events", {0.0f, 0.0f, 0.0f}));
        m_Hits = tollan::List<QE::UIRaycastHit>::New();
    }
    void TearDown() override
    {
        // The base fixture destroys the canvases first, while the screen manager they were sized
        // by still exists.
        UIRaycasters::TearDown();
        ReleaseScreenManager();
    }

    /// A root canvas of `mode` (seen by `camera` when given) with a graphic raycaster; an overlay or camera
    /// canvas's rect is sized to its screen at once.
    Quarn::UI::Canvas* NewCanvas(int32_t mode, Camera* camera = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        // Recorded for TearDown, which also takes the graphics below it; NewGraphic therefore
        // records nothing.
        m_Objects.push_back(go);
        auto* canvas = static_cast<Quarn::UI::Canvas*>(go->FindComponentDerivedFrom(Quarn::UI::Canvas::kClassID));
        // The camera and the mode come before the rect is updated, because together they decide
        // which screen the canvas is sized to.
        canvas->SetCamera(camera);
        canvas->SetRenderMode(mode);
        canvas->UpdateRootRectTransform(true);
        m_Raycaster = AddScript<QE::GraphicRaycaster>(go);
        return canvas;
    }
    /// A graphic `size` large at `position` from its canvas's centre.
    QE::Graphic* NewGraphic(Quarn::UI::Canvas* canvas, const char* name, Vector2f position, Vector2f size)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
        auto* rect = static_cast<Quarn::UI::RectTransform*>(go->FindTransform());
        // The parent comes first, since the anchored position and the size delta are both relative
        // to the parent's rect.
        rect->SetParent(static_cast<Quarn::Transform*>(canvas->GetGameObject().FindTransform()));
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return AddScript<QE::Graphic>(go);
    }
    /// The names of the event system's hits for a pointer at (x, y), in their order.
    std::vector<std::string> HitNames(float x, float y)
    {
        // The shared list is emptied for each cast, so indices start at 0 and m_Hits still holds
        // the latest hits for a test to look into afterwards.
        m_Hits->Clear();
        m_Events->CastAll(PointerAt(x, y), m_Hits);
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Hits->GetCount(); ++i)
            names.push_back(tollan::StringToUTF8(tollan::Ref<QE::GameObject>(m_Hits->GetItem(i).hitObject)->get_name()));
        return names;
    }

    QE::EventSystem* m_Events = nullptr;
    QE::GraphicRaycaster* m_Raycaster = nullptr;
    tollan::Ref<tollan::List<QE::UIRaycastHit>> m_Hits;
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(UIGraphicRaycasting, OverlappingGraphicsComeFrontMostFirstAndOnlyDrawnTargetsOnTheScreenAreHit)
{
    Quarn::UI::Canvas* canvas = NewCanvas(Quarn::UI::kOverlayMode);
    canvas->SetSortingOrder(3);
    // The back graphic runs past the screen's left, top and bottom edges (x -100..200, y -50..650).
    NewGraphic(canvas, "Back", {-350.0f, 0.0f}, {300.0f, 700.0f});
    // Centred at pixel (150, 300) and covering x 100..200 and y 250..350. A pointer at x 150 is
    // over both graphics, while one at x 50 is over the back one alone.
    NewGraphic(canvas, "Front", {-250.0f, 0.0f}, {100.0f, 100.0f});
    // Lies exactly over the front graphic and is drawn after it, so it would be the first hit if
    // it were a raycast target.
    QE::Graphic* ghost = NewGraphic(canvas, "Ghost", {-250.0f, 0.0f}, {100.0f, 100.0f});
    ghost->set_raycastTarget(false);
    // Numbers the renderers that exist at this moment. The three graphics above get their depths
    // here, and whatever is added afterwards has none.
    canvas->RebuildInstructionList();
    // Not drawn yet: no depth until the canvas numbers its renderers again.
    NewGraphic(canvas, "Late", {-250.0f, 0.0f}, {100.0f, 100.0f});
    // An overlay canvas never asks physics, so neither the 2D collider under the pointer nor the 3D query
    // (which raises until the 3D module lands) is reached.
    m_Raycaster->set_blockingObjects(QE::BlockingObjects::All);
    Add<BoxCollider2D>(Object("Wall", {150.0f, 300.0f, 0.0f}));

    EXPECT_EQ(HitNames(150.0f, 300.0f), (Names{"Front", "Back"}));
    ASSERT_EQ(m_Hits->GetCount(), 2);
    // Copies, because the next call of HitNames clears the list they come from.
    const QE::UIRaycastHit front = m_Hits->GetItem(0), back = m_Hits->GetItem(1);
    EXPECT_GT(front.graphicDepth, back.graphicDepth);
    EXPECT_EQ(front.resultIndex, 0.0f) << "indices follow the front-most-first order";
    EXPECT_EQ(back.resultIndex, 1.0f);
    for (const QE::UIRaycastHit& hit : {front, back})
    {
        EXPECT_EQ(hit.raycaster.Get(), m_Raycaster);
        // An overlay canvas has no camera ray to measure along, so the distance is zero for both
        // hits and depth has to order them.
        EXPECT_EQ(hit.hitDistance, 0.0f);
        EXPECT_EQ(hit.orderInLayer, 3);
        EXPECT_EQ(hit.screenPoint.x, 150.0f);
        EXPECT_EQ(hit.screenPoint.y, 300.0f);
    }
    EXPECT_EQ(HitNames(50.0f, 300.0f), (Names{"Back"}));
    // Inside the back graphic's rect but off the screen.
    for (const QE::Vector2 off : {QE::Vector2{-10.0f, 300.0f}, QE::Vector2{50.0f, -5.0f}, QE::Vector2{50.0f, 605.0f}})
        EXPECT_TRUE(HitNames(off.x, off.y).empty()) << off.x << ", " << off.y;
    EXPECT_EQ(m_Raycaster->get_castCamera().Get(), nullptr);
    // For an overlay canvas the priority is the canvas's own sorting order, set to 3 at the start.
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), 3);

    // The canvas query appends front-most first after what the list held.
    tollan::Ref<tollan::List<QE::Graphic*>> graphics = tollan::List<QE::Graphic*>::New();
    // The ghost is no raycast target, so the query can't have added it. Finding it still in first
    // place shows that earlier entries are neither removed nor sorted in with the new ones.
    graphics->Add(ghost);
    QE::GraphicRaycaster::Raycast(Handle<QE::Canvas>(canvas), nullptr, QE::Vector2{150.0f, 300.0f}, graphics);
    ASSERT_EQ(graphics->GetCount(), 3);
    EXPECT_EQ(graphics->GetItem(0), ghost);
    EXPECT_EQ(tollan::StringToUTF8(graphics->GetItem(1)->get_gameObject()->get_name()), "Front");
}

TEST_F(UIGraphicRaycasting, AGraphicTurnedAwayIsSkippedOnlyWhileReversedGraphicsAreIgnored)
{
    Quarn::UI::Canvas* canvas = NewCanvas(Quarn::UI::kOverlayMode);
    NewGraphic(canvas, "Back", {0.0f, 0.0f}, {200.0f, 200.0f});
    QE::Graphic* front = NewGraphic(canvas, "Front", {0.0f, 0.0f}, {100.0f, 100.0f});
    // Half a turn about the vertical axis through the centre leaves the graphic covering the same
    // pixels but facing away from the viewer.
    front->GetOwnTransform()->set_rotation(QE::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    canvas->RebuildInstructionList();
    // While reversed graphics are ignored, the pointer reaches only the one behind. Once they
    // count, the turned graphic is back in front, since turning it doesn't change its depth.
    const struct
    {
        bool ignore;
        Names expected;
    } rows[] = {{true, {"Back"}}, {false, {"Front", "Back"}}};
    for (const auto& row : rows)
    {
        m_Raycaster->set_ignoreReversedGraphics(row.ignore);
        EXPECT_EQ(HitNames(400.0f, 300.0f), row.expected) << "ignore reversed " << row.ignore;
    }
}

TEST_F(UIGraphicRaycasting, AWorldCanvasMeasuresAlongTheCameraRayAndIsBlockedByTheCollidersAllowed)
{
    Camera* camera = NewCamera({0.0f, 0.0f, -10.0f}, 0.0f);
    Quarn::UI::Canvas* canvas = NewCanvas(Quarn::UI::kWorldMode, camera);
    // A world canvas isn't sized to a screen, so the test gives it the 10 x 10 units that the
    // camera sees.
    static_cast<Quarn::UI::RectTransform*>(canvas->GetGameObject().FindTransform())->SetSizeDelta({10.0f, 10.0f});
    NewGraphic(canvas, "Panel", {0.0f, 0.0f}, {4.0f, 4.0f});
    canvas->RebuildInstructionList();
    EXPECT_EQ(m_Raycaster->get_castCamera().Get(), Handle<QE::Camera>(camera));
    // The lowest possible value means that this canvas claims no priority; only the overlay case
    // above reports its sorting order.
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), std::numeric_limits<int32_t>::min());

    EXPECT_EQ(HitNames(50.0f, 50.0f), (Names{"Panel"}));
    // The ray starts on the near plane and not at the camera itself. The panel is 10 units from
    // the camera, so the near distance comes off.
    EXPECT_NEAR(m_Hits->GetItem(0).hitDistance, 10.0f - camera->GetNear(), 1e-4f) << "from the ray's origin";
    // Pixel x 150 is well inside the 800 x 600 screen but outside the camera's 100 x 100 target,
    // so it is the camera's viewport that decides.
    EXPECT_TRUE(HitNames(150.0f, 50.0f).empty()) << "outside the camera's viewport";

    // A 2D collider under the pointer, in the default layer.
    Add<BoxCollider2D>(Object("Wall", {0.0f, 0.0f, 5.0f}));
    // The wall counts only if both settings allow it. With None, physics isn't consulted and the
    // panel is hit; with TwoD and all layers (-1), the wall hides the panel; with ~1 the default
    // layer, bit 0, is left out of the mask and the panel is hit again.
    const struct
    {
        QE::BlockingObjects blocking;
        int32_t mask;
        Names expected;
    } rows[] = {
        {QE::BlockingObjects::None, -1, {"Panel"}},
        {QE::BlockingObjects::TwoD, -1, {}},
        {QE::BlockingObjects::TwoD, ~1, {"Panel"}},
    };
    for (const auto& row : rows)
    {
        m_Raycaster->set_blockingObjects(row.blocking);
        m_Raycaster->m_BlockingMask = QE::LayerMask::FromInt(row.mask);
        EXPECT_EQ(HitNames(50.0f, 50.0f), row.expected) << int32_t(row.blocking) << " mask " << row.mask;
    }
}

TEST_F(UIGraphicRaycasting, TheEventCameraIsNoneForOverlayAndForACameraCanvasWithoutItsCamera)
{
    Camera* camera = NewCamera({0.0f, 0.0f, -10.0f}, 0.0f);
    // An overlay canvas reports no camera even when one is assigned. A camera canvas without a
    // camera reports none either, like an overlay; with one assigned, camera and world canvases
    // both report it.
    const struct
    {
        int32_t mode;
        Camera* assigned;
        Camera* expected;
    } rows[] = {
        {Quarn::UI::kOverlayMode, camera, nullptr},
        {Quarn::UI::kCameraMode, nullptr, nullptr},
        {Quarn::UI::kCameraMode, camera, camera},
        {Quarn::UI::kWorldMode, camera, camera},
    };
    for (const auto& row : rows)
    {
        // Each row makes a fresh canvas and moves m_Raycaster to it, so the check below reads this
        // row's raycaster.
        NewCanvas(row.mode, row.assigned);
        EXPECT_EQ(m_Raycaster->get_castCamera().Get(), row.expected != nullptr ? Handle<QE::Camera>(row.expected) : nullptr)
            << "mode " << row.mode;
    }
}
