// The graphics services the drivers install: the GL back end for device creation and the player's check of
// the device's minimum level.
#include <gtest/gtest.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Player/StartupHooks.h"

namespace
{
TEST(GraphicsDrivers, InstallTheGLBackEndAndTheMinimumLevelCheck)
{
    InstallPlayerDrivers();
    const GfxDeviceCreationServices& services = GetGfxDeviceCreationServices();
    EXPECT_NE(services.createGfxDeviceGLES, nullptr);
    EXPECT_EQ(services.createGfxDeviceMetal, nullptr) << "this platform has no Metal";
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    ASSERT_NE(hooks.checkGraphicsSupport, nullptr);
    // No device yet: the check answers for renderer none, which passes.
    EXPECT_EQ(hooks.checkGraphicsSupport(), "");
}
} // namespace
