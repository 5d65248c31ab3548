#include "Runtime/Meshes/MeshesClasses.h"

#include "Runtime/Meshes/Renderer/Renderer.h"

void RegisterMeshesClasses()
{
    Renderer::RegisterClassCallbacks();
}
