/*
 * Builds a two-level character, a parent that holds place and scale and a child that carries the
 * sprite renderer and the animator, and writes it into a scene. The constructor does all the
 * making and clears m_Valid when a step fails; StandBeside then hangs the parent below a camera.
 * For the written file, ReferToAssets tells the writer where the sprites, the controller and the
 * built-in material lie, and AddSceneObjects stores the game objects. The clips and the controller
 * are held by reference, so they must outlive this object.
 */
#include "Tools/DataBuilder/Levels/SceneCharacter.h"

#include <cstring>
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scenecharacter
{
constexpr const char* kResourcesFile = "library/quarn default resources";
}

SceneCharacterObjects::SceneCharacterObjects(const CharacterClipObjects& clips, const CharacterControllerObject& controller)
    : m_Clips(clips), m_Controller(controller)
{
    const BuilderGameObject character = MakeBuilderGameObject("Character", m_GameObjects);
    const BuilderGameObject sprite = MakeBuilderGameObject("Character Sprite", m_GameObjects);
    // The test for an empty sprite list also guards the use of sprite 0 below, and parenting is
    // tried after everything else has passed.
    if (character.transform == nullptr || sprite.transform == nullptr || clips.GetSprites().empty() ||
        controller.Get() == nullptr || !ParentBuilderGameObject(sprite.gameObject, character.gameObject))
    {
        m_Valid = false;
        return;
    }
    PlaceBuilderTransform(*character.transform, kX, kY, kZ);
    // Twice the art's size, so that its pixels read in the frames.
    character.transform->SetLocalScale({2.0f, 2.0f, 1.0f});

    auto* renderer = static_cast<SpriteRenderer*>(AddBuilderComponent(sprite.gameObject, SpriteRenderer::kClassID));
    auto* animator = static_cast<Animator*>(AddBuilderComponent(sprite.gameObject, Animator::kClassID));
    if (renderer == nullptr || animator == nullptr)
    {
        m_Valid = false;
        return;
    }
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(kMaterialStandIn, 0);
    renderer->SetSprite(clips.GetSprites()[0]);
    // The layer ID is an unsigned constant and the cast makes it signed; 0x5B1C0A02 lies below
    // 0x80000000, so its value stays the same.
    renderer->SetSortingLayerID(int32_t(SceneCameraObjects::kForegroundLayerID));
    animator->Reset();
    animator->SetRuntimeAnimatorController(controller.Get());
}

// Index 0 is the parent, which the constructor makes first; the sprite follows as its child. An
// empty list gives false.
bool SceneCharacterObjects::StandBeside(Object* camera) const
{
    return !m_GameObjects.empty() && ParentBuilderGameObject(m_GameObjects[0], camera);
}

SceneCharacterObjects::~SceneCharacterObjects()
{
    // The child first: destroying a game object takes its children along.
    DestroyBuilderGameObjects(std::vector<Object*>(m_GameObjects.rbegin(), m_GameObjects.rend()));
}

void SceneCharacterObjects::ReferToAssets(SerializedFileWriter& scene, int32_t sharedFileID, int32_t& externals) const
{
    m_Clips.ReferToSprites(scene, sharedFileID);
    // Tested again because the object still exists, with m_Valid false, after the constructor has
    // met a null controller.
    if (m_Controller.Get() != nullptr)
        scene.MapInstanceID(m_Controller.Get()->GetInstanceID(), sharedFileID, CharacterControllerPlan::kControllerPathID);

    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    if (!builtins.IsFilled())
        builtins.Initialize();
    scene.AddExternal(scenecharacter::kResourcesFile);
    // `externals` counts the files the scene refers to so far and must keep step with AddExternal:
    // if it came in as 1, the default resources become file 2.
    const int32_t resourcesID = ++externals;
    for (const BuiltinResourceManager::Row& row : builtins.GetRows())
        if (row.classID == ClassIDOf(RendererMaterialClass::kClassName) && std::strcmp(row.name, "Sprites-Default.mat") == 0)
            scene.MapInstanceID(kMaterialStandIn, resourcesID, row.localFileID);
}

int64_t SceneCharacterObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}
