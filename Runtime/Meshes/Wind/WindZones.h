// Wind zones: the engine-wide list of active wind zones that the particles' external forces read. Each zone is
// what its readers need of it: the game object whose transform gives its position and forward axis, its mode,
// radius, main strength and pulse. No wind-zone component registers here yet, so the list stays empty in the
// player.
#pragma once

#include <cstdint>
#include <vector>

namespace Quarn
{
class GameObject;
}

struct WindZone
{
    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };
    Quarn::GameObject* gameObject = nullptr;
    int32_t mode = kDirectional;
    float radius = 20.0f;
    float windMain = 1.0f;
    float windPulseMagnitude = 0.5f;
    float windPulseFrequency = 0.01f;
};

using WindZoneList = std::vector<WindZone*>;

/// The active wind zones, in the order they became active. Main thread only.
WindZoneList& GetWindZones();
