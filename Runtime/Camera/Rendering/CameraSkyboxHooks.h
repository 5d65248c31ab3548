// The camera's sky: a camera that clears to the sky (clear flags 1) draws the scene's sky material behind its
// opaque objects. The material and the draw live with the lighting module, which installs these hooks; without
// them a camera draws no sky.
#pragma once

class Camera;
namespace Quarn
{
class Material;
}

struct CameraSkyboxHooks
{
    /// The scene's sky material, or null.
    Quarn::Material* (*getSkyboxMaterial)() = nullptr;
    /// Draws `material` around `camera`.
    void (*renderSkybox)(Quarn::Material* material, Camera& camera) = nullptr;
};

/// Installs the hooks (null removes them); the table must outlive its use.
void SetCameraSkyboxHooks(const CameraSkyboxHooks* hooks);
const CameraSkyboxHooks* GetCameraSkyboxHooks();
