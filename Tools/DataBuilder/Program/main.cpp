// The data builder program: writes the player's bundle into the folder given as its argument.
#include <cstdio>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Player/PlayerInit.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <bundle folder>\n", argv[0]);
        return 2;
    }
    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();
    const bool written = WritePlayerBundle(argv[1]) && WriteDefaultResources(argv[1], QUARN_SOURCE_ROOT);
    CleanupEngine();
    PlayerCleanupRuntime();
    return written ? 0 : 1;
}
