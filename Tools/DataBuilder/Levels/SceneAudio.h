// SceneAudio: the sound of the first scene. An AudioListener on the "Main Camera"; sources playing on awake:
// the music (2D, looping) on a "Music" game object of its own, the jump on the hero, the thud on the first
// crate and a 3D chime (logarithmic rolloff, distances 1 to 20) on each of the scene's coins. The
// clips are the shared assets' (GameAudio.h), which the scene refers to.
#pragma once

#include <cstdint>
#include <vector>

class GameAudioClips;
class Object;
class SceneCameraObjects;
class ScenePhysicsObjects;
class SerializedFileWriter;

class SceneAudioObjects
{
public:
    /// Adds the listener and sources to the cameras', physics' and coins' game objects, which must outlive
    /// this object; the music's game object is its own. The class registry must be up.
    SceneAudioObjects(const GameAudioClips& clips, const SceneCameraObjects& cameras, const ScenePhysicsObjects& physics,
                      const std::vector<Object*>& coins);
    ~SceneAudioObjects();
    SceneAudioObjects(const SceneAudioObjects&) = delete;
    SceneAudioObjects& operator=(const SceneAudioObjects&) = delete;

    /// False (logged) when an object could not be made or a game object or clip to hang a source on is missing.
    bool IsValid() const { return m_Valid; }
    /// The game objects of its own followed by their components, at path IDs from `firstPathID`; the next
    /// free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    Object* MakeGameObject(const char* name, float x, float y);
    Object* AddSource(Object* gameObject, const GameAudioClips& clips, const char* clipName, float volume);

    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
