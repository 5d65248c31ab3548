// The player's entry to the check behaviours: registers "PlayerChecks.dll" with the managed runtime, so a
// bundle whose script manager names it finds its classes.
#pragma once

/// Declares and seals the image's classes once (later calls do nothing); after the engine API's image.
void RegisterPlayerChecksImage();
