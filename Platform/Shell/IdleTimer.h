// The application's idle timer switch: while it is disabled the screen never dims or locks by itself.
#pragma once

void QuarnSetIdleTimerDisabled(bool disabled);
/// False until disabled.
bool QuarnIsIdleTimerDisabled();
