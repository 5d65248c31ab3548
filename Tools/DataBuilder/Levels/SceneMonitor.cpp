#include "Tools/DataBuilder/Levels/SceneMonitor.h"

#include <cstring>
#include <string>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneMeshes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scenemonitor
{
constexpr const char* kDefaultResources = "library/quarn default resources";
/// Where the hero starts: the close-up's centre.
constexpr float kCloseUpX = -8.5f;
constexpr float kCloseUpY = 4.5f;
constexpr int32_t kTransparentQueue = 3000;
/// The signpost triangle's tint.
constexpr ColorRGBA kTriangleTint{1.0f, 0.55f, 0.2f, 1.0f};
/// The reflection's faces: sky above, ground below, the horizon around.
constexpr ColorRGBA32 kFaceColors[6] = {{150, 170, 200, 255}, {150, 170, 200, 255}, {190, 215, 240, 255},
                                        {90, 80, 60, 255},    {150, 170, 200, 255}, {150, 170, 200, 255}};

// Produces an object, resets it to its defaults and puts it in `owned` at once, so it is deleted
// with the rest even if a later step fails. On failure it returns null and adds nothing to the
// list.
template <class T> T* Make(std::vector<Object*>& owned)
{
    auto* object = dynamic_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (object != nullptr)
    {
        object->Reset();
        owned.push_back(object);
    }
    return object;
}

// Turns a name into the index that serves as key in a material's saved property tables.
FastPropertyName PropertyName(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// Finds a built-in shader's ID by class and file name together, filling the table first if nobody
// has yet. Gives 0 when no row matches.
int64_t BuiltinLocalID(const char* file)
{
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == Shader::kClassID && std::strcmp(row.name, file) == 0)
            return row.localFileID;
    return 0;
}
} // namespace scenemonitor

SceneMonitorObjects::SceneMonitorObjects()
{
    using namespace scenemonitor;
    m_Monitor = Make<RenderTexture>(m_Assets);
    m_Reflection = Make<Cubemap>(m_Assets);
    m_MonitorMaterial = MakeMaterial("Monitor", m_CopyShader);
    m_TriangleMaterial = MakeMaterial("Signpost Triangle", m_SpritesShader);
    // All four are tried before the test; whatever did succeed is already in m_Assets and is freed
    // by the destructor.
    if (m_Monitor == nullptr || m_Reflection == nullptr || m_MonitorMaterial == nullptr || m_TriangleMaterial == nullptr)
    {
        ErrorString("Data builder: cannot make the monitor's assets");
        m_Valid = false;
        return;
    }
    m_Monitor->SetName("MonitorRT");
    m_Monitor->SetWidth(kMonitorSize);
    m_Monitor->SetHeight(kMonitorSize);
    m_Monitor->SetColorFormat(0);
    m_Monitor->SetDepthFormat(1);

    m_Reflection->SetName("Reflection");
    if (!m_Reflection->Reinitialize(kCubemapSize, kCubemapSize, kTexFormatRGBA32, 0, 6, 1, 0))
        m_Valid = false;
    // m_Valid is part of the condition, so no face is touched when Reinitialize failed, and the
    // first face that gives no view ends the loop.
    for (int face = 0; m_Valid && face < 6; ++face)
    {
        ImageView view;
        if (!m_Reflection->GetWritableImageView(view, face, 0))
            m_Valid = false;
        else
            ImageView::ClearImage(view, kFaceColors[face], 3);
    }

    // The copy material shows the render texture; the triangle's material sets no texture, so the shader's
    // default white is what is tinted.
    m_MonitorMaterial->GetSavedProperties().m_TexEnvs[PropertyName("_MainTex").index].m_Texture = m_Monitor;
    // The copy shader has no queue of its own: the board draws among the sprites, by its sorting layer and
    // order, not before the sky that covers the level.
    m_MonitorMaterial->SetCustomRenderQueue(kTransparentQueue);
    // The colour is stored under the property's index, straight in the saved properties.
    m_TriangleMaterial->GetSavedProperties().m_Colors[PropertyName("_Color").index] = kTriangleTint;

    const BuilderGameObject made = MakeBuilderGameObject("Monitor Camera", m_GameObjects);
    // The component is asked for only if the game object came with a transform, so one null test
    // covers both failures.
    auto* camera = made.transform != nullptr ? static_cast<Camera*>(AddBuilderComponent(made.gameObject, Camera::kClassID))
                                             : nullptr;
    if (camera == nullptr)
    {
        m_Valid = false;
        return;
    }
    // The camera stands 10 in front of the level's plane. Its orthographic size of 1.5 is half the
    // height of the view and the target is square, so the picture covers x from -10 to -7 and y
    // from 3 to 6.
    PlaceBuilderTransform(*made.transform, kCloseUpX, kCloseUpY, -10.0f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.5f);
    // Cameras draw in order of rising depth, so this one fills the texture before any camera of
    // greater depth shows the board.
    camera->SetDepth(-1.0f);
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBA{0.1f, 0.3f, 0.1f, 1.0f});
    camera->SetTargetTexture(m_Monitor);
}

SceneMonitorObjects::~SceneMonitorObjects()
{
    // The camera goes before the assets, since it refers to the render texture as its target.
    DestroyBuilderGameObjects(m_GameObjects);
    for (Object* asset : m_Assets)
        Object::DeleteObject(asset);
}

Quarn::Material* SceneMonitorObjects::MakeMaterial(const char* name, Object*& shaderStandIn)
{
    auto* shader = scenemonitor::Make<Shader>(m_Assets);
    auto* material = scenemonitor::Make<Quarn::Material>(m_Assets);
    // Handed out before the null test, so the caller's member tells AddAssets whether there is a
    // shader to map even when the material failed.
    shaderStandIn = shader;
    if (shader == nullptr || material == nullptr)
        return nullptr;
    // Made straight on the stand-in: the material keeps only what is set on it.
    material->SetShader(shader);
    material->SetName(name);
    return material;
}

Object* SceneMonitorObjects::FindGameObject(const char* name) const
{
    return FindBuilderGameObject(m_GameObjects, name);
}

// Changes the renderer of a signpost that this object does not own, so it has to run after the
// signpost is made and before the scene is stored. A null or foreign object, or one without a mesh
// renderer, is logged and gives false.
bool SceneMonitorObjects::DressSignpost(Object* signpost) const
{
    auto* gameObject = dynamic_cast<Quarn::GameObject*>(signpost);
    auto* renderer = gameObject != nullptr
                         ? dynamic_cast<MeshRenderer*>(gameObject->FindComponentOfExactClass(MeshRenderer::kClassID))
                         : nullptr;
    if (renderer == nullptr || m_MonitorMaterial == nullptr || m_TriangleMaterial == nullptr)
    {
        ErrorString("Data builder: no signpost renderer to show the monitor on");
        return false;
    }
    // One step in front of the hills on their layer: the map camera's perspective sorts by distance, which
    // would put the hills (whose middle is nearer to it) over the board.
    renderer->SetSortingOrder(int16_t(SceneMeshObjects::kMeshSortingOrder + 1));
    renderer->SetMaterialCount(2);
    // Slot 0 is the board's quad, whose texture coordinates span the whole picture; slot 1 is the
    // post and the arrow's tip, which get the tint.
    renderer->SetMaterial(m_MonitorMaterial->GetInstanceID(), 0);
    renderer->SetMaterial(m_TriangleMaterial->GetInstanceID(), 1);
    return true;
}

void SceneMonitorObjects::SetReflection(RenderSettings& settings) const
{
    if (m_Reflection != nullptr)
        settings.SetCustomReflection(m_Reflection, 1);
}

void SceneMonitorObjects::ReferToAssets(SerializedFileWriter& scene, int32_t sharedFileID) const
{
    int64_t pathID = kFirstAssetPathID;
    for (Object* asset : {static_cast<Object*>(m_Monitor), static_cast<Object*>(m_Reflection),
                          static_cast<Object*>(m_MonitorMaterial), static_cast<Object*>(m_TriangleMaterial)})
    {
        if (asset != nullptr)
            scene.MapInstanceID(asset->GetInstanceID(), sharedFileID, pathID);
        // Counted even for a missing asset, so each keeps a fixed place: the monitor material is
        // at kFirstAssetPathID + 2 whether or not the textures exist.
        ++pathID;
    }
}

int64_t SceneMonitorObjects::AddAssets(SerializedFileWriter& sharedAssets, int32_t& externals) const
{
    using namespace scenemonitor;
    sharedAssets.AddExternal(kDefaultResources);
    const int32_t resourcesID = ++externals;
    if (m_CopyShader != nullptr)
        sharedAssets.MapInstanceID(m_CopyShader->GetInstanceID(), resourcesID, BuiltinLocalID("Internal-BlitCopy.shader"));
    if (m_SpritesShader != nullptr)
        sharedAssets.MapInstanceID(m_SpritesShader->GetInstanceID(), resourcesID,
                                   BuiltinLocalID("Sprites-Default.shader"));
    int64_t pathID = kFirstAssetPathID;
    for (Object* asset : {static_cast<Object*>(m_Monitor), static_cast<Object*>(m_Reflection),
                          static_cast<Object*>(m_MonitorMaterial), static_cast<Object*>(m_TriangleMaterial)})
    {
        if (asset != nullptr)
            sharedAssets.AddObject(pathID, *asset);
        // Must advance exactly as in ReferToAssets. The value returned is therefore
        // kFirstAssetPathID + 4, even if an asset was skipped.
        ++pathID;
    }
    return pathID;
}

int64_t SceneMonitorObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}
