// Random-word runs, then a truncation, bit-flip and hostile-byte sweep, over the game's level 2: the data
// builder's bundle whose runs start in level 2 (the folder given as the first argument, level 2's copy its
// first scene "level0") is copied into the scratch folder given as the second, and each changed copy of that
// scene is loaded first and run for 600 frames by the player program given as the fourth argument, under
// level 2's input script given as the fifth; it must exit 0 (see PlayerFileSweep.h). Six runs set a few words
// of the behaviours to random values; then every byte of the behaviours is cut, flipped and set to 2 and to
// 255, so the numbered tiles' lit states and the blocks' raised states hold bytes that are neither false nor
// true, the switches' and the pool's counts, indices and timers every bit pattern a flip makes, and the
// reference arrays broken; the game's scripts may raise and log managed exceptions, but nothing may crash or
// reach undefined behaviour. For at most the seconds given as the third argument (default 60).
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    PlayerFileSweepOptions options{"level0", "game level2", 600, true, 300, true, int32_t(MonoBehaviour::kClassID)};
    options.inputScript = true;
    options.randomWordRuns = 6;
    options.hostileBytes = true;
    return RunPlayerFileSweep(argc, argv, options);
}
