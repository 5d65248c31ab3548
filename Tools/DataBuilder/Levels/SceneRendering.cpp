#include "Tools/DataBuilder/Levels/SceneRendering.h"

#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

SceneRenderingObjects::SceneRenderingObjects()
{
    Object* lightmaps = Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    m_Lightmaps = dynamic_cast<LightmapSettings*>(lightmaps);
    if (m_Lightmaps != nullptr)
        m_Lightmaps->Reset();
    else if (lightmaps != nullptr)
        Object::DeleteObject(lightmaps);

    Object* object = Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // A registry whose class of that ID is another stand-in gets no render settings.
    auto* settings = dynamic_cast<RenderSettings*>(object);
    if (settings == nullptr)
    {
        if (object != nullptr)
            Object::DeleteObject(object);
        return;
    }
    settings->Reset();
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
}

int64_t SceneRenderingObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    if (m_Settings == nullptr)
        return firstPathID;
    scene.AddObject(firstPathID, *m_Settings);
    return firstPathID + 1;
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
