// The particle collision probe: the "OnParticleCollision" messages a particle system's game object takes, each
// logged with the other game object's name, and a repeat of one object's message within a frame.
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"

namespace PlayerChecks
{
void ParticleCollisionProbe::OnParticleCollision(tollan::Ref<QuarnEngine::GameObject> other)
{
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    const std::string name = other != nullptr ? tollan::StringToUTF8(other->get_name()) : std::string("null");
    char line[200];
    if (frame == lastFrame && lastOther != nullptr && tollan::StringToUTF8(lastOther) == name)
        std::snprintf(line, sizeof line, "particle collision %s again in frame %d", name.c_str(), int(frame));
    else
        std::snprintf(line, sizeof line, "particle collision %s", name.c_str());
    QuarnEngine::Debug::Log(tollan::NewString(line));
    lastFrame = frame;
    lastOther = tollan::NewString(name.c_str());
}
} // namespace PlayerChecks
