// The legacy animation component's managed logic: the one-argument play.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
bool Animation::PlayDefaultMode(tollan::String* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}
} // namespace QuarnEngine
