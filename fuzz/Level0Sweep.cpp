// Truncation and bit-flip sweep over a bundle's first scene: the data builder's bundle (the folder given as the
// first argument) is copied into the scratch folder given as the second, and each cut of its "level0" (the
// scene with its 2D bodies, colliders and materials) is loaded as the first scene and runs 60 player frames in a
// child process (see PlayerFileSweep.h), for at most the seconds given as the third argument (default 60).
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    const PlayerFileSweepOptions options{"level0", "level0", 60, true, 60};
    return RunPlayerFileSweep(argc, argv, options);
}
