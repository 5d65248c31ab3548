// Graphics: setters that mark only on change, rebuilds only in PreRender and only when not culled, colour
// cross-fades that move only the renderer's colour, empty meshes for negative rects, and the registry of each
// canvas's graphics.
#include <gtest/gtest.h>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Each test starts from one canvas with a 100 by 50 child that carries a renderer and a graphic,
// already rebuilt once so that its flags are clear. The tests then change the graphic and read its
// dirty flags, its renderer or the worker mesh.
class UIGraphics : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        Quarn::GameObject* root = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        m_NativeRoot = root;
        // The cast through void* checks nothing, so the wrapper must really belong to a game
        // object.
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(root)));
        m_Canvas = QE::As<QE::Canvas>(m_Root->get_transform()->GetComponentOfType(TypeOf(QE::Canvas::ManagedClass())).Get()).Get();
        ASSERT_NE(m_Canvas, nullptr);
        QE::RectTransform* rect = AddRect("Board", m_Root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(rect);
        m_Graphic = AddTo<QE::Graphic>(rect);
        ASSERT_NE(m_Graphic, nullptr);
        rect->set_sizeDelta(QE::Vector2{100, 50});
        // Runs after the rect has its size, so the first rebuild works on the final rect and a
        // later dirty flag comes from the test itself.
        Update();
    }

    // gtest runs this even when an assertion in SetUp failed, hence the null check on the root.
    void TearDown() override
    {
        // The hierarchy goes first, parents before children, as a scene unloads.
        if (m_NativeRoot != nullptr)
            DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }

    static tollan::Object* TypeOf(tollan::Class* klass) { return tollan::GetTypeObject(tollan::GetClassType(klass)); }
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    // The worker mesh is reached through the class and not through m_Graphic, so the count is
    // meaningful only right after this graphic was rebuilt.
    static int32_t MeshVertices() { return QE::ArrayRef<QE::Vector3>(QE::Graphic::get_workerMesh()->get_vertices()).Length(); }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::GameObject* m_Root = nullptr;
    QE::Canvas* m_Canvas = nullptr;
    QE::Graphic* m_Graphic = nullptr;
};
} // namespace

TEST_F(UIGraphics, SettingAPropertyToItsValueMarksNothing)
{
    EXPECT_FALSE(m_Graphic->m_VertsDirty) << "the first update rebuilt it";
    m_Graphic->set_color(QE::Color{1, 1, 1, 1});
    EXPECT_FALSE(m_Graphic->m_VertsDirty);
    m_Graphic->set_material(nullptr);
    EXPECT_FALSE(m_Graphic->m_MaterialDirty);
    // A real change of colour touches vertex data alone, so the material flag has to stay clear.
    m_Graphic->set_color(QE::Color{1, 0, 0, 1});
    EXPECT_TRUE(m_Graphic->m_VertsDirty);
    EXPECT_FALSE(m_Graphic->m_MaterialDirty);
}

TEST_F(UIGraphics, ARebuildWorksOnlyInPreRenderAndNotWhileCulled)
{
    // Sets both flags, which gives each phase below something it could wrongly clear.
    m_Graphic->SetAllDirty();
    for (QE::CanvasUpdate phase : {QE::CanvasUpdate::Prelayout, QE::CanvasUpdate::Layout, QE::CanvasUpdate::PostLayout,
                                   QE::CanvasUpdate::LatePreRender})
        m_Graphic->Rebuild(phase);
    EXPECT_TRUE(m_Graphic->m_VertsDirty);
    EXPECT_TRUE(m_Graphic->m_MaterialDirty);

    m_Graphic->get_canvasRenderer()->set_cull(true);
    m_Graphic->Rebuild(QE::CanvasUpdate::PreRender);
    EXPECT_TRUE(m_Graphic->m_VertsDirty) << "a culled graphic keeps its flags";
    EXPECT_TRUE(m_Graphic->m_MaterialDirty);

    // The phase is the same as in the call before, so lifting the cull is what lets the kept flags
    // be worked off.
    m_Graphic->get_canvasRenderer()->set_cull(false);
    m_Graphic->Rebuild(QE::CanvasUpdate::PreRender);
    EXPECT_FALSE(m_Graphic->m_VertsDirty);
    EXPECT_FALSE(m_Graphic->m_MaterialDirty);
    EXPECT_EQ(MeshVertices(), 4) << "a quad over the rect";
    EXPECT_EQ(m_Graphic->get_canvasRenderer()->get_materialCount(), 1);
}

TEST_F(UIGraphics, ACrossFadeMovesOnlyTheRenderersColour)
{
    // A duration of 0 applies the alpha within the call, so the renderer can be read without
    // running a frame.
    m_Graphic->CrossFadeAlpha(0.5f, 0.0f, true);
    const QE::Color shown = m_Graphic->get_canvasRenderer()->GetColor();
    EXPECT_EQ(shown.r, 1.0f);
    EXPECT_EQ(shown.g, 1.0f);
    EXPECT_EQ(shown.b, 1.0f);
    EXPECT_EQ(shown.a, 0.5f);
    EXPECT_EQ(m_Graphic->get_color().a, 1.0f) << "the graphic's own colour is left alone";
    EXPECT_FALSE(m_Graphic->m_VertsDirty);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIGraphics, ANegativeRectGivesTheRendererAnEmptyMesh)
{
    m_Graphic->get_rectTransform()->set_sizeDelta(QE::Vector2{-10, 50});
    m_Graphic->SetVerticesDirty();
    Update();
    // SetUp left a quad of 4 vertices in the worker mesh, so 0 shows that a rebuild without
    // geometry replaces the old mesh and does not skip it.
    EXPECT_EQ(MeshVertices(), 0);
    m_Graphic->get_rectTransform()->set_sizeDelta(QE::Vector2{10, 50});
    m_Graphic->SetVerticesDirty();
    Update();
    EXPECT_EQ(MeshVertices(), 4);
}

TEST_F(UIGraphics, TheRegistryKeepsACanvasWithAnEmptySetWhenItsGraphicsLeave)
{
    EXPECT_EQ(m_Graphic->get_canvas().Get(), m_Canvas);
    // The reference is held across the disabling below, so the later comparison can tell the same
    // set emptied from a new empty set.
    tollan::Ref<QE::OrderedSet<tollan::Object*>> graphics = QE::GraphicRegistry::GetGraphicsForCanvas(m_Canvas);
    ASSERT_EQ(graphics->get_Count(), 1);
    EXPECT_EQ(graphics->get_Item(0), m_Graphic);
    m_Graphic->set_enabled(false);
    EXPECT_EQ(QE::GraphicRegistry::GetGraphicsForCanvas(m_Canvas).Get(), graphics.Get()) << "the canvas's own set stays";
    EXPECT_EQ(graphics->get_Count(), 0);
    // A null canvas yields an empty set and not null, so a caller can read the count without a
    // check.
    EXPECT_EQ(QE::GraphicRegistry::GetGraphicsForCanvas(nullptr)->get_Count(), 0);
}
