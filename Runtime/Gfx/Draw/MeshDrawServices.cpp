/*
 * Keeps one process-wide pointer to the mesh draw services, null until set and never deleted here.
 */
#include "Runtime/Gfx/Draw/MeshDrawServices.h"

namespace
{
const MeshDrawServices* s_Services = nullptr;
}

void SetMeshDrawServices(const MeshDrawServices* services)
{
    s_Services = services;
}

const MeshDrawServices* GetMeshDrawServices()
{
    return s_Services;
}
