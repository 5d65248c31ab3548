// SceneCharacter: the character of the showcase scene: a game object "Character" in the lower left of the main
// camera's view (it hangs below the camera, which follows the hero), with a child "Character Sprite" whose sprite renderer draws the character's first frame and whose
// animator plays the character's controller (no avatar), so that it idles through its idle clip's sprites.
// The sprites and the controller are assets of the scene's shared assets file; the renderer draws with the
// built-in "Sprites-Default.mat" of the default resources.
#pragma once

#include <cstdint>
#include <vector>

class CharacterClipObjects;
class CharacterControllerObject;
class Object;
class SerializedFileWriter;

class SceneCharacterObjects
{
public:
    /// Where the character stands below the camera: in front of it, in the lower left of its view.
    static constexpr float kX = -6.5f, kY = -4.0f, kZ = 10.0f;

    SceneCharacterObjects(const CharacterClipObjects& clips, const CharacterControllerObject& controller);
    ~SceneCharacterObjects();
    SceneCharacterObjects(const SceneCharacterObjects&) = delete;
    SceneCharacterObjects& operator=(const SceneCharacterObjects&) = delete;

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }
    /// Hangs the character below `camera` at its place; false (logged) without one.
    bool StandBeside(Object* camera) const;

    /// In the scene: the sprites' and the controller's references through the shared assets file (external
    /// `sharedFileID`), and the default resources as the next external for the material.
    void ReferToAssets(SerializedFileWriter& scene, int32_t sharedFileID, int32_t& externals) const;
    /// The two game objects and their components at path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    /// Stands for the built-in sprite material in the renderer; only the writer's map resolves it.
    static constexpr int32_t kMaterialStandIn = 0x7FFFFF21;

    const CharacterClipObjects& m_Clips;
    const CharacterControllerObject& m_Controller;
    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
