// Truncation and bit-flip sweep over the game's level 0: the data builder's game bundle (the folder given as
// the first argument) is copied into the scratch folder given as the second, and each cut of its "level0" is
// loaded as the first scene by the player program given as the fourth argument, which runs 120 frames of it
// under the walk input script given as the fifth and must exit 0 (see PlayerFileSweep.h). The behaviours'
// bytes are swept first, so their stored floats take every bit pattern a flip makes (NaN and the infinities
// among them); the game's scripts may raise and log managed exceptions, but nothing may crash or reach
// undefined behaviour. For at most the seconds given as the third argument (default 60).
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    PlayerFileSweepOptions options{"level0", "game level0", 120, true, 120, true, int32_t(MonoBehaviour::kClassID)};
    options.inputScript = true;
    return RunPlayerFileSweep(argc, argv, options);
}
