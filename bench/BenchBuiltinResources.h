// The start of the GL benchmark programs that draw through the built-in materials: the player's runtime
// without graphics, the engine's OpenGL ES 3 device made current, and the built-in resources as the data
// builder writes them, read from a temporary folder of the program's own.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "bench/GLBenchDevice.h"

/// Starts all three; `whileLoaded` runs while the resource file is still there (a program loads the
/// resources it draws with then), before the folder is removed. The files are written from the sources under
/// `sourceRoot`. Ends the program with "<program>: <what failed>" when a step fails.
inline GfxDeviceGLES& StartBenchBuiltinResources(const char* program, const char* sourceRoot,
                                                 const std::function<void()>& whileLoaded)
{
    const auto fail = [program](const char* what) {
        std::fprintf(stderr, "%s: %s\n", program, what);
        std::exit(1);
    };
    InstallPlayerDrivers();
    PlayerInitRuntime();
    CreatePersistentManager();
    InitializeEngineNoGraphics();
    std::string folder = std::string("/tmp/") + program + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        fail("no temporary folder");
    mkdir((folder + "/Data").c_str(), 0755);
    if (!WriteDefaultResources(folder.c_str(), sourceRoot))
        fail("the built-in resources were not written");
    GfxDeviceGLES& device = StartBenchDeviceGLES();
    GetPersistentManager().SetPathRemap("library/quarn default resources",
                                        (folder + "/Data/quarn default resources").c_str());
    InitializeBuiltinResources();
    whileLoaded();
    std::remove((folder + "/Data/quarn default resources").c_str());
    rmdir((folder + "/Data").c_str());
    rmdir(folder.c_str());
    return device;
}
