#include "Tools/DataBuilder/Levels/SceneRendering.h"

#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Tools/DataBuilder/Levels/LevelRenderSettings.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scenerendering
{
/// New render settings of the registry's class, reset; null when the class is another stand-in.
RenderSettings* ProduceSettings()
{
    Object* object = Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* settings = dynamic_cast<RenderSettings*>(object);
    if (settings == nullptr && object != nullptr)
        Object::DeleteObject(object);
    if (settings != nullptr)
        settings->Reset();
    return settings;
}
} // namespace scenerendering

SceneRenderingObjects::SceneRenderingObjects()
{
    Object* lightmaps = Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    m_Lightmaps = dynamic_cast<LightmapSettings*>(lightmaps);
    if (m_Lightmaps != nullptr)
        m_Lightmaps->Reset();
    else if (lightmaps != nullptr)
        Object::DeleteObject(lightmaps);

    // A registry whose class of that ID is another stand-in gets no render settings.
    m_GameSettings = scenerendering::ProduceSettings();
    RenderSettings* settings = scenerendering::ProduceSettings();
    if (settings == nullptr)
        return;
    const ColorRGBA sky{0.4f, 0.4f, 0.45f, 1.0f};
    settings->SetAmbient(3, sky, sky, sky);
    m_Settings = settings;
}

SceneRenderingObjects::~SceneRenderingObjects()
{
    if (m_Lightmaps != nullptr)
        Object::DeleteObject(m_Lightmaps);
    if (m_Settings != nullptr)
        Object::DeleteObject(m_Settings);
    if (m_GameSettings != nullptr)
        Object::DeleteObject(m_GameSettings);
}

int64_t SceneRenderingObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    if (m_Settings == nullptr)
        return firstPathID;
    scene.AddObject(firstPathID, *m_Settings);
    return firstPathID + 1;
}

bool SceneRenderingObjects::AddGameSceneSettings(SerializedFileWriter& scene, int64_t pathID,
                                                 const LevelRenderLook& look) const
{
    if (m_GameSettings == nullptr)
        return false;
    // The writer reads the settings when it writes the file: they stay until the next scene's call.
    m_GameSettings->Reset();
    m_GameSettings->SetAmbient(look.ambientMode, look.sky, look.equator, look.ground);
    m_GameSettings->SetSkyboxMaterial(look.skybox);
    scene.AddObject(pathID, *m_GameSettings);
    return true;
}

bool SceneRenderingObjects::AddLightmapSettings(SerializedFileWriter& scene, int64_t pathID,
                                                const GISceneMapping* mapping, bool realtimeGI) const
{
    if (m_Lightmaps == nullptr)
        return false;
    // The writer reads the settings when it writes the file: the mapping stays until the next scene's call.
    m_Lightmaps->GetGISceneMapping() = mapping != nullptr ? *mapping : GISceneMapping();
    m_Lightmaps->GetGISettings().m_EnableRealtimeLightmaps = realtimeGI;
    scene.AddObject(pathID, *m_Lightmaps);
    return true;
}
