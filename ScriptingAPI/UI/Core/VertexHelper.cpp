// The vertex helper: seven pooled streams filled by the graphics, converted by the canvas renderer and written
// into a mesh (refused at 65000 vertices, the mesh left cleared).
#include <cstdint>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

namespace QuarnEngine
{
namespace
{
// Exclusive limit: 64999 vertices are written, 65000 are refused.
constexpr int32_t kMaxVertices = 65000;
constexpr Vector3 kDefaultNormal{0.0f, 0.0f, -1.0f};
constexpr Vector4 kDefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};

// Copies the array's items to the end of the list. A null array counts as an empty stream, not as
// an error.
template <class T>
void AppendAll(tollan::List<T>* list, tollan::Array* values)
{
    if (values == nullptr)
        return;
    ArrayRef<T> items(values);
    for (const auto& item : items)
        list->Add(item);
}

// The stream fields are null after Dispose, so using a disposed helper raises the managed null
// reference exception instead of dereferencing a null pointer.
template <class T>
tollan::List<T>* Checked(const tollan::Ref<tollan::List<T>>& list)
{
    if (list.Get() == nullptr) [[unlikely]]
        tollan::RaiseNullReference();
    return list.Get();
}
} // namespace

// The helper owns the seven lists until Dispose hands them back. Streams with the same element
// type, such as positions and normals, draw on the same pool but hold separate lists. Six streams
// run in parallel, entry i of each describing vertex i; the seventh holds the triangle indices.
void VertexHelper::Construct()
{
    m_Positions = PooledLists<Vector3>::Acquire();
    m_Colors = PooledLists<Color32>::Acquire();
    m_Uv0S = PooledLists<Vector2>::Acquire();
    m_Uv1S = PooledLists<Vector2>::Acquire();
    m_Normals = PooledLists<Vector3>::Acquire();
    m_Tangents = PooledLists<Vector4>::Acquire();
    m_Indices = PooledLists<int32_t>::Acquire();
}

// The null test comes before Construct, so a null mesh raises before any list has left its pool.
// Only the indices of submesh 0 are read, so geometry of further submeshes is not carried over as
// triangles.
void VertexHelper::ConstructFromMesh(tollan::Ref<Mesh> m)
{
    if (m.Get() == nullptr)
        tollan::RaiseNullReference();
    Construct();
    AppendAll<Vector3>(m_Positions.Get(), m->get_vertices().Get());
    AppendAll<Color32>(m_Colors.Get(), m->get_colors32().Get());
    AppendAll<Vector2>(m_Uv0S.Get(), m->get_uv().Get());
    AppendAll<Vector2>(m_Uv1S.Get(), m->get_uv2().Get());
    AppendAll<Vector3>(m_Normals.Get(), m->get_normals().Get());
    AppendAll<Vector4>(m_Tangents.Get(), m->get_tangents().Get());
    AppendAll<int32_t>(m_Indices.Get(), m->GetIndices(0).Get());
}

// Empties the streams but keeps the lists, so the helper can be filled again straight away, unlike
// after Dispose.
void VertexHelper::Clear()
{
    Checked(m_Positions)->Clear();
    Checked(m_Colors)->Clear();
    Checked(m_Uv0S)->Clear();
    Checked(m_Uv1S)->Clear();
    Checked(m_Normals)->Clear();
    Checked(m_Tangents)->Clear();
    Checked(m_Indices)->Clear();
}

// The position stream stands for all six vertex streams, which is why whatever adds a vertex must
// add to each of them.
int32_t VertexHelper::get_currentVertCount() { return Checked(m_Positions)->GetCount(); }
int32_t VertexHelper::get_currentIndexCount() { return Checked(m_Indices)->GetCount(); }

// Gathers one vertex from the six parallel streams; i has to be an existing vertex in every one of
// them.
void VertexHelper::PopulateUIVertex(UIVertex* vertex, int32_t i)
{
    if (vertex == nullptr)
        tollan::RaiseNullReference();
    vertex->position = Checked(m_Positions)->GetItem(i);
    vertex->color = Checked(m_Colors)->GetItem(i);
    vertex->uv0 = Checked(m_Uv0S)->GetItem(i);
    vertex->uv1 = Checked(m_Uv1S)->GetItem(i);
    vertex->normal = Checked(m_Normals)->GetItem(i);
    vertex->tangent = Checked(m_Tangents)->GetItem(i);
}

// Overwrites an existing vertex and never appends; the indices stay as they are, so each triangle
// using vertex i sees the change.
void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    Checked(m_Positions)->SetItem(i, vertex.position);
    Checked(m_Colors)->SetItem(i, vertex.color);
    Checked(m_Uv0S)->SetItem(i, vertex.uv0);
    Checked(m_Uv1S)->SetItem(i, vertex.uv1);
    Checked(m_Normals)->SetItem(i, vertex.normal);
    Checked(m_Tangents)->SetItem(i, vertex.tangent);
}

// The helper keeps its streams, so it can fill another mesh or be edited further, and the caller
// still has to dispose it.
void VertexHelper::FillMesh(tollan::Ref<Mesh> mesh)
{
    if (mesh.Get() == nullptr)
        tollan::RaiseNullReference();
    mesh->ClearKeepingLayout();
    // The count also raises on a disposed helper. Dispose nulls all seven fields together, so this
    // one test covers the streams passed on below.
    if (get_currentVertCount() >= kMaxVertices)
        RaiseSystemException("ArgumentException", "Mesh can not have more than 65000 vertices");
    mesh->SetVerticesInternal(m_Positions.Get());
    mesh->SetColors32Internal(m_Colors.Get());
    mesh->SetUVs(0, m_Uv0S);
    mesh->SetUVs(1, m_Uv1S);
    mesh->SetNormalsInternal(m_Normals.Get());
    mesh->SetTangentsInternal(m_Tangents.Get());
    // The triangles go in after the vertices their indices refer to, and the bounds are computed
    // last, from the new positions.
    mesh->SetTrianglesFromList(m_Indices, 0);
    mesh->RecalculateBounds();
}

// One entry goes to each of the six streams, which keeps them equally long. The new vertex's index
// is the vertex count before the call; no triangle is made.
void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    Checked(m_Positions)->Add(position);
    Checked(m_Colors)->Add(color);
    Checked(m_Uv0S)->Add(uv0);
    Checked(m_Uv1S)->Add(uv1);
    Checked(m_Normals)->Add(normal);
    Checked(m_Tangents)->Add(tangent);
}

void VertexHelper::AddVertDefaults(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2{0.0f, 0.0f}, kDefaultNormal, kDefaultTangent);
}

void VertexHelper::AddVertRecord(UIVertex v)
{
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

// The indices are stored as given, counted from the helper's first vertex and not checked against
// the vertex count.
void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    tollan::List<int32_t>* indices = Checked(m_Indices);
    indices->Add(idx0);
    indices->Add(idx1);
    indices->Add(idx2);
}

// Reads the first four entries as corners in order around the quad and splits it along the
// diagonal from corner 0 to corner 2. In a helper with 8 vertices the triangles are 8, 9, 10 and
// 10, 11, 8.
void VertexHelper::AddUIVertexQuad(tollan::ArrayRef<::QuarnEngine::UIVertex> verts)
{
    ArrayRef<UIVertex> quad(verts);
    // Taken before the corners are added, since the count moves with each of them.
    const int32_t start = get_currentVertCount();
    for (int32_t k = 0; k < 4; ++k)
        AddVertRecord(quad[k]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

// Either list may be null, and its half is then skipped. The indices are not shifted by the
// vertices already held: an index of 0 means the helper's first vertex, not the first of this
// batch.
void VertexHelper::AddUIVertexStream(tollan::Ref<tollan::List<UIVertex>> verts, tollan::Ref<tollan::List<int32_t>> indices)
{
    if (verts.Get() != nullptr)
        CanvasRenderer::SplitUIVertexStreamsInternal(verts.Get(), m_Positions.Get(), m_Colors.Get(), m_Uv0S.Get(),
                                                     m_Uv1S.Get(), m_Normals.Get(), m_Tangents.Get());
    if (indices.Get() != nullptr)
        for (int32_t i = 0; i < indices->GetCount(); ++i)
            Checked(m_Indices)->Add(indices->GetItem(i));
}

// There is no index parameter because the indices are derived from the vertex list itself. Unlike
// in AddUIVertexStream, a null list raises.
void VertexHelper::AddUIVertexTriangleStream(tollan::Ref<tollan::List<UIVertex>> verts)
{
    if (verts.Get() == nullptr)
        tollan::RaiseNullReference();
    CanvasRenderer::SplitUIVertexStreamsInternal(verts.Get(), m_Positions.Get(), m_Colors.Get(), m_Uv0S.Get(),
                                                 m_Uv1S.Get(), m_Normals.Get(), m_Tangents.Get());
    CanvasRenderer::SplitIndiciesStreamsInternal(verts.Get(), m_Indices.Get());
}

// The way out matching AddUIVertexTriangleStream: the mesh effects read the geometry here, edit
// the list, and write it back through that method.
void VertexHelper::GetUIVertexStream(tollan::Ref<tollan::List<UIVertex>> stream)
{
    if (stream.Get() == nullptr)
        tollan::RaiseNullReference();
    CanvasRenderer::CreateUIVertexStreamInternal(stream.Get(), m_Positions.Get(), m_Colors.Get(), m_Uv0S.Get(),
                                                 m_Uv1S.Get(), m_Normals.Get(), m_Tangents.Get(), m_Indices.Get());
}

// Call it once per construction: a second call finds null fields and raises.
void VertexHelper::Dispose()
{
    PooledLists<Vector3>::Recycle(Checked(m_Positions));
    PooledLists<Color32>::Recycle(Checked(m_Colors));
    PooledLists<Vector2>::Recycle(Checked(m_Uv0S));
    PooledLists<Vector2>::Recycle(Checked(m_Uv1S));
    PooledLists<Vector3>::Recycle(Checked(m_Normals));
    PooledLists<Vector4>::Recycle(Checked(m_Tangents));
    PooledLists<int32_t>::Recycle(Checked(m_Indices));
    // A recycled list may be handed to another user at once, so the references are dropped to keep
    // this helper from writing into it.
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}
} // namespace QuarnEngine
