#include "Tools/DataBuilder/Levels/SceneAudio.h"

#include <string>

#include "Runtime/Audio/Listener/AudioListener.h"
#include "Runtime/Audio/Source/AudioSource.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/ScenePhysics.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
Object* SceneAudioAdd(Object* gameObject, int classID, bool& valid)
{
    if (gameObject == nullptr)
    {
        valid = false;
        return nullptr;
    }
    auto* go = static_cast<Quarn::GameObject*>(gameObject);
    std::string error;
    Object* component = AddComponent(go, classID, nullptr, &error);
    if (component == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add a component to ") + go->GetName() + ": " + error);
        valid = false;
    }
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
    AddSource(physics.FindGameObject("Hero"), clips, "Jump", 0.6f);
    AddSource(physics.FindGameObject("Crate"), clips, "Thud", 0.6f);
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
        chime->panLevelCustomCurve.InvalidateCache();
        chime->SetRolloffMode(0);
        chime->SetMinDistance(1.0f);
        chime->SetMaxDistance(20.0f);
    }
}

SceneAudioObjects::~SceneAudioObjects()
{
    for (Object* go : m_GameObjects)
        DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(go));
}

Object* SceneAudioObjects::MakeGameObject(const char* name, float x, float y)
{
    auto* go = static_cast<Quarn::GameObject*>(
        Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (go == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the game object ") + name);
        m_Valid = false;
        return nullptr;
    }
    go->Reset();
    go->SetName(name);
    go->Activate();
    m_GameObjects.push_back(go);
    if (auto* transform = static_cast<Quarn::Transform*>(SceneAudioAdd(go, Quarn::Transform::kClassID, m_Valid)))
        transform->SetLocalPosition({x, y, 0.0f});
    return go;
}

Object* SceneAudioObjects::AddSource(Object* gameObject, const GameAudioClips& clips, const char* clipName, float volume)
{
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
    source->SetPlayOnAwake(true);
    return source;
}

int64_t SceneAudioObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    int64_t pathID = firstPathID;
    for (Object* object : m_GameObjects)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        scene.AddObject(pathID++, *go);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            scene.AddObject(pathID++, go->GetComponentAtIndex(i));
    }
    return pathID;
}
