// Truncation and bit-flip sweep over a bundle's global managers file: the data builder's bundle (the folder
// given as the first argument) is copied into the scratch folder given as the second, and each cut of its
// "globalgamemanagers" runs three player frames in a child process (see PlayerFileSweep.h), for at most the
// seconds given as the third argument (default 60).
#include "fuzz/PlayerFileSweep.h"

int main(int argc, char** argv)
{
    const PlayerFileSweepOptions options{"globalgamemanagers", "managers", 3, false, 20, false, std::nullopt};
    return RunPlayerFileSweep(argc, argv, options);
}
