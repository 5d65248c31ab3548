/*
 * Drops the light references and resets the lists, flags and counts, so a second call, such as the
 * destructor's after an explicit one, finds no records to release.
 */
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"

#include "Runtime/Core/Threads/ThreadSharedObject.h"

void ActiveLights::Release()
{
    for (ActiveLight& light : lights)
        if (light.lightReference != nullptr)
        {
            light.lightReference->Release(kMemVertexData);
            light.lightReference = nullptr;
            light.lightData = nullptr;
        }
    lights.clear();
    lightSpheres.clear();
    hasMainLight = false;
    hasShadowedDirectionalLight = false;
    directionalCount = spotCount = pointCount = outsideSpotCount = outsidePointCount = 0;
}
