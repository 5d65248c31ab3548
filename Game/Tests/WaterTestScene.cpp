/*
 * Builds the water objects the tests run against and reads their mesh back. MakeWater goes through
 * MakeBuilder, rebuilds the mesh, then adds and wakes the body; what they make is kept in
 * m_WaterObject, m_Mesh, m_Builder and m_Water. The mesh readers go through m_Mesh, so MakeBuilder
 * or MakeWater has to run before them. MakeBox stands apart and leaves those fields alone.
 */
#include "Game/Tests/WaterTestScene.h"

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Collector.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

namespace GameTests
{
namespace QE = QuarnEngine;

QE::GameObject* NewNamedObject(const char* name)
{
    auto go = QE::New<QE::GameObject>();
    go->ConstructNamed(tollan::NewString(name));
    return go.Get();
}

QE::GameObject* WaterScene::NewObjectWith(const char* name, const char* component)
{
    // The trailing nullptr ends the variadic list of component names.
    return Handle<QE::GameObject>(CreateGameObjectWithComponents(name, "Transform", component, nullptr));
}

void WaterScene::SetUp()
{
    GameTestScene::SetUp();
    // The registry is set up before MakeBuilder looks up _MainTex through FastPropertyName.
    InitPropertyNameRegistry();
    InstallPhysics2D();
}

void WaterScene::TearDown()
{
    // Coroutines started and let go of (the ripples, the buttons' reloads) are freed with their managed
    // handles: collect them before the scene goes.
    tollan::CollectGarbage();
    tollan::RunPendingFinalizers();
    // These statics outlive the scene, so they are cleared to keep the next test from seeing this
    // one's body.
    Physics2DStandIns::gAttachedTo = nullptr;
    Physics2DStandIns::gAttachedBody = nullptr;
    GameTestScene::TearDown();
}

Game::WaterShapeBuilder* WaterScene::MakeBuilder(float left, float bottom, float right, float top,
                                                 const std::function<void(Game::WaterShapeBuilder&)>& edit)
{
    Quarn::GameObject* native = CreateGameObjectWithComponents("Water", "Transform", "MeshFilter", "MeshRenderer",
                                                               "BoxCollider2D", "AudioSource", nullptr);
    m_WaterObject = Handle<QE::GameObject>(native);
    auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reinitialize(100, 100, kTexFormatRGBA32, 0, 1, -1, 0);
    auto* material = static_cast<Quarn::Material*>(
        ::Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->GetSavedProperties().m_TexEnvs[mainTex.index].m_Texture = texture;
    QE::GetComponentOf<QE::Renderer>(m_WaterObject)->set_sharedMaterial(Handle<QE::Material>(material));
    m_Mesh = static_cast<QE::Mesh*>(static_cast<void*>(tollan::NewObject(QE::Mesh::ManagedClass())));
    m_Mesh->ConstructEmpty();
    // The filter and m_Mesh share one mesh, so the readers below see what the filter holds.
    QE::GetComponentOf<QE::MeshFilter>(m_WaterObject)->set_sharedMesh(m_Mesh);
    QE::GetComponentOf<QE::BoxCollider2D>(m_WaterObject)->set_isTrigger(true);
    m_Builder = AddComponentTo<Game::WaterShapeBuilder>(m_WaterObject);
    const float middleX = (left + right) / 2.0f;
    const float middleY = (bottom + top) / 2.0f;
    // The order is fixed: WaterBody reads index 1 as the bottom, 2 as the left and 3 as the right.
    // For (-4, -2)-(4, 0) the handles are (0, 0), (0, -2), (-4, -1) and (4, -1).
    m_Builder->AddHandle(QE::Vector2{middleX, top});
    m_Builder->AddHandle(QE::Vector2{middleX, bottom});
    m_Builder->AddHandle(QE::Vector2{left, middleY});
    m_Builder->AddHandle(QE::Vector2{right, middleY});
    if (edit)
        edit(*m_Builder);
    return m_Builder;
}

Game::WaterBody* WaterScene::MakeWater(float left, float bottom, float right, float top,
                                       const std::function<void(Game::WaterBody&)>& edit)
{
    MakeBuilder(left, bottom, right, top);
    // The mesh is rebuilt before the body over it wakes.
    m_Builder->Rebuild();
    m_Water = AddComponentTo<Game::WaterBody>(m_WaterObject);
    if (edit)
        edit(*m_Water);
    // Drops what the building logged, so the log a test reads starts at Awake.
    ClearLog();
    m_Water->Awake();
    return m_Water;
}

QE::Collider2D* WaterScene::MakeBox(const char* name, QE::Vector2 position, QE::Vector2 size)
{
    QE::GameObject* go = NewNamedObject(name);
    go->get_transform()->set_position(QE::Vector3{position.x, position.y, 0.0f});
    AddComponentTo<QE::Rigidbody2D>(go);
    auto* box = AddComponentTo<QE::BoxCollider2D>(go);
    box->set_size(size);
    return box;
}

namespace
{
// Copies the elements out, so the result no longer depends on the managed array. T has to match
// the array's element type, since the cast checks nothing; a null array gives an empty vector.
template <class T>
std::vector<T> ElementsOf(tollan::Array* array)
{
    if (array == nullptr)
        return {};
    const T* data = static_cast<const T*>(tollan::GetArrayData(array));
    return std::vector<T>(data, data + tollan::GetArrayLength(array));
}
} // namespace

std::vector<QE::Vector3> WaterScene::MeshVertices() const
{
    return ElementsOf<QE::Vector3>(m_Mesh->get_vertices().Get());
}

std::vector<QE::Vector2> WaterScene::MeshUvs() const
{
    return ElementsOf<QE::Vector2>(m_Mesh->get_uv().Get());
}

std::vector<int32_t> WaterScene::MeshTriangles() const
{
    return ElementsOf<int32_t>(m_Mesh->GetIndices(0).Get());
}
} // namespace GameTests
