/*
 * Puts the lamp room into a level as drawable objects and ties them to its realtime GI.
 * AddLampRoom walks the surfaces of LampRoomSurfaces, makes a mesh, a material and a renderer for
 * each, gives the panel a looping emission clip, and sets up the camera that draws the room's
 * layer. FillLampRoomGIMapping runs later on the same level: it finds the renderers again by
 * object name and pairs them with the hashes from BuildLampRoomGI. Surface names, instance hashes
 * and lightmap rectangles must therefore agree on both sides.
 */
#include "Tools/DataBuilder/Levels/LampRoomScene.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "Tools/DataBuilder/Animation/ControllerMaker.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace lamproomscene
{
constexpr const char* kRoomName = "Lamp Room";
constexpr const char* kPanelName = "Ceiling Panel";
constexpr const char* kCameraName = "Room Camera";
/// The room camera stands before the room's open side, level with the lamp, and sees all of it with a margin.
constexpr float kCameraDistance = 4.5f;
// The open side is 3.5 units from the camera, where 60 degrees span 2 * 3.5 * tan(30) = 4.04 units
// against the room's height of 3.
constexpr float kCameraFieldOfView = 60.0f;
/// Realtime GI only, its emission never black: the panel's material; the others' emission is marked black.
constexpr uint32_t kRealtimeEmissive = 1;
/// The bytes of the hash of the room's one atlas.
constexpr uint8_t kAtlasHashByte = 0xA7;

template <class T> T* Produce(const char* what)
{
    // The cast relies on T::kClassID naming T's own class.
    auto* made = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (made == nullptr)
        ErrorString(std::string("Data builder: cannot make the lamp room's ") + what);
    return made;
}

ColorRGBA AlbedoColour(uint32_t rgbx)
{
    // Red is the lowest byte: 0xFF1A1ACC gives 0xCC / 255 = 0.8 red and 0x1A / 255, about 0.1, for
    // green and blue. The top byte is ignored and alpha is set to 1.
    return ColorRGBA{float(rgbx & 0xFFu) / 255.0f, float((rgbx >> 8) & 0xFFu) / 255.0f,
                     float((rgbx >> 16) & 0xFFu) / 255.0f, 1.0f};
}

/// A quad over the surface: texture coordinates and realtime lightmap coordinates both 0-1 along its edges.
Mesh* MakeQuad(const LampRoomSurface& surface)
{
    auto* mesh = Produce<Mesh>(surface.name);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(surface.name);
    const Vector3f& c = surface.corner;
    const Vector3f u = surface.edgeU, v = surface.edgeV;
    // The vertices hold the surface's place in the level itself, so the object carrying the mesh
    // has to stay at the origin.
    const Vector3f positions[4] = {c, c + u, c + v, c + u + v};
    // In the order of `positions`: u runs along edgeU and v along edgeV. The renderer's lightmap
    // scale and offset shrink this full square to the chart, so the floor's far corner (1, 1)
    // lands at (1.0, 0.5) in the atlas.
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Both triangles wind from edgeU towards edgeV, so they face the same way as the edges' cross
    // product, into the room.
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    bool made = mesh->SetVertices(positions, 4) && mesh->SetUVs(0, uvs, 2, 4) && mesh->SetUVs(2, uvs, 2, 4);
    // The submesh has to exist before triangles are set on it.
    mesh->SetSubMeshCount(1, false);
    made = made && mesh->SetTriangles(triangles, 6, 0, 0, Mesh::kIndices16Bit);
    mesh->RecalculateBounds();
    if (!made)
    {
        ErrorString(std::string("Data builder: cannot set the lamp room's ") + surface.name);
        // Nothing else holds the mesh yet, so it is deleted here; a finished one goes to the
        // caller.
        Object::DeleteObject(mesh);
        return nullptr;
    }
    return mesh;
}

/// The panel's emission over the loop: black, warm white at half the period, black again.
AnimationClip* MakePanelClip()
{
    auto* clip = Produce<AnimationClip>("panel clip");
    if (clip == nullptr)
        return nullptr;
    clip->SetName("Panel Glow");
    clip->SetSampleRate(30.0f);
    const char* const channels[3] = {"material._EmissionColor.r", "material._EmissionColor.g",
                                     "material._EmissionColor.b"};
    for (int i = 0; i < 3; ++i)
    {
        // One curve a colour channel. The class ID names the MeshRenderer as the target, which is
        // why AddLampRoom puts the Animator on the same object as the panel's renderer.
        FloatCurve curve;
        curve.attribute = channels[i];
        curve.classID = MeshRenderer::kClassID;
        // Keys at 0, 2 and 4 s. The last equals the first, so the loop has no jump where it starts
        // over.
        curve.curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.curve.AddKey(Keyframe(0.5f * kLampRoomPanelPeriod, kLampRoomPanelWarmWhite[i]));
        curve.curve.AddKey(Keyframe(kLampRoomPanelPeriod, 0.0f));
        clip->GetFloatCurves().push_back(curve);
    }
    if (!CompileClip(*clip, ClipCompileSettings{true}))
    {
        Object::DeleteObject(clip);
        return nullptr;
    }
    return clip;
}

/// The room's game object of a surface: the surface's name after the room's.
std::string ObjectName(const LampRoomSurface& surface)
{
    // "Floor" becomes "Lamp Room Floor". FindRenderer looks objects up by this text, so
    // AddLampRoom must name them with it as well.
    return std::string(kRoomName) + " " + surface.name;
}

/// The renderer of a surface in the level, null without one.
MeshRenderer* FindRenderer(const LevelBuilder& level, const LampRoomSurface& surface)
{
    auto* gameObject = static_cast<Quarn::GameObject*>(level.Find(ObjectName(surface).c_str()));
    if (gameObject == nullptr)
        return nullptr;
    // The first MeshRenderer found is taken; AddLampRoom adds just one to each object.
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (auto* renderer = dynamic_cast<MeshRenderer*>(&gameObject->GetComponentAtIndex(i)))
            return renderer;
    return nullptr;
}
} // namespace lamproomscene

// Builds as much as it can: a surface that fails is skipped and remembered in `made`, while a
// missing shader, room object or camera ends the work at once. A false result undoes nothing, so
// what was added before it remains in the level.
bool AddLampRoom(LevelBuilder& level, LevelSprites& sprites, Object* mainCamera, float lampX, float lampY)
{
    using namespace lamproomscene;
    Shader* standard = sprites.GetBuiltinShader("Standard.shader");
    // The room object and its children sit at the origin because the meshes already contain the
    // lamp's offset; moving the objects too would shift the room twice.
    Object* room = level.MakeObject(kRoomName, 0.0f, 0.0f, nullptr, kLampRoomLayer);
    if (standard == nullptr || room == nullptr)
        return false;
    FastPropertyName color, emission;
    color.Init("_Color");
    emission.Init("_EmissionColor");
    bool made = true;
    // One counter serves all the room's assets, starting from its reserved first path ID.
    int64_t pathID = kLampRoomFirstAssetPathID;
    // One material a colour; the panel has its own, emissive.
    std::vector<std::pair<uint32_t, Quarn::Material*>> materials;
    // The back wall, floor and ceiling have one colour and share the material made first, which is
    // named after the back wall. The panel has that colour too but skips the search and is not
    // entered in the list, as its emission is animated. The room ends up with three materials.
    const auto materialFor = [&](const LampRoomSurface& surface, bool panel) -> Quarn::Material* {
        if (!panel)
            for (const auto& [albedo, material] : materials)
                if (albedo == surface.albedo)
                    return material;
        auto* material = Produce<Quarn::Material>("material");
        if (material == nullptr)
            return nullptr;
        material->SetName(panel ? "Lamp Room Panel" : surface.name);
        material->SetShader(standard);
        // Stored values: the stand-in shader has no properties yet for the material to complete.
        material->GetSavedProperties().m_Colors[color.index] = AlbedoColour(surface.albedo);
        // Emission starts at black; on the panel the clip drives it from there.
        material->GetSavedProperties().m_Colors[emission.index] = ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f};
        if (panel)
            material->SetLightmapFlags(kRealtimeEmissive);
        else
            materials.emplace_back(surface.albedo, material);
        sprites.AddAsset(material, pathID);
        return material;
    };
    for (const LampRoomSurface& surface : LampRoomSurfaces(lampX, lampY))
    {
        const bool panel = std::string(surface.name) == kPanelName;
        Mesh* mesh = MakeQuad(surface);
        // Without a mesh no material is made, and the test further down then counts the surface as
        // failed.
        Quarn::Material* material = mesh != nullptr ? materialFor(surface, panel) : nullptr;
        Object* object = level.MakeObject(ObjectName(surface).c_str(), 0.0f, 0.0f, room, kLampRoomLayer);
        auto* filter = object != nullptr ? static_cast<MeshFilter*>(level.AddComponent(object, MeshFilter::kClassID)) : nullptr;
        auto* renderer =
            filter != nullptr ? static_cast<MeshRenderer*>(level.AddComponent(object, MeshRenderer::kClassID)) : nullptr;
        // Handed over before the test below, so that a mesh whose object or renderer failed is
        // still kept by `sprites`.
        if (mesh != nullptr)
            sprites.AddAsset(mesh, pathID);
        if (renderer == nullptr || material == nullptr)
        {
            made = false;
            continue;
        }
        filter->SetSharedMesh(mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        // Index 0 is the single atlas FillLampRoomGIMapping adds, and the rectangle is the
        // surface's part of it.
        renderer->SetDynamicLightmapIndex(0);
        renderer->SetDynamicLightmapST(surface.lightmapST);
        if (!panel)
            continue;
        AnimationClip* clip = MakePanelClip();
        auto* controller = clip != nullptr ? Produce<AnimatorController>("panel controller") : nullptr;
        // The clip and the controller go to `sprites` as soon as they exist, so they have a keeper
        // even when the animator or the controller's setup fails.
        if (clip != nullptr)
            sprites.AddAsset(clip, pathID);
        if (controller != nullptr)
            sprites.AddAsset(controller, pathID);
        auto* animator = controller != nullptr ? static_cast<Animator*>(level.AddComponent(object, Animator::kClassID)) : nullptr;
        if (animator == nullptr || !BuildLoopController(*controller, "Lamp Room Panel", "Glow", *clip))
        {
            made = false;
            continue;
        }
        // As loaded: the controller builds its clip binding set once, after its data is in place.
        controller->AwakeAfterLoad(0);
        // Comes last, so that the animator receives a controller whose clip bindings are already
        // built.
        animator->SetRuntimeAnimatorController(controller);
    }

    // The camera before the open side, looking in; the main camera leaves the room's layer to it.
    Object* cameraObject = level.MakeObject(kCameraName, lampX, lampY, nullptr, 0, -kCameraDistance);
    auto* camera = cameraObject != nullptr ? static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)) : nullptr;
    if (camera == nullptr)
        return false;
    camera->SetOrthographic(false);
    camera->SetFov(kCameraFieldOfView);
    camera->SetDepth(1.0f);
    camera->SetNormalizedViewportRect(kLampRoomViewport);
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(kLampRoomBackground);
    // Bit 9 alone: this camera draws the room's layer and nothing else.
    camera->SetCullingMask(1u << kLampRoomLayer);
    Camera* main = nullptr;
    if (auto* mainObject = static_cast<Quarn::GameObject*>(mainCamera))
        for (int32_t i = 0; i < mainObject->GetComponentCount() && main == nullptr; ++i)
            main = dynamic_cast<Camera*>(&mainObject->GetComponentAtIndex(i));
    if (main == nullptr)
        return false;
    // Clears just the room's bit and leaves the main camera's other layers as they were.
    main->SetCullingMask(main->GetCullingMask() & ~(1u << kLampRoomLayer));
    return made;
}

// Needs a level AddLampRoom has filled, and `data` built for the same lamp position, since the
// hashes depend on it.
bool FillLampRoomGIMapping(const LevelBuilder& level, const LampRoomGIData& data, GISceneMapping& mapping)
{
    using namespace lamproomscene;
    mapping = GISceneMapping();
    // Only names, lightmap rectangles and the count are used here, and none of them depends on the
    // lamp, so (0, 0) will do.
    const std::vector<LampRoomSurface> surfaces = LampRoomSurfaces(0.0f, 0.0f);
    for (const LampRoomSurface& surface : surfaces)
    {
        MeshRenderer* renderer = FindRenderer(level, surface);
        if (renderer == nullptr)
        {
            // One missing renderer empties the mapping again, so a caller does not see a
            // half-filled one.
            mapping = GISceneMapping();
            return false;
        }
        GIRendererInformation information;
        information.renderer.SetInstanceID(renderer->GetInstanceID());
        information.dynamicLightmapSTInSystem = surface.lightmapST;
        // The position of the one system pushed below.
        information.systemId = 0;
        // The same hash BuildLampRoomGI stored in the clusters. For the panel it is the one its 16
        // ceiling clusters carry.
        information.instanceHash = LampRoomInstanceHash(surface.name);
        mapping.GetRenderers().push_back(information);
    }
    GISystemAtlasInformation atlas;
    atlas.atlasSize = LampRoomGIData::kAtlasSize;
    for (uint8_t& byte : atlas.atlasHash.bytes)
        byte = kAtlasHashByte;
    mapping.GetSystemAtlases().push_back(atlas);
    GISystemInformation system;
    system.inputSystemHash = data.inputSystemHash;
    system.radiositySystemHash = data.radiositySystemHash;
    // Five renderers, the panel included, although only four surfaces have charts.
    system.rendererSize = uint32_t(surfaces.size());
    mapping.GetSystems().push_back(system);
    // Runs after the renderers are all in the list, as the lookup is built from them.
    mapping.RebuildRendererLookup();
    return true;
}
