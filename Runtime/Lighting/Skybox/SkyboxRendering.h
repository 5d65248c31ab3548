// The sky drawn behind a camera's opaque objects: the sky material around the viewer, far enough never to be
// clipped by the scene, lit by the scene's sun.
#pragma once

class Camera;
class GfxDevice;
class RenderSettings;
namespace Quarn
{
class Material;
}

/// Draws `material` around `camera`: its six cube faces with a six-pass material, else the sphere with every
/// suitable pass. The device's world, view and projection matrices are as before afterwards. Nothing for a
/// null material.
void RenderSkybox(Quarn::Material* material, Camera& camera);
/// The sky shaders' sun: `_WorldSpaceLightPos0` the direction the scene's sun shines from (w 0) and
/// `_LightColor0` its shader colour; (0, 0, -1, 0) and black without a sun. The vertex-lit slots are cleared.
void SetupSkyboxLightParams(GfxDevice& device, const RenderSettings* settings);
/// The scene's sky material for the camera's hooks: the render settings', or null.
Quarn::Material* GetSceneSkyboxMaterial();
