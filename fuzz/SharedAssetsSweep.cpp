// Truncation and bit-flip sweep over the first scene's shared assets: the data builder's bundle (the folder
// given as the first argument) is copied into the scratch folder given as the second, and each cut of its
// "sharedassets0.assets" (the art's textures, the sprites cut from them, the 2D physics materials, the sound
// clips and the meshes) is loaded with the first scene by the player program given as the fourth argument,
// which renders 5 frames on the GL device, so the scene's mesh renderers draw whatever mesh the cut left
// (or nothing), and must exit 0 (see PlayerFileSweep.h). The meshes' bytes are swept first, coarse to fine
// down to every byte, then the rest of the file, for at most the seconds given as the third argument
// (default 60).
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    const PlayerFileSweepOptions options{"sharedassets0.assets", "shared assets", 5, true, 60, true,
                                         int32_t(Mesh::kClassID)};
    return RunPlayerFileSweep(argc, argv, options);
}
