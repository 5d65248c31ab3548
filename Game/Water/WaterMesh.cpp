// The water's mesh lists and the builder that fills them from its handles: the grid of columns and rows, its
// texture coordinates continuing across neighbouring bodies, the triangles and the trigger box.
#include <cmath>
#include <cstdint>

#include "Game/Game.h"
#include "Game/Water/WaterData.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace water_mesh
{
/// The most vertices a mesh takes (its indices are 16-bit).
constexpr int64_t kMaxVertices = 65535;

template <class T>
QE::ArrayRef<T> ToArray(QE::Ref<QE::List<T>> list)
{
    const int32_t count = list->GetCount();
    QE::ArrayRef<T> array = QE::ArrayRef<T>::New(count);
    for (int32_t i = 0; i < count; ++i)
        array[i] = list->GetItem(i);
    return array;
}

/// A coordinate to three decimals, ties to the even one.
float ThreeDecimals(float value)
{
    // The product is exact in double, so a tie is a true one: 0.0625 gives 62.5, then 62 and
    // 0.062, while 0.1875 gives 188 and 0.188.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 1000.0) / 1000.0);
}

// The index picks the side: 0 is the top handle, 1 the bottom, 2 the left and 3 the right, in the
// object's local space.
QE::Vector2 Handle(QE::Ref<QE::List<QE::Vector2>> handles, int32_t index)
{
    return handles->GetItem(index);
}

/// The world size of one repeat of the material's main texture.
QE::Vector2 TextureWorldSize(QE::Ref<QE::Material> material, float pixelsPerUnit)
{
    QE::Ref<QE::Texture> texture{material->get_mainTexture()};
    return QE::Vector2{static_cast<float>(texture->get_width()) / pixelsPerUnit,
                       static_cast<float>(texture->get_height()) / pixelsPerUnit};
}
} // namespace water_mesh

void WaterMeshData::Construct()
{
    vertices = QE::List<QE::Vector3>::New();
    triangles = QE::List<int32_t>::New();
    uvs = QE::List<QE::Vector2>::New();
}

void WaterMeshData::Clear()
{
    vertices->Clear();
    triangles->Clear();
    uvs->Clear();
}

// Positions and texture coordinates grow together, and a vertex's index is its place in the order
// of calls, which AddGridTriangles counts on.
void WaterMeshData::AddVertex(QE::Vector3 position, QE::Vector2 uv)
{
    vertices->Add(position);
    uvs->Add(uv);
}

// Expects the vertices row by row from the bottom, `stride` to a row. With two columns, one row
// and a stride of 3, the first quad is (0, 3, 1) and (3, 4, 1), the second (1, 4, 2) and (4, 5,
// 2). Both triangles of a quad wind the same way, so they face the same side.
void WaterMeshData::AddGridTriangles(int32_t columns, int32_t rows, int32_t stride)
{
    QE::Ref<QE::List<int32_t>> list(triangles);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
        {
            const int32_t below = stride * i + j;
            const int32_t above = stride * (i + 1) + j;
            list->Add(below);
            list->Add(above);
            list->Add(below + 1);
            list->Add(above);
            list->Add(above + 1);
            list->Add(below + 1);
        }
}

void WaterMeshData::ApplyTo(QE::Mesh** mesh)
{
    // The rounding is done in the list itself, so the stored positions stay rounded afterwards;
    // the texture coordinates keep their full precision.
    QE::Ref<QE::List<QE::Vector3>> list(vertices);
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        QE::Vector3 v = list->GetItem(i);
        list->SetItem(i, QE::Vector3{water_mesh::ThreeDecimals(v.x), water_mesh::ThreeDecimals(v.y),
                                     water_mesh::ThreeDecimals(v.z)});
    }
    QE::Ref<QE::Mesh> target(*mesh);
    // The old geometry goes first, the vertices come before the triangles that index them, and the
    // normals last, as they depend on both.
    target->Clear(false);
    target->set_vertices(water_mesh::ToArray(vertices));
    target->set_uv(water_mesh::ToArray(uvs));
    target->set_triangles(water_mesh::ToArray(triangles));
    target->RecalculateBounds();
    target->RecalculateNormals();
}

void WaterShapeBuilder::Construct()
{
    vertexColumns = 1;
    vertexRows = 1;
    columnSpacing = 1.0f;
    quadRows = 1;
    textureWorldSize = QE::Vector2{1.0f, 1.0f};
    quadColumns = 1;
    width = 1.0f;
    height = 1.0f;
    pixelsPerUnit = 100.0f;
    columnsPerUnit = 3.0f;
    useTriggerCollider = true;
    colliderTopMargin = 0.5f;
    handles = QE::List<QE::Vector2>::New();
}

QE::Ref<WaterMeshData> WaterShapeBuilder::GetMeshData()
{
    if (meshData == nullptr)
        meshData = QE::New<WaterMeshData>();
    return meshData;
}

// Needs the four handles and appends to the mesh data, so Rebuild empties that first. Without a
// material it returns with the earlier width and height; the refusals further down come after both
// are set, so the trigger box still takes the new size.
void WaterShapeBuilder::GenerateGrid()
{
    QE::Material* material = (QE::GetComponentOf<QE::Renderer>(this)->get_sharedMaterial()).Get();
    if (!QE::Object::op_Implicit(material))
        return;
    textureWorldSize = water_mesh::TextureWorldSize(material, pixelsPerUnit);
    const QE::Vector2 top = water_mesh::Handle(handles, 0);
    const QE::Vector2 bottom = water_mesh::Handle(handles, 1);
    const QE::Vector2 left = water_mesh::Handle(handles, 2);
    const QE::Vector2 right = water_mesh::Handle(handles, 3);
    width = std::fabs(right.x - left.x);
    height = std::fabs(top.y - bottom.y);

    // The column count is a float made whole: a spacing or width that gives no finite count, or a grid past
    // what 16-bit indices reach, is refused and leaves the mesh empty.
    if (!std::isfinite(columnsPerUnit) || !(columnsPerUnit > 0.0f))
    {
        QE::Debug::LogError(QE::ManagedText<Data::kWaterSpacingRefused>());
        return;
    }
    columnSpacing = 1.0f / columnsPerUnit;
    // Rounding up keeps the columns no wider than the spacing: at 3 columns per unit a width of
    // 10.1 gives 30.3, so 31 quads and 32 vertices to a row.
    const double columns = std::ceil(static_cast<double>(width) / static_cast<double>(columnSpacing));
    const int64_t rows = static_cast<int64_t>(quadRows) + 1;
    // The count is bounded as a double before it becomes an integer, and the product is taken in
    // 64 bits, where it cannot overflow. With two rows the largest grid has 32766 quad columns.
    if (!std::isfinite(columns) || columns + 1.0 > static_cast<double>(water_mesh::kMaxVertices) ||
        (rows > 0 && (static_cast<int64_t>(columns) + 1) * rows > water_mesh::kMaxVertices))
    {
        QE::Debug::LogError(QE::ManagedText<Data::kWaterGridTooLarge>());
        return;
    }
    quadColumns = static_cast<int32_t>(columns);
    vertexColumns = quadColumns + 1;
    vertexRows = static_cast<int32_t>(rows);

    WaterMeshData* data = GetMeshData().Get();
    if (quadRows >= 0)
    {
        // Taking the world position into u gives two bodies with the same texture size the same u
        // where their edges meet.
        const float worldX = get_transform()->get_position().x;
        const float bottomRatio = height / textureWorldSize.y;
        // The top row has v = 1 and the texture hangs down from it. A height half the texture's
        // gives a bottom v of 0.5; twice the texture's gives -1, or 0 with clampBottomUv, which
        // stretches one repeat over the whole height.
        const float bottomV = clampBottomUv && bottomRatio > 1.0f ? 0.0f : 1.0f - bottomRatio;
        for (int32_t r = 0; r <= quadRows; ++r)
            for (int32_t c = 0; c <= quadColumns; ++c)
            {
                // The last column sits exactly on the right handle, so the last quad takes up the
                // remainder: with a width of 10.1 and 3 columns per unit it is about 0.1 wide.
                const float x = c < quadColumns ? left.x + static_cast<float>(c) * columnSpacing : right.x;
                const float y = r == 0 ? bottom.y : top.y;
                data->AddVertex(QE::Vector3{x, y, 0.0f},
                                QE::Vector2{(x + worldX) / textureWorldSize.x, r == 0 ? bottomV : 1.0f});
            }
    }
    data->AddGridTriangles(quadColumns, quadRows, vertexColumns);
}

void WaterShapeBuilder::UpdateTriggerCollider()
{
    QE::Ref<QE::BoxCollider2D> box = QE::GetComponentOf<QE::BoxCollider2D>(this);
    if (useTriggerCollider)
    {
        if (!QE::Object::op_Implicit(box))
        {
            // The trigger flag is set just on a box made here; one already on the object keeps its
            // own setting.
            box = QE::AddComponentOf<QE::BoxCollider2D>(get_gameObject());
            box->set_isTrigger(true);
        }
        QE::Ref<QE::BoxCollider2D> collider(box);
        if (!collider->get_enabled())
            collider->set_enabled(true);
        const QE::Vector2 bottom = water_mesh::Handle(handles, 1);
        collider->set_size(QE::Vector2{width, height + colliderTopMargin});
        // The margin is added above the water while the floor stays put: a bottom of -2, a height
        // of 4 and a margin of 0.5 give an offset of 0.25 and a box from -2 to 2.5.
        collider->set_offset(QE::Vector2{bottom.x, bottom.y + height / 2.0f + colliderTopMargin / 2.0f});
    }
    else if (QE::Object::op_Implicit(box))
        box->set_enabled(false);
}

// The order matters: the data is emptied before the grid is appended, and the trigger box reads
// the width and height that GenerateGrid has just set.
void WaterShapeBuilder::Rebuild()
{
    WaterMeshData* data = GetMeshData().Get();
    data->Clear();
    GenerateGrid();
    UpdateTriggerCollider();
    QE::Ref<QE::MeshFilter> filter(QE::GetComponentOf<QE::MeshFilter>(this));
    // Outside play the filter's mesh is looked up on each rebuild and made if there is none; in
    // play the mesh already held is kept while it exists.
    if (!QE::Application::get_isPlaying())
    {
        mesh = filter->get_sharedMesh();
        if (!QE::Object::op_Implicit(mesh))
        {
            mesh = CreateMesh();
            filter->set_sharedMesh(mesh);
        }
    }
    else if (!QE::Object::op_Implicit(mesh))
        mesh = filter->get_sharedMesh();
    QE::Mesh* applied = mesh.Get();
    data->ApplyTo(&applied);
    mesh = applied;
}

QE::Ref<QE::Mesh> WaterShapeBuilder::CreateMesh()
{
    QE::String* name = MakeMeshName();
    QE::Mesh* shared = (QE::GetComponentOf<QE::MeshFilter>(this)->get_sharedMesh()).Get();
    if (QE::Object::op_Implicit(shared))
        return shared;
    auto* created = QE::New<QE::Mesh>().Get();
    created->ConstructEmpty();
    created->set_name(name);
    return created;
}

QE::String* WaterShapeBuilder::MakeMeshName()
{
    return QE::Concat(get_gameObject()->get_name(), GetInstanceID(), Data::kWaterMeshSuffix);
}

// Moves the object to the mean of its handles and takes the same shift off the handles, so with no
// rotation or scale they stay put in the world. With a mean of (2, 1) and a position of (5, 0),
// the object goes to (7, 1) and a handle at (3, 1) becomes (1, 0), still at (8, 1).
void WaterShapeBuilder::RecentreOnHandles()
{
    // With no handles there is no centre: nothing moves and nothing is rebuilt.
    QE::Ref<QE::List<QE::Vector2>> list(handles);
    const int32_t count = list->GetCount();
    if (count == 0)
        return;
    QE::Vector2 centre{0.0f, 0.0f};
    for (int32_t i = 0; i < count; ++i)
        centre += list->GetItem(i);
    centre = centre / static_cast<float>(count);
    QE::Ref<QE::Transform> transform(get_transform());
    const QE::Vector3 position = transform->get_position();
    const QE::Vector2 origin{position.x, position.y};
    const QE::Vector2 world = centre + origin;
    const QE::Vector2 shift = world - origin;
    for (int32_t i = 0; i < count; ++i)
        list->SetItem(i, list->GetItem(i) - shift);
    transform->set_position(QE::Vector3{world.x, world.y, 0.0f});
    Rebuild();
}

void WaterShapeBuilder::AddHandle(QE::Vector2 point)
{
    handles->Add(point);
}

void WaterShapeBuilder::AssignDefaultMaterial()
{
    QE::Object* found = QE::Resources::Load(QE::ManagedText<Data::kWaterMaterialPath>(),
                                            QE::TypeOf<QE::Material>()).Get();
    if (!QE::Object::op_Implicit(found))
    {
        QE::Debug::LogWarning(QE::ManagedText<Data::kWaterMaterialMissing>());
        return;
    }
    // The load asked for a Material, which the unchecked cast relies on.
    auto* material = static_cast<QE::Material*>(found);
    QE::GetComponentOf<QE::Renderer>(this)->set_material(material);
    textureWorldSize = water_mesh::TextureWorldSize(material, pixelsPerUnit);
}
} // namespace Game
