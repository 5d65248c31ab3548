/*
 * Keeps the engine-wide zone list, built on the first call.
 */
#include "Runtime/Meshes/Wind/WindZones.h"

WindZoneList& GetWindZones()
{
    static WindZoneList zones;
    return zones;
}
