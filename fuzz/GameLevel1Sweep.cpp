// Truncation and bit-flip sweep over the game's level 1: the data builder's bundle whose runs start in level 1
// (the folder given as the first argument, level 1's copy its first scene "level0") is copied into the scratch
// folder given as the second, and each cut of that scene is loaded first and run for 300 frames by the player
// program given as the fourth argument, under level 1's exit input script given as the fifth; it must exit 0
// (see PlayerFileSweep.h). The behaviours' bytes are swept first, so the levers', lifts', doors' and platforms'
// stored floats and ints take every bit pattern a flip makes (NaN, the infinities, huge and negative speeds
// and delays among them); the game's scripts may raise and log managed exceptions, but nothing may crash or
// reach undefined behaviour. For at most the seconds given as the third argument (default 60).
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    PlayerFileSweepOptions options{"level0", "game level1", 300, true, 180, true, int32_t(MonoBehaviour::kClassID)};
    options.inputScript = true;
    return RunPlayerFileSweep(argc, argv, options);
}
