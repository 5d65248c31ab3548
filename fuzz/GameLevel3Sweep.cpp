// Random-word runs, then a truncation and bit-flip sweep, over the game's level 3: the data builder's bundle
// whose runs start in level 3 (the folder given as the first argument, level 3's copy its first scene "level0")
// is copied into the scratch folder given as the second, and each changed copy of that scene is loaded first
// and run for 600 frames by the player program given as the fourth argument, under level 3's input script
// given as the fifth; it must exit 0 (see PlayerFileSweep.h). Six runs set a few words of the behaviours to
// random values; then the behaviours' bytes are swept, so the cursors' indices, the tiles' orientations, the
// buttons' and the trap's timers and the item and reference arrays take every bit pattern a flip makes
// (indices past their items, negative and huge counts, NaN and infinite delays among them); the game's scripts
// may raise and log managed exceptions, but nothing may crash or reach undefined behaviour. For at most the
// seconds given as the third argument (default 60).
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    PlayerFileSweepOptions options{"level0", "game level3", 600, true, 300, true, int32_t(MonoBehaviour::kClassID)};
    options.inputScript = true;
    options.randomWordRuns = 6;
    return RunPlayerFileSweep(argc, argv, options);
}
