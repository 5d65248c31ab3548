// The clip stack's point conversion: the point goes to the native side and comes back converted.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
Vector2 GUIClip::Unclip(Vector2 position)
{
    INTERNAL_CALL_Unclip_Vector2(&position);
    return position;
}
} // namespace QuarnEngine
