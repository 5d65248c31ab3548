/*
 * Gathers from the live scene what the GI side works on. It picks lights by state and lightmapping
 * mode, copies a light's data into the plain struct that ComputeLightHash takes, turns instance
 * IDs into typed pointers and finds a material's meta pass. The functions keep no state of their
 * own, and a failed lookup gives null.
 */
#include "Runtime/GI/Inputs/GISceneLookups.h"

#include <cstring>

#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"

namespace
{
/// The terrain class ID, registered by no class of this program.
constexpr ClassIDType kTerrainClassID = 218;

// The class ID must match exactly, so an object of a derived class is refused too. The callers'
// static_casts rely on this test.
Object* InMemoryOfClass(InstanceID id, ClassIDType classID)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->GetClassID() == classID ? object : nullptr;
}
} // namespace

int CollectGILights(std::vector<Light*>& out, int32_t modeMask, bool includeAll)
{
    int appended = 0;
    LightList::ForEach([&](Light& light) {
        const Quarn::GameObject* gameObject = light.GetGameObjectPtr();
        // The return leaves the lambda only, so the walk goes on with the next light. These
        // conditions hold even with includeAll.
        if (light.IsPersistent() || !light.GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
            return;
        const int32_t mode = light.GetType() == kLightArea ? kLightmappingBaked : light.GetLightmapping();
        // All bits of the mode must be in the mask. Mode 2 passes mask 3, since 2 & 3 is 2, while
        // mode 3 fails mask 1, since 3 & 1 is 1.
        if ((mode & modeMask) == mode || includeAll)
        {
            out.push_back(&light);
            ++appended;
        }
    });
    return appended;
}

GILightParameters GetGILightParameters(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    GILightParameters parameters;
    parameters.type = data.m_Type;
    std::memcpy(parameters.worldMatrix, data.m_LocalToWorld.m_Data, sizeof(parameters.worldMatrix));
    parameters.range = data.m_Range;
    parameters.spotAngle = data.m_SpotAngle;
    parameters.color = data.m_Color;
    parameters.intensity = data.m_Intensity;
    // The bounce intensity comes from the light itself; the other values are read from its shared
    // data.
    parameters.bounceIntensity = light.GetBounceIntensity();
    parameters.shadowType = data.m_Shadows.m_Type;
    return parameters;
}

MeshRenderer* GetMeshRendererByInstanceID(InstanceID id)
{
    return static_cast<MeshRenderer*>(InMemoryOfClass(id, MeshRenderer::kClassID));
}

Object* GetTerrainByInstanceID(InstanceID id)
{
    return InMemoryOfClass(id, kTerrainClassID);
}

Light* GetLightByInstanceID(InstanceID id)
{
    return static_cast<Light*>(InMemoryOfClass(id, Light::kClassID));
}

Lumenkit::Pass* FindMetaPass(const Quarn::Material* material, int32_t& index)
{
    // Set first, so that each early exit leaves -1 behind.
    index = -1;
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const Lumenkit::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (sub == nullptr)
        return nullptr;
    // Walking backwards makes the last matching pass win when there are several.
    for (int32_t p = sub->GetPassCount() - 1; p >= 0; --p)
    {
        Lumenkit::Pass* pass = sub->GetPass(p);
        if (pass != nullptr && pass->GetLightMode() == kPassLightModeMeta)
        {
            index = p;
            return pass;
        }
    }
    return nullptr;
}

int32_t FindMetaPassIndex(const Quarn::Material* material)
{
    int32_t index = -1;
    FindMetaPass(material, index);
    return index;
}
