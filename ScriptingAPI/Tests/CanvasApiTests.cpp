// The canvas classes as scripts reach them: calls on destroyed canvases, groups and renderers raise, the
// renderer's material-and-texture shortcut, the will-render notice's handlers, the vertex-stream calls over
// managed lists, the UI vertex defaults, the group's raycast filter, and the rect transform's edge placement,
// parent-relative sizing and corner arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using QE::Vector2;
using QE::Vector3;

namespace
{
// Builds small trees of UI game objects, calls the managed canvas classes over them and checks
// results, raised exceptions and the native state behind them. Node creates the objects and notes
// the parentless ones, Native and RectOf reach the engine's side, and Handle gives the managed
// side. Teardown destroys the noted roots, newest first, and then empties the static will-render
// callback, which would otherwise carry handlers into the next test. The handlers write their
// names to gCalls, so the order of calls can be compared as a list.
class CanvasApi : public ObjectApiFixture
{
protected:
    void TearDown() override
    {
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        QE::Canvas::Statics()->willRenderCanvases = nullptr;
        ObjectApiFixture::TearDown();
    }

    // Creates a game object with a rect transform and at most one more component. The component
    // names form a list ended by null, so leaving `component` null simply ends it after
    // "RectTransform".
    Quarn::GameObject* Node(const char* name, const char* component = nullptr, Quarn::GameObject* parent = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", component, nullptr);
        // Only parentless nodes go into m_Roots, so teardown never destroys a child separately
        // from its parent.
        if (parent != nullptr)
            RectOf(go).SetParent(&RectOf(parent));
        else
            m_Roots.push_back(go);
        return go;
    }
    // The unchecked cast holds because Node asks for a "RectTransform" on each object it makes.
    static Quarn::UI::RectTransform& RectOf(Quarn::GameObject* go)
    {
        return *static_cast<Quarn::UI::RectTransform*>(go->FindTransform());
    }
    // Looks the component up by the class ID of T itself, which is what makes the cast to T valid.
    template <class T> static T* Native(Quarn::GameObject* go)
    {
        return static_cast<T*>(go->FindComponentOfExactClass(T::kClassID));
    }

    // Raw pointers in order of creation, destroyed in TearDown. A test may destroy components of
    // these objects, but destroying the object itself would leave a stale pointer here.
    std::vector<Quarn::GameObject*> m_Roots;
};

// Lives as long as the process, so a test that reads it clears it first.
std::vector<std::string> gCalls;
void FirstHandler() { gCalls.push_back("first"); }
void SecondHandler() { gCalls.push_back("second"); }
// Never added to the callback by any test; it exists to be removed without having been there.
void StrangerHandler() { gCalls.push_back("stranger"); }

/// A will-render handler over one of the recording functions.
QE::WillRenderCanvasesCallback* Handler(int which)
{
    // Built once, on the first call. The order fixes the meaning of `which`: 0 is first, 1 is
    // second, 2 is stranger, with no range check.
    static const std::vector<tollan::Method*> methods = [] {
        tollan::Image* image = tollan::RegisterImage("CanvasTestHandlers.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Handlers");
        std::vector<tollan::Method*> built = {tollan::MethodBuilder(klass, "First").Invoker(&FirstHandler).Get(),
                                              tollan::MethodBuilder(klass, "Second").Invoker(&SecondHandler).Get(),
                                              tollan::MethodBuilder(klass, "Stranger").Invoker(&StrangerHandler).Get()};
        tollan::SealImage(image);
        return built;
    }();
    // Each call makes a new delegate. The target is null because the recording functions are free
    // functions.
    return static_cast<QE::WillRenderCanvasesCallback*>(
        tollan::NewDelegate(QE::WillRenderCanvasesCallback::ManagedClass(), nullptr, methods[size_t(which)], nullptr));
}
} // namespace

TEST_F(CanvasApi, CallsOnDestroyedCanvasObjectsRaiseNullReference)
{
    Quarn::GameObject* go = Node("Canvas", "Canvas");
    AddComponent(go, Quarn::UI::CanvasGroup::kClassID, nullptr, nullptr);
    AddComponent(go, Quarn::UI::CanvasRenderer::kClassID, nullptr, nullptr);
    // The managed objects are fetched while the components are alive, because the test needs them
    // to outlast their native side.
    auto* canvas = Handle<QE::Canvas>(Native<Quarn::UI::Canvas>(go));
    auto* group = Handle<QE::CanvasGroup>(Native<Quarn::UI::CanvasGroup>(go));
    auto* renderer = Handle<QE::CanvasRenderer>(Native<Quarn::UI::CanvasRenderer>(go));
    // A control: the same getter works before the destruction, so the raise below comes from the
    // destroyed component and not from the setup.
    EXPECT_EQ(RaisedClass([&] { (void)canvas->get_scaleFactor(); }), "");
    // Only the components go. The game object stays, since it is in m_Roots and teardown still has
    // to destroy it.
    DestroyObjectWithChecks(Native<Quarn::UI::CanvasRenderer>(go), true);
    DestroyObjectWithChecks(Native<Quarn::UI::CanvasGroup>(go), true);
    DestroyObjectWithChecks(Native<Quarn::UI::Canvas>(go), true);

    // A mix of getters, setters and methods over all three classes. Where null is passed as an
    // argument, the raise still has to come from the destroyed object.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"scaleFactor", [&] { (void)canvas->get_scaleFactor(); }},
        {"renderMode", [&] { (void)canvas->get_renderMode(); }},
        {"sortingOrder", [&] { canvas->set_sortingOrder(3); }},
        {"alpha", [&] { group->set_alpha(0.5f); }},
        {"raycast filter", [&] { (void)group->IsRaycastLocationValid(Vector2{0, 0}, nullptr); }},
        {"SetColor", [&] { renderer->SetColor(QE::Color{1, 0, 0, 1}); }},
        {"materialCount", [&] { (void)renderer->get_materialCount(); }},
        {"SetMaterial with texture", [&] { renderer->SetMaterialAndTexture(nullptr, nullptr); }},
    };
    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(RaisedClass(call), "System.NullReferenceException");
    }
    // The static helpers take a missing canvas as none.
    EXPECT_EQ(RaisedClass([&] { (void)QE::RectTransformUtility::PixelAdjustPoint(Vector2{1.3f, 2}, nullptr, canvas); }),
              "");
}

TEST_F(CanvasApi, SetMaterialWithATextureRaisesTheMaterialCountToOneAndKeepsALargerOne)
{
    Quarn::GameObject* go = Node("Element", "CanvasRenderer");
    Quarn::UI::CanvasRenderer* native = Native<Quarn::UI::CanvasRenderer>(go);
    auto* renderer = Handle<QE::CanvasRenderer>(native);
    auto* material = static_cast<Quarn::Material*>(
        ::Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* managedMaterial = Handle<QE::Material>(material);
    auto* managedTexture = Handle<QE::Texture>(texture);

    renderer->SetMaterialAndTexture(managedMaterial, managedTexture);
    EXPECT_EQ(renderer->get_materialCount(), 1);
    // The material is kept by instance ID in slot 0, while the texture below is kept by its
    // texture ID, a different number from its instance ID.
    EXPECT_EQ(native->GetMaterialID(0), material->GetInstanceID());
    EXPECT_EQ(native->GetTextureID(), int32_t(texture->GetTextureID()));

    renderer->set_materialCount(3);
    // Empties slot 0 beforehand, so finding the material there afterwards proves that the next
    // call wrote it.
    renderer->SetMaterial(nullptr, 0);
    renderer->SetMaterialAndTexture(managedMaterial, nullptr);
    // The shortcut needs at least one material slot; three already satisfy that, so the count is
    // not cut back to one.
    EXPECT_EQ(renderer->get_materialCount(), 3);
    EXPECT_EQ(native->GetMaterialID(0), material->GetInstanceID());
    // A null texture clears the ID set by the earlier call instead of leaving it in place.
    EXPECT_EQ(native->GetTextureID(), 0);

    // A negative count is refused and changes nothing.
    renderer->set_materialCount(-1);
    EXPECT_EQ(renderer->get_materialCount(), 3);
    // These two belong to no game object, so the fixture's teardown would not reach them.
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(texture, true);
}

TEST_F(CanvasApi, WillRenderCanvasesRunsTheHandlersInTheOrderTheyWereAdded)
{
    gCalls.clear();
    // Nothing to run: the engine's raise and the forced update do nothing.
    SendWillRenderCanvasesToScripts();
    // The forced update is the script-side way to raise the same notice, so both routes are tried
    // with no handler present.
    QE::Canvas::ForceCanvasUpdate();
    EXPECT_TRUE(gCalls.empty());

    // Kept in variables because the removal further down passes the same delegate that was added.
    QE::WillRenderCanvasesCallback* first = Handler(0);
    QE::WillRenderCanvasesCallback* second = Handler(1);
    QE::Canvas::add_willRenderCanvases(first);
    QE::Canvas::add_willRenderCanvases(second);
    // Raised from the engine's side here and through ForceCanvasUpdate below; both run the same
    // handler list.
    SendWillRenderCanvasesToScripts();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second"}));

    // Removing a handler that was never added leaves the list as it is; removing one drops only it.
    gCalls.clear();
    QE::Canvas::remove_willRenderCanvases(Handler(2));
    QE::Canvas::ForceCanvasUpdate();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second"}));
    gCalls.clear();
    QE::Canvas::remove_willRenderCanvases(first);
    QE::Canvas::ForceCanvasUpdate();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"second"}));
}

TEST_F(CanvasApi, VertexStreamsBuildOneRecordPerIndexAndRefuseAnOutsideIndexBeforeAnyChange)
{
    auto* positions = tollan::List<Vector3>::New();
    auto* colors = tollan::List<QE::Color32>::New();
    auto* uv0 = tollan::List<Vector2>::New();
    auto* uv1 = tollan::List<Vector2>::New();
    auto* normals = tollan::List<Vector3>::New();
    auto* tangents = tollan::List<QE::Vector4>::New();
    auto* indices = tollan::List<int32_t>::New();
    // Each element carries its own index in position x, colour red, uv0 x and uv1 y, so a finished
    // record shows which source element it was taken from.
    for (int i = 0; i < 4; ++i)
    {
        positions->Add(Vector3{float(i), 0, 0});
        colors->Add(QE::Color32{uint8_t(i), 0, 0, 255});
        uv0->Add(Vector2{float(i), 1});
        uv1->Add(Vector2{0, float(i)});
        normals->Add(Vector3{0, 0, -1});
        tangents->Add(QE::Vector4{1, 0, 0, -1});
    }
    // Six indices over four elements, with 2 and 0 used twice. The result therefore has six
    // records, not four.
    for (int32_t i : {0, 1, 2, 2, 3, 0})
        indices->Add(i);
    auto* verts = tollan::List<QE::UIVertex>::New();
    QE::CanvasRenderer::CreateUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents, indices);
    ASSERT_EQ(verts->GetCount(), 6);
    const QE::UIVertex* v = verts->Data();
    // Records 2 and 3 both come from element 2, record 4 from element 3, and record 5 from element
    // 0 again.
    EXPECT_EQ(v[2].position.x, 2.0f);
    EXPECT_EQ(v[3].position.x, 2.0f);
    EXPECT_EQ(v[3].color.r, 2);
    EXPECT_EQ(v[4].uv1.y, 3.0f);
    EXPECT_EQ(v[5].position.x, 0.0f);

    // The split gives the streams back, one element per record, and the index list 0 .. n - 1.
    auto* splitPositions = tollan::List<Vector3>::New();
    auto* splitIndices = tollan::List<int32_t>::New();
    // Null is accepted for the streams the caller does not want; only positions and indices are
    // asked for here.
    QE::CanvasRenderer::SplitUIVertexStreams(verts, splitPositions, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             splitIndices);
    ASSERT_EQ(splitPositions->GetCount(), 6);
    // Record 4 was built from index 3. Repeated elements are not merged back, which is why there
    // are six positions and the indices simply count up.
    EXPECT_EQ(splitPositions->Data()[4].x, 3.0f);
    ASSERT_EQ(splitIndices->GetCount(), 6);
    EXPECT_EQ(splitIndices->Data()[5], 5);

    // Index 4 lies outside the four-element streams: raised, and the vertex list keeps its six records.
    indices->Add(4);
    EXPECT_EQ(RaisedClass([&] {
                  QE::CanvasRenderer::CreateUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents,
                                                           indices);
              }),
              "System.ArgumentOutOfRangeException");
    // The list now has seven indices, the first six of them valid. A build that wrote as it went
    // would have disturbed the old records before it reached the bad one.
    EXPECT_EQ(verts->GetCount(), 6);
    EXPECT_EQ(verts->Data()[5].position.x, 0.0f);
}

TEST_F(CanvasApi, TheSimpleUIVertexAndTheGroupsRaycastFilterHoldTheirDefaults)
{
    // Copied out of the static field, so the checks read a value of their own.
    const QE::UIVertex simple = QE::UIVertex::Statics()->simpleVert;
    EXPECT_EQ(simple.normal.z, -1.0f);
    EXPECT_EQ(simple.color.r, 255);
    EXPECT_EQ(simple.color.a, 255);
    EXPECT_EQ(simple.tangent.x, 1.0f);
    EXPECT_EQ(simple.tangent.w, -1.0f);
    EXPECT_EQ(simple.uv0.x, 0.0f);

    Quarn::GameObject* go = Node("Group", "CanvasGroup");
    Quarn::UI::CanvasGroup* native = Native<Quarn::UI::CanvasGroup>(go);
    auto* group = Handle<QE::CanvasGroup>(native);
    // The point lies far outside any rectangle and still counts as valid. The answer turns on the
    // group's blocks-raycasts setting, as the refusal of the origin below shows.
    EXPECT_TRUE(group->IsRaycastLocationValid(Vector2{-1e9f, 7}, nullptr));
    native->SetBlocksRaycasts(false);
    EXPECT_FALSE(group->IsRaycastLocationValid(Vector2{0, 0}, nullptr));
}

TEST_F(CanvasApi, RectTransformPlacesAgainstParentEdgesAndSizesAgainstItsParent)
{
    Quarn::GameObject* parent = Node("Parent");
    RectOf(parent).SetSizeDelta(Vector2f{200.0f, 100.0f});
    Quarn::GameObject* child = Node("Child", nullptr, parent);
    auto* rect = Handle<QE::RectTransform>(&RectOf(child));
    rect->set_pivot(Vector2{0.5f, 0.5f});

    // With inset 10, size 100 and pivot 0.5 the pivot lies 10 + 100 * 0.5 = 60 from the edge. It
    // is negative for the right and top edges, whose anchor is 1, because the offset points back
    // into the parent.
    const struct
    {
        QE::ParentEdge edge;
        int axis;
        float anchor;
        float anchored;
    } cases[] = {
        {QE::ParentEdge::Right, 0, 1.0f, -60.0f},
        {QE::ParentEdge::Left, 0, 0.0f, 60.0f},
        {QE::ParentEdge::Top, 1, 1.0f, -60.0f},
        {QE::ParentEdge::Bottom, 1, 0.0f, 60.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.edge));
        rect->PlaceAgainstParentEdge(c.edge, 10.0f, 100.0f);
        // Both anchors land on the chosen edge, so along that axis the size delta is the full size
        // of 100. Axis 0 is x and axis 1 is y.
        EXPECT_EQ(rect->get_anchorMin().GetItem(c.axis), c.anchor);
        EXPECT_EQ(rect->get_anchorMax().GetItem(c.axis), c.anchor);
        EXPECT_EQ(rect->get_sizeDelta().GetItem(c.axis), 100.0f);
        EXPECT_EQ(rect->get_anchoredPosition().GetItem(c.axis), c.anchored);
    }

    // Anchors spanning the parent's width: the size delta is the size less the parent's width.
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->SetSizeKeepingAnchors(0, 150.0f);
    // The anchors span the whole parent width of 200, so a width of 150 is stored as 150 - 200 =
    // -50.
    EXPECT_EQ(rect->get_sizeDelta().x, -50.0f);
    // Only axes 0 and 1 exist; the next number raises.
    EXPECT_EQ(RaisedClass([&] { rect->SetSizeKeepingAnchors(2, 1.0f); }), "System.IndexOutOfRangeException");
}

TEST_F(CanvasApi, CornerArraysOfFewerThanFourElementsAreLeftAsTheyAre)
{
    Quarn::GameObject* go = Node("Box");
    RectOf(go).SetSizeDelta(Vector2f{10.0f, 20.0f});
    auto* rect = Handle<QE::RectTransform>(&RectOf(go));
    tollan::Array* three = tollan::NewArray(Vector3::ManagedClass(), 3);
    rect->ComputeLocalCorners(tollan::ArrayRef<::QuarnEngine::Vector3>(three));
    // A new array starts zeroed. Had the corner been written, x would be -5.
    EXPECT_EQ(static_cast<Vector3*>(tollan::GetArrayData(three))[0].x, 0.0f);

    tollan::Array* five = tollan::NewArray(Vector3::ManagedClass(), 5);
    // A mark behind the four corners, to show that a longer array is filled only at its front.
    static_cast<Vector3*>(tollan::GetArrayData(five))[4] = Vector3{7, 7, 7};
    rect->ComputeLocalCorners(tollan::ArrayRef<::QuarnEngine::Vector3>(five));
    const Vector3* c = static_cast<Vector3*>(tollan::GetArrayData(five));
    // A 10 x 20 box around a centred pivot reaches from (-5, -10) to (5, 10). The corners run
    // lower left, upper left, upper right, lower right.
    EXPECT_EQ(c[0].x, -5.0f);
    EXPECT_EQ(c[0].y, -10.0f);
    EXPECT_EQ(c[1].y, 10.0f);
    EXPECT_EQ(c[2].x, 5.0f);
    EXPECT_EQ(c[3].y, -10.0f);
    EXPECT_EQ(c[4].x, 7.0f);
}
