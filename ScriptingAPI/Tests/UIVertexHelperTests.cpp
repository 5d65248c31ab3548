// The vertex helper: quads and their triangles, the defaults of the short vertex form, the 65000-vertex limit
// of a mesh write, conversions to and from triangle streams, a helper read from a mesh, and disposal.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Builds small meshes through the vertex helper and reads them back, checking vertex counts, index
// order and the exceptions raised. Data goes from quads or streams into the helper's lists, from
// there into a mesh with FillMesh, and back through ConstructFromMesh or GetUIVertexStream. The
// static helpers make empty meshes, unit-wide quads at a given x, and plain vectors of a mesh's
// indices for comparison. The helper's lists come from shared pools, so the disposal test compares
// the pool's idle count before and after.
class UIVertexHelper : public UIToolkitFixture
{
protected:
    static QE::Mesh* NewMesh()
    {
        auto* mesh = static_cast<QE::Mesh*>(static_cast<void*>(tollan::NewObject(QE::Mesh::ManagedClass())));
        mesh->ConstructEmpty();
        return mesh;
    }
    static QE::VertexHelper* NewHelper() { return QE::New<QE::VertexHelper>().Get(); }

    static QE::UIVertex Vertex(float x, float y)
    {
        // Starts from the shared default vertex, so normal, tangent, colour and texture
        // coordinates hold their usual values and only the position differs.
        QE::UIVertex v = QE::UIVertex::Statics()->simpleVert;
        v.position = QE::Vector3{x, y, 0};
        return v;
    }
    static tollan::Array* Quad(float x)
    {
        QE::ArrayRef<QE::UIVertex> quad = QE::ArrayRef<QE::UIVertex>::New(4);
        // The corners go round the edge: (x, 0), (x, 1), (x+1, 1), (x+1, 0). The indices 0, 1, 2
        // and 2, 3, 0 then make two triangles that share the diagonal from corner 0 to corner 2.
        quad[0] = Vertex(x, 0);
        quad[1] = Vertex(x, 1);
        quad[2] = Vertex(x + 1, 1);
        quad[3] = Vertex(x + 1, 0);
        return quad.Get();
    }
    static int32_t VertexCount(QE::Mesh* mesh) { return QE::ArrayRef<QE::Vector3>(mesh->get_vertices()).Length(); }
    static std::vector<int32_t> Indices(QE::Mesh* mesh)
    {
        QE::ArrayRef<int32_t> indices(mesh->GetIndices(0));
        return std::vector<int32_t>(indices.begin(), indices.end());
    }
};
} // namespace

TEST_F(UIVertexHelper, QuadsAppendFourVerticesAndTwoTrianglesEach)
{
    QE::VertexHelper* helper = NewHelper();
    helper->AddUIVertexQuad(tollan::ArrayRef<::QuarnEngine::UIVertex>(Quad(0)));
    helper->AddUIVertexQuad(tollan::ArrayRef<::QuarnEngine::UIVertex>(Quad(2)));
    EXPECT_EQ(helper->get_currentVertCount(), 8);
    QE::Mesh* mesh = NewMesh();
    helper->FillMesh(mesh);
    // The second quad's indices are the first quad's plus 4, the number of vertices present when
    // it was added.
    EXPECT_EQ(Indices(mesh), (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(VertexCount(mesh), 8);

    // The array is one short. Its records are appended one at a time, so three are already in when
    // reading the fourth raises: 8 + 3 = 11, with nothing rolled back.
    QE::ArrayRef<QE::UIVertex> shortQuad = QE::ArrayRef<QE::UIVertex>::New(3);
    EXPECT_EQ(RaisedClass([&] { helper->AddUIVertexQuad(shortQuad); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(helper->get_currentVertCount(), 11) << "the records before the missing one stay";
}

TEST_F(UIVertexHelper, TheShortVertexFormStoresTheDefaults)
{
    QE::VertexHelper* helper = NewHelper();
    helper->AddVertDefaults(QE::Vector3{1, 2, 3}, QE::Color32{10, 20, 30, 40}, QE::Vector2{0.5f, 0.25f});
    // Zeroed first, so the -1 and 1 values checked below can only have come from the helper.
    QE::UIVertex read{};
    helper->PopulateUIVertex(&read, 0);
    EXPECT_EQ(read.uv1.x, 0.0f);
    EXPECT_EQ(read.uv1.y, 0.0f);
    EXPECT_EQ(read.normal.z, -1.0f);
    EXPECT_EQ(read.normal.x, 0.0f);
    EXPECT_EQ(read.tangent.x, 1.0f);
    EXPECT_EQ(read.tangent.w, -1.0f);
    EXPECT_EQ(read.color.a, 40);
    EXPECT_EQ(read.uv0.x, 0.5f);
    // The helper holds one vertex: index 0 is valid and 1 is the first index outside.
    EXPECT_EQ(RaisedClass([&] { helper->PopulateUIVertex(&read, 1); }), "System.ArgumentOutOfRangeException");
}

TEST_F(UIVertexHelper, AMeshTakesAtMost64999VerticesAndIsLeftEmptyBeyond)
{
    QE::VertexHelper* helper = NewHelper();
    QE::Mesh* mesh = NewMesh();
    helper->FillMesh(mesh);
    EXPECT_EQ(VertexCount(mesh), 0) << "an empty helper writes an empty mesh";
    EXPECT_TRUE(Indices(mesh).empty());

    // Fills the helper to the largest count that a mesh write accepts; the single vertex added
    // later makes 65000 and is refused.
    for (int32_t i = 0; i < 64999; ++i)
        helper->AddVertDefaults(QE::Vector3{float(i), 0, 0}, QE::Color32{255, 255, 255, 255}, QE::Vector2{0, 0});
    helper->AddTriangle(0, 1, 2);
    helper->FillMesh(mesh);
    EXPECT_EQ(VertexCount(mesh), 64999);

    helper->AddVertDefaults(QE::Vector3{0, 1, 0}, QE::Color32{255, 255, 255, 255}, QE::Vector2{0, 0});
    EXPECT_EQ(RaisedClass([&] { helper->FillMesh(mesh); }), "System.ArgumentException");
    // The mesh held 64999 vertices from the earlier write, so a refused write does not preserve
    // the old content. Callers can't count on the previous mesh after this exception.
    EXPECT_EQ(VertexCount(mesh), 0) << "the mesh is left cleared";
    EXPECT_EQ(helper->get_currentVertCount(), 65000) << "the helper keeps its content";
    EXPECT_EQ(RaisedClass([&] { helper->FillMesh(nullptr); }), "System.NullReferenceException");
}

TEST_F(UIVertexHelper, TriangleStreamsExpandEveryIndexAndVertexStreamsKeepEarlierIndices)
{
    QE::VertexHelper* helper = NewHelper();
    helper->AddUIVertexQuad(tollan::ArrayRef<::QuarnEngine::UIVertex>(Quad(0)));
    tollan::List<QE::UIVertex>* stream = tollan::List<QE::UIVertex>::New();
    // Writes one vertex per index, so the quad's 4 vertices and 6 indices become 6 records in the
    // order 0, 1, 2, 2, 3, 0. Record 3 is therefore corner 2, whose x is 1.
    helper->GetUIVertexStream(stream);
    ASSERT_EQ(stream->GetCount(), 6);
    EXPECT_EQ(stream->GetItem(3).position.x, 1.0f) << "index 2 again";
    helper->Clear();
    helper->AddUIVertexTriangleStream(stream);
    EXPECT_EQ(helper->get_currentVertCount(), 6);
    QE::Mesh* mesh = NewMesh();
    helper->FillMesh(mesh);
    // The indices simply count up: corners that were shared before the expansion are not merged
    // again, so the quad now has 6 vertices.
    EXPECT_EQ(Indices(mesh), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    tollan::List<int32_t>* more = tollan::List<int32_t>::New();
    more->Add(0);
    more->Add(1);
    more->Add(2);
    tollan::List<QE::UIVertex>* three = tollan::List<QE::UIVertex>::New();
    for (int32_t i = 0; i < 3; ++i)
        three->Add(Vertex(float(i), 5));
    // Unlike the triangle stream, this call replaces the vertices, 6 becoming 3, while the three
    // new indices join the six already there: 6 + 3 = 9.
    helper->AddUIVertexStream(three, more);
    EXPECT_EQ(helper->get_currentVertCount(), 3) << "the vertices are replaced";
    EXPECT_EQ(helper->get_currentIndexCount(), 9) << "the indices are kept and extended";
}

TEST_F(UIVertexHelper, AHelperReadFromAMeshTakesItsArraysAsTheyAreAndDisposingReturnsItsLists)
{
    QE::Mesh* source = NewMesh();
    QE::VertexHelper* writer = NewHelper();
    writer->AddUIVertexQuad(tollan::ArrayRef<::QuarnEngine::UIVertex>(Quad(0)));
    writer->FillMesh(source);
    // Takes the colours away from a mesh that has four vertices, to show that the reader leaves
    // its colour list empty and does not pad it to four.
    source->set_colors32(nullptr);

    auto* read = static_cast<QE::VertexHelper*>(static_cast<void*>(tollan::NewObject(QE::VertexHelper::ManagedClass())));
    read->ConstructFromMesh(source);
    EXPECT_EQ(read->get_currentVertCount(), 4);
    EXPECT_EQ(read->get_currentIndexCount(), 6);
    EXPECT_EQ(read->m_Colors->GetCount(), 0) << "a mesh without colours";

    // The pool is shared with other code, so only the change counts. The helper gives back one
    // integer list, its indices, hence idle + 1.
    const int32_t idle = QE::PooledLists<int32_t>::Pool()->get_idleCount();
    read->Dispose();
    EXPECT_EQ(QE::PooledLists<int32_t>::Pool()->get_idleCount(), idle + 1);
    // Disposal gives up the lists, so a disposed helper can't be cleared or reused.
    EXPECT_EQ(RaisedClass([&] { read->Clear(); }), "System.NullReferenceException");

    auto* fromNull = static_cast<QE::VertexHelper*>(static_cast<void*>(tollan::NewObject(QE::VertexHelper::ManagedClass())));
    EXPECT_EQ(RaisedClass([&] { fromNull->ConstructFromMesh(nullptr); }), "System.NullReferenceException");
}
