// The short sleep of the preload manager between checks of its loading thread.
#pragma once

/// Sleeps 0.01 s.
void PreloadWaitSleep();
