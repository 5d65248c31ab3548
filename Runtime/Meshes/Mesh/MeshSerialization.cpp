// The mesh's six transfers, the baked collision meshes taken from a read, and the repair of read data that
// would make bounds, triangle lists, skinning or draws walk past the geometry.
#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics/Interface/IPhysics.h"

QUARN_DEFINE_OBJECT_TRANSFERS(Mesh)

void Mesh::TakeBakedCollisionMeshes(const std::vector<uint8_t>& convex, const std::vector<uint8_t>& triangles)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // The first argument is 1 for the hull and 0 for the triangles, the same values CreateMissing
    // passes to CookMesh. An empty block leaves its pointer alone, so a null one can still be
    // cooked later.
    if (!convex.empty())
        m_CollisionData.convexMesh = physics->CreateMeshFromCookedData(1, convex.data(), convex.size());
    if (!triangles.empty())
        m_CollisionData.triangleMesh = physics->CreateMeshFromCookedData(0, triangles.data(), triangles.size());
}

void Mesh::RepairAfterRead()
{
    SharedMeshData& shared = *m_SharedData;
    const uint32_t vertexCount = GetVertexCount();
    const std::vector<uint16_t>& indices = shared.m_IndexBuffer;
    bool intact = !m_IndexBytesOdd;
    // The sum is taken in 64 bits because stored values can wrap in 32: a first index of
    // 4294967295 with a count of 2 would come out as 1 and pass.
    for (const SubMesh& sub : shared.m_SubMeshes)
        if (uint64_t(sub.firstIndex) + sub.indexCount > indices.size())
            intact = false;
    // The whole buffer is checked, including indices that no sub-mesh covers. The empty test comes
    // first because max_element would return an end iterator that must not be dereferenced.
    if (intact && !indices.empty() && *std::max_element(indices.begin(), indices.end()) >= vertexCount)
        intact = false;
    // The flag belongs to one read; its value is already held in intact.
    m_IndexBytesOdd = false;
    if (!intact)
    {
        ErrorStringObject(FormatString("Mesh '%s' has indices outside its index buffer or its %u vertices; its "
                                       "geometry is dropped.",
                                       GetName(), vertexCount),
                          GetInstanceID());
        // Swapping with an empty vector gives the memory back, which clear would not.
        std::vector<uint16_t>().swap(shared.m_IndexBuffer);
        for (SubMesh& sub : shared.m_SubMeshes)
        {
            sub = SubMesh{sub.topology};
        }
    }
    else
        for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
            UpdateSubMeshVertexRange(s);

    // The skin upload and skinning read an entry for every vertex.
    if (!shared.m_Skin.empty() && shared.m_Skin.size() != vertexCount)
    {
        ErrorStringObject(FormatString("Mesh '%s' has %u skin entries for %u vertices; the skin is dropped.", GetName(),
                                       uint32_t(shared.m_Skin.size()), vertexCount),
                          GetInstanceID());
        shared.m_Skin.clear();
        ClearSkinCaches();
    }

    // Blend shapes are applied by vertex index: entries past the vertices are dropped, the shapes' ranges kept
    // over the entries that stay.
    std::vector<BlendShapeVertex>& shapeVertices = m_Shapes.vertices;
    if (std::any_of(shapeVertices.begin(), shapeVertices.end(),
                    [&](const BlendShapeVertex& v) { return v.index >= vertexCount; }))
    {
        ErrorStringObject(FormatString("Mesh '%s' has blend shape vertices past its %u vertices; they are dropped.",
                                       GetName(), vertexCount),
                          GetInstanceID());
        // Maps each old entry position to the number of entries kept before it, with one extra
        // slot for the end. With 10 vertices and entries for vertices 3, 12 and 5 it becomes 0, 1,
        // 1, 2, so a shape covering entries 1 and 2 ends up with first 1 and count 1.
        std::vector<uint32_t> keptBefore(shapeVertices.size() + 1, 0);
        std::vector<BlendShapeVertex> kept;
        for (size_t i = 0; i < shapeVertices.size(); ++i)
        {
            keptBefore[i] = uint32_t(kept.size());
            if (shapeVertices[i].index < vertexCount)
                kept.push_back(shapeVertices[i]);
        }
        keptBefore[shapeVertices.size()] = uint32_t(kept.size());
        for (MeshBlendShape& shape : m_Shapes.shapes)
        {
            // Both ends are cut to the old entry count so that a shape range reaching past it
            // still indexes keptBefore within its bounds.
            const size_t first = std::min<size_t>(shape.firstVertex, shapeVertices.size());
            const size_t end = std::min<size_t>(uint64_t(shape.firstVertex) + shape.vertexCount, shapeVertices.size());
            shape.firstVertex = keptBefore[first];
            shape.vertexCount = keptBefore[end] - keptBefore[first];
        }
        // The old list is replaced last, since the loop above still needs its size.
        shapeVertices = std::move(kept);
    }
    m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
}
