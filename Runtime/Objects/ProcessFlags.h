// Process-wide flags of the object model: the immediate-destroy ban and the play-mode byte.
#pragma once

/// Set while physics, animation and text callbacks run script code; the checked destroy refuses meanwhile.
void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();
/// Always true: the engine always runs in play mode.
bool IsInPlayMode();
