// The behaviours the benchmarks' player and data builder carry beside the game's ("GameLevelBench.dll"): a
// level measured with the game's behaviours is measured beside the same level with these.
#pragma once

/// Declares and seals the image's classes once; after the engine API's image.
void RegisterBenchPlayerImage();
