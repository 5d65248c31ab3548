/*
 * Holds the installed table by pointer without copying it, so the table must stay alive for as
 * long as it is installed.
 */
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"

namespace
{
const MeshDrawServices* s_MeshDrawServices = nullptr;
}

void SetMeshDrawServices(const MeshDrawServices* services)
{
    s_MeshDrawServices = services;
}

const MeshDrawServices* GetMeshDrawServices()
{
    return s_MeshDrawServices;
}
