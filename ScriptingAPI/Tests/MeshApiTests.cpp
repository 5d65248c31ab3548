// Meshes and mesh filters through the managed API: a quad built from arrays and lists, the refusals of a mesh
// whose data is not readable, indices outside the vertices, the texture-coordinate channels, sub-mesh counts
// and the mesh a filter hands its renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace MeshApiTests
{
using ManagedMesh = QuarnEngine::Mesh;
using QuarnEngine::Color32;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Produces a native object directly from its class ID; the static cast holds because that ID is
// T's own. The filter test builds its game object and components this way, while meshes are made
// from the managed side and reached through their wrappers.
template <class T> T* NewNative()
{
    return static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Builds a managed array and returns it as a checked reference. The class given must be that of T,
// because the elements are written through a T pointer without conversion. An empty vector gives
// an array of length 0.
template <class T> tollan::ArrayRef<T> ArrayOf(tollan::Class* klass, const std::vector<T>& values)
{
    tollan::Array* array = tollan::NewArray(klass, int64_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        static_cast<T*>(tollan::GetArrayData(array))[i] = values[i];
    return tollan::ArrayRef<T>(array);
}

tollan::ArrayRef<Vector3> Vectors(const std::vector<Vector3>& values)
{
    return ArrayOf(Vector3::ManagedClass(), values);
}

tollan::ArrayRef<int32_t> Indices(const std::vector<int32_t>& values)
{
    return ArrayOf(tollan::GetCoreClasses().int32, values);
}

// Two overloads are needed because a checked array does not convert to a raw one. Callers name
// only T, the type to read, and E is deduced from the argument.
template <class T, class E> std::vector<T> Elements(tollan::ArrayRef<E> array);
// Copies the elements out, so the result stays as it was even if the mesh changes later.
template <class T> std::vector<T> Elements(tollan::Array* array)
{
    const auto* data = static_cast<const T*>(tollan::GetArrayData(array));
    return std::vector<T>(data, data + tollan::GetArrayLength(array));
}
template <class T, class E> std::vector<T> Elements(tollan::ArrayRef<E> array)
{
    return Elements<T>(array.Get());
}

// A rectangle 1 wide and 2 high in the z = 0 plane. The unequal sides let a check tell x from y.
const std::vector<Vector3> kQuad = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}};

// Makes meshes through the managed constructor and reaches their native side when a test needs to
// look underneath. Most tests start from Quad and then check what a single call changed, logged or
// raised.
class MeshApi : public ObjectApiFixture
{
protected:
    /// A mesh made as a script makes one: `new Mesh()`.
    static ManagedMesh* NewMesh()
    {
        // NewObject only makes the managed object; ConstructEmpty gives it the native mesh that
        // Native later looks up.
        auto* mesh = static_cast<ManagedMesh*>(tollan::NewObject(ManagedMesh::ManagedClass()));
        mesh->ConstructEmpty();
        return mesh;
    }
    // Follows the wrapper's cached pointer and dereferences it, so the mesh must already be
    // constructed.
    static Mesh& Native(ManagedMesh* mesh) { return *static_cast<Mesh*>(GetCachedPtrFromScriptingWrapper(mesh)); }
    // Two triangles over four vertices. The vertices go in first because indices are checked
    // against the vertex count, and an empty mesh would have none to refer to.
    static ManagedMesh* Quad()
    {
        ManagedMesh* mesh = NewMesh();
        mesh->set_vertices(Vectors(kQuad));
        mesh->set_triangles(Indices({0, 2, 1, 1, 2, 3}));
        return mesh;
    }
};

TEST_F(MeshApi, AScriptBuildsAQuadThatItsFilterHandsToTheRenderer)
{
    ManagedMesh* managed = NewMesh();
    Mesh& mesh = Native(managed);
    ASSERT_NE(&mesh, nullptr);
    EXPECT_EQ(mesh.GetScriptingWrapper(), managed);
    // A new mesh already has one sub-mesh, so triangles can be set and read at index 0 without
    // setting a count first.
    EXPECT_EQ(managed->get_subMeshCount(), 1);

    managed->set_vertices(Vectors(kQuad));
    managed->set_uv(ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    managed->set_triangles(Indices({0, 2, 1, 1, 2, 3}));
    managed->RecalculateBounds();

    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    const std::vector<Vector3> vertices = Elements<Vector3>(managed->get_vertices().Get());
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[3].y, 2.0f);
    const std::vector<Vector2> uv = Elements<Vector2>(managed->get_uv().Get());
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[2].y, 1.0f);
    EXPECT_EQ(Elements<int32_t>(managed->GetIndices(0).Get()), (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(tollan::GetArrayLength(managed->get_uv2().Get()), 0); // an absent channel is an empty array
    EXPECT_EQ(tollan::GetArrayLength(managed->get_normals().Get()), 0);
    // The quad spans 0 to 2 in y, which puts the centre at 1, and 0 to 1 in x. The extent is half
    // the size, hence 0.5.
    EXPECT_FLOAT_EQ(mesh.GetLocalAABB().m_Center.y, 1.0f);
    EXPECT_FLOAT_EQ(mesh.GetLocalAABB().m_Extent.x, 0.5f);

    // The same from lists, whose items array is longer than their count.
    ManagedMesh* fromLists = NewMesh();
    auto* positions = tollan::List<Vector3>::New();
    for (const Vector3& v : kQuad)
        positions->Add(v);
    // A fifth position is added and then cut off by lowering _size, but it stays in the items
    // array. A reader that went by the array's length would bring in (9, 9, 9) or spare capacity
    // and miss the count of 4.
    positions->Add(Vector3{9, 9, 9});
    positions->_size = 4;
    auto* triangles = tollan::List<int32_t>::New();
    for (int32_t i : {0, 2, 1})
        triangles->Add(i);
    fromLists->SetVerticesInternal(positions);
    fromLists->SetTrianglesFromList(triangles, 0);
    auto* uvs = tollan::List<Vector2>::New();
    // Each x holds its own position in the list, so reading 3 at entry 3 also proves the order.
    // Channel 1 is the one that get_uv2 reads.
    for (int i = 0; i < 4; ++i)
        uvs->Add(Vector2{float(i), 0});
    fromLists->SetUVs(1, uvs);
    EXPECT_EQ(Native(fromLists).GetVertexCount(), 4u);
    EXPECT_EQ(Elements<int32_t>(fromLists->GetIndices(0).Get()), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(Elements<Vector2>(fromLists->get_uv2().Get())[3].x, 3.0f);

    // The filter hands the mesh to the renderer beside it and reads it back.
    auto* go = NewNative<Quarn::GameObject>();
    // The filter and the renderer must sit on the same game object, since the filter passes its
    // mesh to the renderer beside it.
    go->AddComponentInternal(NewNative<Quarn::Transform>());
    auto* filter = NewNative<MeshFilter>();
    auto* renderer = NewNative<MeshRenderer>();
    go->AddComponentInternal(filter);
    go->AddComponentInternal(renderer);
    go->Activate();
    auto* managedFilter = Handle<QuarnEngine::MeshFilter>(filter);
    managedFilter->set_sharedMesh(managed);
    // Both components hold the mesh's instance ID, not a pointer, so the managed getter has to get
    // from the ID back to the same wrapper.
    EXPECT_EQ(filter->GetSharedMesh(), mesh.GetInstanceID());
    EXPECT_EQ(renderer->GetMeshID(), mesh.GetInstanceID());
    EXPECT_EQ(managedFilter->get_sharedMesh(), managed);
    managedFilter->set_sharedMesh(nullptr);
    // A null mesh is stored as the "none" ID and reads back as null.
    EXPECT_EQ(filter->GetSharedMesh(), kInstanceIDNone);
    EXPECT_EQ(managedFilter->get_sharedMesh(), nullptr);

    // Clear() keeps the layout: the uv channel stays declared with no vertices.
    managed->ClearKeepingLayout();
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // The channels are a bit mask with one bit per channel, so this tests the bit of the first uv
    // channel alone.
    EXPECT_NE(mesh.GetAvailableChannels() & (1u << kShaderChannelTexCoord0), 0u);
    EXPECT_EQ(tollan::GetArrayLength(managed->get_vertices().Get()), 0);
}

TEST_F(MeshApi, AMeshThatIsNotReadableRefusesEveryStreamAndIndexAccessNamingIt)
{
    // The setters return nothing, so their lambdas use the comma operator to make the call and
    // then yield the null array that the function type requires.
    const struct
    {
        // The exact message expected, or null for a call that must log nothing.
        const char* refusal;
        std::function<tollan::Array*(ManagedMesh*)> call; ///< the getter's answer, null for setters
    } cases[] = {
        {"Not allowed to access vertices on mesh 'crate'", [](ManagedMesh* m) { return m->get_vertices().Get(); }},
        {"Not allowed to access vertices on mesh 'crate'",
         [](ManagedMesh* m) { return m->set_vertices(Vectors({{0, 0, 0}})), nullptr; }},
        {"Not allowed to access vertices on mesh 'crate'",
         [](ManagedMesh* m) { return m->SetVerticesInternal(tollan::List<Vector3>::New()), nullptr; }},
        {"Not allowed to access normals on mesh 'crate'", [](ManagedMesh* m) { return m->get_normals().Get(); }},
        {"Not allowed to access normals on mesh 'crate'",
         [](ManagedMesh* m) { return m->set_normals(Vectors(kQuad)), nullptr; }},
        {"Not allowed to access tangents on mesh 'crate'", [](ManagedMesh* m) { return m->get_tangents().Get(); }},
        {"Not allowed to access uv on mesh 'crate'", [](ManagedMesh* m) { return m->get_uv().Get(); }},
        {"Not allowed to access uv on mesh 'crate'", [](ManagedMesh* m) { return m->get_uv2().Get(); }},
        {"Not allowed to access uv on mesh 'crate'", [](ManagedMesh* m) { return m->set_uv(nullptr), nullptr; }},
        {"Not allowed to access uv on mesh 'crate'",
         [](ManagedMesh* m) { return m->SetUVsInternal(nullptr, 0, 2, 0), nullptr; }},
        {"Not allowed to access colors on mesh 'crate'", [](ManagedMesh* m) { return m->get_colors32().Get(); }},
        {"Not allowed to access triangles on mesh 'crate'",
         [](ManagedMesh* m) { return m->set_triangles(Indices({0, 1, 2})), nullptr; }},
        {"Not allowed to call SetTriangles() on mesh 'crate'",
         [](ManagedMesh* m) { return m->SetTriangles(Indices({0, 1, 2}), 0), nullptr; }},
        {"Not allowed to call SetTriangles() on mesh 'crate'",
         [](ManagedMesh* m) { return m->SetTrianglesInternal(nullptr, 0), nullptr; }},
        {"Not allowed to call GetIndices() on mesh 'crate'", [](ManagedMesh* m) { return m->GetIndices(0).Get(); }},
        {"Not allowed to call RecalculateBounds() on mesh 'crate'",
         [](ManagedMesh* m) { return m->RecalculateBounds(), nullptr; }},
        {"Not allowed to call RecalculateNormals() on mesh 'crate'",
         [](ManagedMesh* m) { return m->RecalculateNormals(), nullptr; }},
        // Silent: marking dynamic does nothing.
        {nullptr, [](ManagedMesh* m) { return m->MarkDynamic(), nullptr; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "MarkDynamic");
        // Every case gets a fresh quad. It has to be filled and named before it is made
        // unreadable, because the same setters would be refused afterwards.
        ManagedMesh* managed = Quad();
        Mesh& mesh = Native(managed);
        mesh.SetName("crate");
        mesh.SetIsReadable(false);
        // Taken after the readable switch, so any later difference comes from the refused call
        // itself.
        const uint8_t flags = mesh.GetStateFlags();
        // Capturing starts after the mesh is prepared, so only messages from the call under test
        // are counted.
        MeshesTests::LogCapture log;
        tollan::Array* answer = c.call(managed);
        if (c.refusal != nullptr)
        {
            // Fatal on purpose: the next two lines index the first entry, which must exist.
            ASSERT_EQ(log.Logged().size(), 1u);
            EXPECT_EQ(log.Logged()[0].first, c.refusal);
            // The message also carries the mesh's instance ID, which ties it to the object and not
            // just to its name.
            EXPECT_EQ(log.Logged()[0].second, mesh.GetInstanceID());
        }
        else
            EXPECT_TRUE(log.Logged().empty());
        if (answer != nullptr)
        {
            EXPECT_EQ(tollan::GetArrayLength(answer), 0);
        }
        // A refused setter must leave the quad's four vertices and six indices in place, even
        // though several cases pass fewer.
        EXPECT_EQ(mesh.GetVertexCount(), 4u);
        EXPECT_EQ(mesh.GetIndices().size(), 6u);
        EXPECT_EQ(mesh.GetStateFlags(), flags);
    }
}

TEST_F(MeshApi, IndicesOutsideTheVerticesOrNegativeAreRefusedAndTheOldOnesKept)
{
    // One text serves every case, because each passes three indices to a mesh of four vertices and
    // the message gives only those counts, not the bad index.
    const std::string outside =
        "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4";
    // The highest valid index is 3, so 4 is the first one refused. The value 65537 cut to 16 bits
    // would be 1, a valid vertex, so the check has to see the full 32-bit value before any
    // narrowing.
    const struct
    {
        const char* what;
        std::function<void(ManagedMesh*)> call;
    } cases[] = {
        {"set_triangles at the vertex count", [](ManagedMesh* m) { m->set_triangles(Indices({0, 1, 4})); }},
        {"set_triangles negative", [](ManagedMesh* m) { m->set_triangles(Indices({0, -1, 2})); }},
        {"SetTriangles past 16 bits", [](ManagedMesh* m) { m->SetTriangles(Indices({0, 1, 65537}), 0); }},
        {"SetTriangles from a list", [](ManagedMesh* m) {
             auto* list = tollan::List<int32_t>::New();
             // The most negative int32 sits between two valid indices, so testing only the first
             // or last entry would miss it.
             for (int32_t i : {3, std::numeric_limits<int32_t>::min(), 0})
                 list->Add(i);
             m->SetTrianglesFromList(list, 0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedMesh* managed = Quad();
        MeshesTests::LogCapture log;
        c.call(managed);
        // The refusal is logged once for the whole call.
        EXPECT_EQ(log.Count(outside), 1u);
        EXPECT_EQ(Elements<int32_t>(managed->GetIndices(0).Get()), (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
    }
}

/// Whether the mesh's vertices can be given as an `Arg`.
template <class Arg>
concept TakesVertices = requires(ManagedMesh* mesh, Arg vertices) { mesh->set_vertices(vertices); };

// The mesh's calls take checked arrays: a raw array does not convert to one, and an array of other elements
// made into one raises InvalidCastException before the call, so the native side never reads eight-byte
// vectors as twelve-byte ones; the mesh keeps what it had.
TEST_F(MeshApi, AnArrayOfOtherElementsNeverReachesTheMesh)
{
    // These are settled at compile time: if such a call became legal, the file would stop
    // building.
    static_assert(!TakesVertices<tollan::Array*>, "a raw array");
    static_assert(!TakesVertices<tollan::ArrayRef<Vector2>>, "a checked array of other elements");
    // The accepted case shows that the concept can be satisfied at all, so the two refusals above
    // mean something.
    static_assert(TakesVertices<tollan::ArrayRef<Vector3>>);
    static_assert(!std::is_convertible_v<tollan::Array*, tollan::ArrayRef<int32_t>>);
    static_assert(!std::is_convertible_v<tollan::ArrayRef<int32_t>, tollan::Array*>);
    const std::string mismatch = "InvalidCastException: The array's elements are not of the class read.";
    // Four two-float vectors take 32 bytes, whereas four Vector3 would take 48, so reading this
    // array as positions would run past its end.
    tollan::Array* flat = ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}).Get();
    tollan::Array* bytes = tollan::NewArray(tollan::GetCoreClasses().byte, 12);
    // The checked array is made inside each lambda, not while the table is built, so the exception
    // is raised within RaisedText, where it can be caught and compared.
    const struct
    {
        const char* what;
        std::function<void(ManagedMesh*)> call;
    } cases[] = {
        {"Vector2[] as vertices", [&](ManagedMesh* m) { m->set_vertices(tollan::ArrayRef<Vector3>(flat)); }},
        {"Vector2[] as normals", [&](ManagedMesh* m) { m->set_normals(tollan::ArrayRef<Vector3>(flat)); }},
        {"byte[] as triangles", [&](ManagedMesh* m) { m->set_triangles(tollan::ArrayRef<int32_t>(bytes)); }},
        {"byte[] as a submesh", [&](ManagedMesh* m) { m->SetTriangles(tollan::ArrayRef<int32_t>(bytes), 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedMesh* managed = Quad();
        EXPECT_EQ(RaisedText([&] { c.call(managed); }), mismatch);
        // The setter never ran, so the last vertex still has y = 2 and the six indices are
        // unchanged.
        const std::vector<Vector3> vertices = Elements<Vector3>(managed->get_vertices());
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(vertices[3].y, kQuad[3].y);
        EXPECT_EQ(Elements<int32_t>(managed->GetIndices(0)), (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
    }
}

TEST_F(MeshApi, ChannelsListsAndSubMeshCountsTakeOnlyWhatTheyCanHold)
{
    // Each row gives a call and the state it must leave. The starting point is a quad with a uv
    // channel, so a call that is refused or ignored ends at 4 vertices, uv0 present and 1
    // sub-mesh.
    const struct
    {
        const char* what;
        std::function<void(ManagedMesh*)> call;
        // The complete list of messages in order; an empty list means the call must be silent.
        std::vector<std::string> logged;
        uint32_t vertexCount;
        bool uv0;
        uint32_t subMeshes;
    } cases[] = {
        {"SetUVsInternal of dimension 1 does nothing", [](ManagedMesh* m) {
             // The array and the count are both valid, which leaves the dimension as the only
             // reason for the call to do nothing.
             m->SetUVsInternal((ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>(4))).Get(), 0, 1, 4);
         }, {}, 4, true, 1},
        {"SetUVsInternal of dimension 5 does nothing", [](ManagedMesh* m) {
             m->SetUVsInternal((ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>(4))).Get(), 0, 5, 4);
         }, {}, 4, true, 1},
        {"set_uv with null clears channel 0", [](ManagedMesh* m) { m->set_uv(nullptr); }, {}, 4, false, 1},
        {"SetUVsInternal counting past its array", [](ManagedMesh* m) {
             // The count is checked against the array, not only against the mesh: 4 matches the
             // vertices, but the array has just 2 elements to read.
             m->SetUVsInternal((ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>(2))).Get(), 0, 2, 4);
         }, {"The element count 4 is outside the array of 2 elements"}, 4, true, 1},
        {"SetUVsInternal of elements of another type", [](ManagedMesh* m) {
             // This entry point takes a raw array, so the element type is checked at run time and
             // a mismatch is logged. The checked arrays of the previous test raise an exception
             // instead.
             m->SetUVsInternal(Vectors(kQuad).Get(), 0, 2, 4);
         }, {"The array's elements are not of the type the mesh stream takes"}, 4, true, 1},
        {"uv of another length than the vertices", [](ManagedMesh* m) {
             m->set_uv(ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>(3)));
         }, {"Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."}, 4,
         true, 1},
        {"a null vertex list sets none", [](ManagedMesh* m) {
             // The triangles are emptied first, so that no index refers to a vertex once the count
             // drops to 0. The uv channel stays declared although it then has no vertices.
             m->set_triangles(Indices({}));
             m->SetVerticesInternal(nullptr);
         }, {}, 0, true, 1},
        {"a vertex list of other elements", [](ManagedMesh* m) {
             auto* wrong = tollan::List<Vector2>::New();
             wrong->Add(Vector2{1, 1});
             m->SetVerticesInternal(wrong);
         }, {"The array's elements are not of the type the mesh stream takes"}, 4, true, 1},
        {"a vertex list whose count passes its items", [](ManagedMesh* m) {
             auto* list = tollan::List<Vector3>::New();
             list->Add(Vector3{});
             // The first Add gave the items array room for 4, and that capacity is the limit the
             // message reports. A count of 1000 would otherwise read far beyond it.
             list->_size = 1000;
             m->SetVerticesInternal(list);
         }, {"The element count 1000 is outside the array of 4 elements"}, 4, true, 1},
        {"an object that is no list", [](ManagedMesh* m) { m->SetNormalsInternal(Vectors(kQuad).Get()); },
         {"The mesh data must be given as a generic list"}, 4, true, 1},
        {"subMeshCount -1", [](ManagedMesh* m) { m->set_subMeshCount(-1); },
         {"subMeshCount can't be set to negative value"}, 4, true, 1},
        {"subMeshCount past the limit", [](ManagedMesh* m) { m->set_subMeshCount(std::numeric_limits<int32_t>::max()); },
         {"subMeshCount can't be set above 65535"}, 4, true, 1},
        {"subMeshCount 0 removes them all", [](ManagedMesh* m) { m->set_subMeshCount(0); }, {}, 4, true, 0},
        {"GetIndices at the sub-mesh count", [](ManagedMesh* m) {
             // Two sub-meshes have indices 0 and 1, so 2 is the first one outside. The call logs
             // and still answers with an empty array.
             m->set_subMeshCount(2);
             EXPECT_EQ(tollan::GetArrayLength(m->GetIndices(2).Get()), 0);
         }, {"Failed getting indices. Submesh index is out of bounds."}, 4, true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedMesh* managed = Quad();
        // Gives the quad a first uv channel, so that keeping it and clearing it can be told apart.
        // Only its presence is checked, so the zero values do not matter.
        managed->set_uv(ArrayOf(Vector2::ManagedClass(), std::vector<Vector2>(4)));
        MeshesTests::LogCapture log;
        c.call(managed);
        std::vector<std::string> logged;
        for (const auto& message : log.Logged())
            logged.push_back(message.first);
        // Comparing whole lists also catches a message that was not expected, not just one that is
        // absent.
        EXPECT_EQ(logged, c.logged);
        const Mesh& mesh = Native(managed);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertexCount);
        EXPECT_EQ((mesh.GetAvailableChannels() & (1u << kShaderChannelTexCoord0)) != 0, c.uv0);
        EXPECT_EQ(mesh.GetSubMeshCount(), c.subMeshes);
    }

    // SetUVs reads the count from the list: a null list raises in managed code.
    ManagedMesh* managed = Quad();
    EXPECT_EQ(RaisedText([&] { managed->SetUVs(0, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(MeshApi, NotANumberAndInfinitePositionsAreKeptAndTheBoundsStillComputed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ManagedMesh* managed = NewMesh();
    // Mixes a NaN, both infinities and an ordinary point. The positions must be stored as given,
    // with no cleaning or refusal, and the recalculation must get through them; the bounds that
    // result are not checked.
    managed->set_vertices(Vectors({{nan, 0, 0}, {inf, -inf, 1}, {0, 0, 0}}));
    managed->set_triangles(Indices({0, 1, 2}));
    managed->RecalculateBounds();
    const std::vector<Vector3> back = Elements<Vector3>(managed->get_vertices().Get());
    ASSERT_EQ(back.size(), 3u);
    // A NaN is unequal even to itself, so it needs isnan, while the infinity can be compared
    // directly.
    EXPECT_TRUE(std::isnan(back[0].x));
    EXPECT_EQ(back[1].y, -inf);
}
} // namespace MeshApiTests
