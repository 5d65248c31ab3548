// Truncation and bit-flip sweep over the first scene's shared assets: the data builder's bundle (the folder
// given as the first argument) is copied into the scratch folder given as the second, and each cut of its
// "sharedassets0.assets" (the art's textures, the sprites cut from them, the 2D physics materials and the
// sound clips) is loaded with the first scene, whose sprite renderers draw the sprites, and runs 60 player
// frames in a child process (see PlayerFileSweep.h), for at most the seconds given as the third argument
// (default 60).
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    const PlayerFileSweepOptions options{"sharedassets0.assets", "shared assets", 60, true, 60};
    return RunPlayerFileSweep(argc, argv, options);
}
