/*
 * Hands the library's classes to the class registry, one call after another; a class added to the
 * library needs its own RegisterClassCallbacks call here, or this function leaves its registration
 * record out.
 */
#include "Runtime/Meshes/MeshesClasses.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

void RegisterMeshesClasses()
{
    Mesh::RegisterClassCallbacks();
    Renderer::RegisterClassCallbacks();
    Sprite::RegisterClassCallbacks();
    SpriteRenderer::RegisterClassCallbacks();
    MeshFilter::RegisterClassCallbacks();
    MeshRenderer::RegisterClassCallbacks();
    LineRenderer::RegisterClassCallbacks();
}
