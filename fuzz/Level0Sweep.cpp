// Truncation and bit-flip sweep over a bundle's first scene: the data builder's bundle (the folder given as the
// first argument) is copied into the scratch folder given as the second, and each cut of its "level0" (the
// scene with its cameras, 2D bodies, colliders and materials) is loaded as the first scene by the player
// program given as the fourth argument, which renders 30 frames of it on the GL device and must exit 0 (see
// PlayerFileSweep.h), for at most the seconds given as the third argument (default 60).
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    const PlayerFileSweepOptions options{"level0", "level0", 30, true, 60, true, std::nullopt};
    return RunPlayerFileSweep(argc, argv, options);
}
