// The mesh effects on a quad: the shadow's copy drawn first and its alpha from the graphic's, the outline's
// four copies in order, the position copied into uv1, the distance clamped, the dirty marks, the older mesh
// form, and the effects reached through a graphic's own rebuild.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Runs the mesh effects on known geometry and compares the vertices they leave. Most tests fill
// the shared vertex helper with `Quad`, call an effect's `ModifyMesh` on it directly and read the
// result with `Stream`. The others go through the image: its dirty flag shows whether a setter
// asked for a rebuild, and `Update` performs that rebuild. Effects edit the helper in place, so it
// must be refilled before each further run.
class UIMeshEffects : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        // The component names are a variable argument list, which the nullptr ends.
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        // The image's rect sits below the canvas object, since a graphic is rebuilt and drawn
        // through the canvas above it.
        m_Rect = AddRect("Count", m_Root->get_transform().Get());
        AddTo<QE::CanvasRenderer>(m_Rect);
        m_Image = AddTo<QE::Image>(m_Rect);
        m_Rect->set_sizeDelta(QE::Vector2{20, 10});
        m_Helper = QE::New<QE::VertexHelper>().Get();
    }
    void TearDown() override
    {
        m_Helper->Dispose();
        // The fixture created this native object itself, so it destroys it here, before the base
        // fixture tears down.
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIToolkitFixture::TearDown();
    }
    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    /// The helper holds one quad (0, 0)-(2, 1) whose corners have the alphas given.
    void Quad(const uint8_t (&alpha)[4])
    {
        // Starts from an empty helper; otherwise a second call would append to the output of the
        // last effect.
        m_Helper->Clear();
        const QE::Vector3 corners[4] = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}};
        // The x of the first UV holds the corner's index, so a vertex can be traced back to its
        // corner after the effects have reordered and copied it.
        for (int i = 0; i < 4; ++i)
            m_Helper->AddVertDefaults(corners[i], QE::Color32{200, 100, 50, alpha[i]}, QE::Vector2{float(i), 0});
        m_Helper->AddTriangle(0, 1, 2);
        m_Helper->AddTriangle(2, 3, 0);
    }
    // Reads the vertices in buffer order and ignores the indices. A fresh quad gives its 4 shared
    // corners; after a shadow or outline the vertices are a plain triangle list, six to a quad.
    std::vector<QE::UIVertex> Stream()
    {
        std::vector<QE::UIVertex> out(size_t(m_Helper->get_currentVertCount()));
        for (int32_t i = 0; i < m_Helper->get_currentVertCount(); ++i)
            m_Helper->PopulateUIVertex(&out[size_t(i)], i);
        return out;
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::GameObject* m_Root = nullptr;
    QE::RectTransform* m_Rect = nullptr;
    QE::Image* m_Image = nullptr;
    QE::VertexHelper* m_Helper = nullptr;
};

/// The quad's triangle-list corners: (0, 1, 2) and (2, 3, 0).
constexpr float kStreamX[6] = {0, 0, 2, 2, 2, 0};
constexpr float kStreamY[6] = {0, 1, 1, 1, 0, 0};
} // namespace

TEST_F(UIMeshEffects, AShadowDrawsAShiftedCopyFirstWithItsAlphaScaledByTheGraphicsAlpha)
{
    QE::Shadow* shadow = AddTo<QE::Shadow>(m_Rect);
    EXPECT_EQ(shadow->get_effectDistance().x, 1.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -1.0f);
    // 128 / 255 is chosen to become exactly 128 as a byte, which keeps the expected alphas free of
    // doubt.
    shadow->set_effectColor(QE::Color{0.0f, 0.0f, 1.0f, 128.0f / 255.0f});
    shadow->set_effectDistance(QE::Vector2{3, -2});
    const uint8_t alphas[4] = {255, 100, 0, 255};
    const struct
    {
        bool useGraphicAlpha;
        // By quad corner. With the graphic's alpha the shadow's 128 is scaled: 128 * 100 / 255 =
        // 50.2, stored as 50, and an alpha of 0 hides the shadow there. Without it each corner
        // keeps 128.
        uint8_t expected[4];
    } cases[] = {{true, {128, 50, 0, 128}}, {false, {128, 128, 128, 128}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.useGraphicAlpha);
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        // The previous pass left 12 vertices in the helper; another shadow on top of those would
        // give 24.
        Quad(alphas);
        shadow->ModifyMesh(m_Helper);
        // The four shared corners become six separate vertices, once for the shadow and once for
        // the geometry. The assertion also protects the indexing below, which reads up to vertex
        // 11.
        ASSERT_EQ(m_Helper->get_currentVertCount(), 12);
        ASSERT_EQ(m_Helper->get_currentIndexCount(), 12);
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(m_Helper->m_Indices->GetItem(i), i) << "a plain triangle list";
        const std::vector<QE::UIVertex> v = Stream();
        // Maps a place in the triangle list to its quad corner, in the same order as `kStreamX`
        // and `kStreamY`.
        const int corner[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(v[size_t(i)].position.x, kStreamX[i] + 3) << i;
            EXPECT_EQ(v[size_t(i)].position.y, kStreamY[i] - 2) << i;
            EXPECT_EQ(v[size_t(i)].color.b, 255) << "the shadow's colour";
            EXPECT_EQ(v[size_t(i)].color.r, 0);
            EXPECT_EQ(v[size_t(i)].color.a, c.expected[corner[i]]) << i;
            EXPECT_EQ(v[size_t(i)].uv0.x, float(corner[i])) << "the UVs stay";
            const QE::UIVertex& original = v[size_t(i + 6)];
            EXPECT_EQ(original.position.x, kStreamX[i]) << "the geometry itself follows, unshifted";
            EXPECT_EQ(original.position.y, kStreamY[i]);
            EXPECT_EQ(original.color.r, 200);
            EXPECT_EQ(original.color.a, alphas[corner[i]]);
        }
    }
}

TEST_F(UIMeshEffects, AnOutlineDrawsFourCopiesInOrderThenTheGeometry)
{
    QE::Outline* outline = AddTo<QE::Outline>(m_Rect);
    outline->set_effectDistance(QE::Vector2{2, 3});
    const uint8_t alphas[4] = {255, 255, 255, 255};
    Quad(alphas);
    outline->ModifyMesh(m_Helper);
    // Four copies and the geometry, six vertices each.
    ASSERT_EQ(m_Helper->get_currentVertCount(), 30);
    const std::vector<QE::UIVertex> v = Stream();
    // The copies follow the sign order ++, +-, -+, --. The last row, without a shift, is the
    // geometry, which comes last so that it is drawn over the copies.
    const float shifts[5][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}, {0, 0}};
    for (int copy = 0; copy < 5; ++copy)
        for (int i = 0; i < 6; ++i)
        {
            const QE::UIVertex& vertex = v[size_t(copy * 6 + i)];
            EXPECT_EQ(vertex.position.x, kStreamX[i] + shifts[copy][0]) << copy << " " << i;
            EXPECT_EQ(vertex.position.y, kStreamY[i] + shifts[copy][1]) << copy << " " << i;
            EXPECT_EQ(vertex.color.r, copy < 4 ? 0 : 200) << copy;
            // 0.5 * 255 = 127.5 is cut to 127, and the quad's full alpha leaves it unchanged.
            EXPECT_EQ(vertex.color.a, copy < 4 ? 127 : 255) << "the default colour's alpha 0.5";
        }
}

TEST_F(UIMeshEffects, ADisabledShadowLeavesTheMeshWhileADisabledPositionAsUV1StillWrites)
{
    QE::Shadow* shadow = AddTo<QE::Shadow>(m_Rect);
    QE::PositionAsUV1* uv1 = AddTo<QE::PositionAsUV1>(m_Rect);
    shadow->set_enabled(false);
    uv1->set_enabled(false);
    const uint8_t alphas[4] = {255, 255, 255, 255};
    Quad(alphas);
    shadow->ModifyMesh(m_Helper);
    // Still the four shared corners and six indices: a disabled shadow does not even unfold the
    // quad into a triangle list.
    EXPECT_EQ(m_Helper->get_currentVertCount(), 4);
    EXPECT_EQ(m_Helper->get_currentIndexCount(), 6);
    uv1->ModifyMesh(m_Helper);
    const std::vector<QE::UIVertex> v = Stream();
    ASSERT_EQ(v.size(), 4u);
    for (const QE::UIVertex& vertex : v)
    {
        EXPECT_EQ(vertex.uv1.x, vertex.position.x);
        EXPECT_EQ(vertex.uv1.y, vertex.position.y);
    }
    // The loop would also pass if positions and UVs were all zero; this pins a corner that is not
    // at the origin.
    EXPECT_EQ(v[2].uv1.x, 2.0f);
}

TEST_F(UIMeshEffects, TheDistanceIsClampedAndOnlyAChangedDistanceMarksTheGraphic)
{
    QE::Shadow* shadow = AddTo<QE::Shadow>(m_Rect);
    // Clears the marks left by the setup and by adding the shadow, so that a later mark can be
    // blamed on a setter.
    Update();
    ASSERT_FALSE(m_Image->m_VertsDirty);
    const struct
    {
        // Each axis is limited to the range -600 to 600 on its own: -600.5 becomes -600 while 599
        // beside it stays.
        QE::Vector2 set, stored;
    } distances[] = {{{1000, -2000}, {600, -600}}, {{-600.5f, 599}, {-600, 599}}, {{0.5f, 0.25f}, {0.5f, 0.25f}}};
    for (const auto& d : distances)
    {
        shadow->set_effectDistance(d.set);
        EXPECT_EQ(shadow->get_effectDistance().x, d.stored.x);
        EXPECT_EQ(shadow->get_effectDistance().y, d.stored.y);
        EXPECT_TRUE(m_Image->m_VertsDirty);
        // Clears the mark again, or the next distance would find the flag already set and prove
        // nothing.
        Update();
    }
    shadow->set_effectDistance(QE::Vector2{0.5f, 0.25f});
    EXPECT_FALSE(m_Image->m_VertsDirty) << "the same distance";
    shadow->set_effectColor(shadow->get_effectColor());
    EXPECT_TRUE(m_Image->m_VertsDirty) << "the colour is stored without comparing";
    Update();
    shadow->set_enabled(false);
    EXPECT_TRUE(m_Image->m_VertsDirty) << "disabling rebuilds the graphic without the effect";

    // An effect on an object without a graphic marks nothing and fails nowhere.
    QE::RectTransform* bare = AddRect("Bare", m_Root->get_transform().Get());
    QE::Outline* lone = AddTo<QE::Outline>(bare);
    lone->set_effectDistance(QE::Vector2{4, 4});
    lone->set_enabled(false);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIMeshEffects, AGraphicsRebuildRunsItsEffectsInTheOrderOfItsComponents)
{
    AddTo<QE::Shadow>(m_Rect);
    AddTo<QE::Outline>(m_Rect);
    AddTo<QE::PositionAsUV1>(m_Rect);
    Update();
    QE::Mesh* mesh = QE::Graphic::get_workerMesh().Get();
    ASSERT_NE(mesh->get_vertices(), nullptr);
    // 6 * 2 * 5 = 60. The uv1 effect writes into existing vertices and adds none.
    EXPECT_EQ(mesh->get_vertices().Length(), 60) << "a quad, doubled by the shadow, then five times by the outline";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIMeshEffects, TheMeshFormEditsTheMeshInPlaceAndTheListComesBackToThePool)
{
    QE::Shadow* shadow = AddTo<QE::Shadow>(m_Rect);
    const uint8_t alphas[4] = {255, 255, 255, 255};
    Quad(alphas);
    auto* mesh = static_cast<QE::Mesh*>(static_cast<void*>(tollan::NewObject(QE::Mesh::ManagedClass())));
    // The object was only allocated above, without a constructor, so this has to run before the
    // mesh is filled.
    mesh->ConstructEmpty();
    m_Helper->FillMesh(mesh);
    shadow->ModifyMeshOfMesh(mesh);
    QE::ArrayRef<QE::Vector3> vertices(mesh->get_vertices());
    // The mesh itself now holds shadow and geometry, where `FillMesh` had given it four vertices.
    ASSERT_EQ(vertices.Length(), 12);
    EXPECT_EQ(vertices[0].x, 1.0f) << "the shadow first, at (1, -1)";
    EXPECT_EQ(vertices[0].y, -1.0f);
    EXPECT_EQ(vertices[6].x, 0.0f);

    // Taken after the shadow has already run once, so the pool's first list is in the baseline and
    // a later increase would mean a list was not returned.
    const int32_t created = QE::PooledLists<QE::UIVertex>::Pool()->get_createdCount();
    for (int i = 0; i < 3; ++i)
    {
        Quad(alphas);
        shadow->ModifyMesh(m_Helper);
    }
    EXPECT_EQ(QE::PooledLists<QE::UIVertex>::Pool()->get_createdCount(), created) << "one pooled list, reused";
    EXPECT_EQ(QE::PooledLists<QE::UIVertex>::Pool()->get_activeCount(), 0);
}
