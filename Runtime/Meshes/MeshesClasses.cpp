#include "Runtime/Meshes/MeshesClasses.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderer/Renderer.h"

void RegisterMeshesClasses()
{
    Mesh::RegisterClassCallbacks();
    Renderer::RegisterClassCallbacks();
}
