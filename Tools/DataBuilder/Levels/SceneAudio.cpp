/*
 * Gives the first scene its sound by attaching a listener and sources to game objects that mostly
 * belong to others. The constructor does all the work, and a missing piece is recorded in the
 * validity flag while the rest is still built. Just the music's game object is held in the own
 * list, so destruction and writing cover that one alone. The other components go with their
 * owners' objects, which must therefore be written after this constructor has run.
 */
#include "Tools/DataBuilder/Levels/SceneAudio.h"

#include <string>

#include "Runtime/Audio/Core/Listener/AudioListener.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/ScenePhysics.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The flag is cleared on failure and never set back, so one flag can collect the results of many
// calls.
Object* SceneAudioAdd(Object* gameObject, int classID, bool& valid)
{
    Object* component = AddBuilderComponent(gameObject, classID);
    if (component == nullptr)
        valid = false;
    return component;
}
} // namespace

SceneAudioObjects::SceneAudioObjects(const GameAudioClips& clips, const SceneCameraObjects& cameras,
                                     const ScenePhysicsObjects& physics, const std::vector<Object*>& coins)
{
    Object* camera = cameras.FindGameObject("Main Camera");
    if (camera == nullptr)
        ErrorString("Data builder: no Main Camera for the audio listener");
    SceneAudioAdd(camera, AudioListener::kClassID, m_Valid);

    // Levels that leave room for the chimes and the effects over the music.
    if (auto* music = static_cast<AudioSource*>(AddSource(MakeGameObject("Music", 0.0f, 0.0f), clips, "Music", 0.5f)))
        music->SetLoop(true);
    // A missing hero or crate arrives in AddSource as null and is logged there under the sound's
    // name.
    AddSource(physics.FindGameObject("Hero"), clips, "Jump", 0.6f);
    AddSource(physics.FindGameObject("Crate"), clips, "Thud", 0.6f);
    // Without this check an empty list would skip the loop below and leave a silent scene that
    // still counts as valid.
    if (coins.empty())
    {
        ErrorString("Data builder: no coins for the chimes");
        m_Valid = false;
    }
    for (Object* coin : coins)
    {
        auto* chime = static_cast<AudioSource*>(AddSource(coin, clips, "Coin", 1.0f));
        if (chime == nullptr)
            continue;
        // Fully 3D, fading logarithmically from 1 unit on and silent past 20.
        chime->panLevelCustomCurve.GetKeys()[0].value = 1.0f;
        // The key above was changed in place, behind the curve's back; without this call, values
        // cached earlier could still be used.
        chime->panLevelCustomCurve.InvalidateCache();
        chime->SetRolloffMode(0);
        chime->SetMinDistance(1.0f);
        chime->SetMaxDistance(20.0f);
    }
}

// Borrowed game objects are not in this list and stay with their owners.
SceneAudioObjects::~SceneAudioObjects()
{
    DestroyBuilderGameObjects(m_GameObjects);
}

Object* SceneAudioObjects::MakeGameObject(const char* name, float x, float y)
{
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
    if (made.transform == nullptr)
        m_Valid = false;
    else
        made.transform->SetLocalPosition({x, y, 0.0f});
    return made.gameObject;
}

Object* SceneAudioObjects::AddSource(Object* gameObject, const GameAudioClips& clips, const char* clipName, float volume)
{
    // Clip and game object are both checked before the component is added, so a missing clip does
    // not leave an empty source behind.
    AudioClip* clip = clips.Find(clipName);
    if (clip == nullptr || gameObject == nullptr)
    {
        ErrorString(std::string("Data builder: no game object or clip for the sound ") + clipName);
        m_Valid = false;
        return nullptr;
    }
    auto* source = static_cast<AudioSource*>(SceneAudioAdd(gameObject, AudioSource::kClassID, m_Valid));
    if (source == nullptr)
        return nullptr;
    source->SetClip(clip);
    source->SetVolume(volume);
    // This applies to the jump, thud and chimes as well as the music: they all sound when the
    // scene starts.
    source->SetPlayOnAwake(true);
    return source;
}

int64_t SceneAudioObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}
