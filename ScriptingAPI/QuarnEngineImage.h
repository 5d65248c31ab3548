// The player's entry to the managed engine API: registers "QuarnEngine.dll" with the managed runtime, so the
// assemblies the data names find it when the scripting runtime opens them.
#pragma once

/// Declares and seals the image's classes once (later calls do nothing). Sealing binds the image's internal
/// calls, so the bindings are registered first.
void RegisterEngineApiImage();
