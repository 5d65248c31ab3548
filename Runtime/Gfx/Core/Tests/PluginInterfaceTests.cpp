// The plug-in interface registry: lookups by GUID, first registrations kept, the graphics interface and its
// bounded, ordered device-event list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Plugins/PluginInterfaceRegistry.h"

namespace
{
std::vector<std::string> gPluginLogged;

void RecordPluginLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    gPluginLogged.push_back(message);
}

std::vector<int> gEvents;
// Registration takes plain function pointers, so each N makes a separate function with its own
// address, and the number it pushes shows who was called and in what order.
template <int N> void DeviceEvent(int32_t)
{
    gEvents.push_back(N);
}

// The device-event list is shared by the process. The fixture sets it aside, gives each test an
// empty one and puts the saved list back afterwards, so callbacks registered here do not outlive
// their test.
class PluginInterfaceRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        gPluginLogged.clear();
        gEvents.clear();
        m_Saved = GetEngineEventCallbacks().pluginDeviceEvent;
        GetEngineEventCallbacks().pluginDeviceEvent = {};
    }
    void TearDown() override
    {
        // Clears the log hook as well, so later messages do not end up in gPluginLogged.
        SetLogPreprocessHook(nullptr);
        GetEngineEventCallbacks().pluginDeviceEvent = m_Saved;
    }
    const PluginGraphicsInterface& Graphics()
    {
        // Dereferences the lookup directly, so the graphics interface must already be registered
        // under its GUID.
        return *static_cast<PluginGraphicsInterface*>(GetPluginInterfaces().GetInterface(kPluginGraphicsInterfaceGUID));
    }
    FixedCallbackList<int32_t> m_Saved{};
};

TEST_F(PluginInterfaceRegistry, InterfacesAreFoundByTheirWholeGUIDAndTheFirstRegistrationStays)
{
    const PluginInterfaces& registry = GetPluginInterfaces();
    ASSERT_NE(registry.GetInterface(kPluginGraphicsInterfaceGUID), nullptr);
    EXPECT_EQ(Graphics().GetRenderer(), 4);

    // Only the addresses of these three matter; they stand in for interface objects.
    int first = 0, second = 0, sameHigh = 0;
    // The second registration under 10:20 must change nothing, while 10:21 shares only the high
    // half and must get an entry of its own.
    registry.RegisterInterface({0x10, 0x20}, &first);
    registry.RegisterInterface({0x10, 0x20}, &second);
    registry.RegisterInterface({0x10, 0x21}, &sameHigh);
    // The graphics interface cannot be replaced either.
    registry.RegisterInterface(kPluginGraphicsInterfaceGUID, &second);
    const struct
    {
        PluginInterfaceGUID guid;
        void* expected;
    } cases[] = {
        {{0x10, 0x20}, &first},
        {{0x10, 0x21}, &sameHigh},
        {{0x20, 0x10}, nullptr}, // high and low swapped
        {{0x10, 0x22}, nullptr},
        {{kPluginGraphicsInterfaceGUID.low, kPluginGraphicsInterfaceGUID.high}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry.GetInterface(c.guid), c.expected) << std::hex << c.guid.high << ":" << c.guid.low;
    EXPECT_EQ(Graphics().GetRenderer(), 4);
}

TEST_F(PluginInterfaceRegistry, DeviceEventCallbacksStopAt64AndUnregisteringKeepsTheOthersInOrder)
{
    const PluginGraphicsInterface& graphics = Graphics();
    FixedCallbackList<int32_t>& list = GetEngineEventCallbacks().pluginDeviceEvent;
    graphics.RegisterDeviceEventCallback(&DeviceEvent<1>);
    graphics.RegisterDeviceEventCallback(&DeviceEvent<2>);
    graphics.RegisterDeviceEventCallback(&DeviceEvent<3>);
    graphics.UnregisterDeviceEventCallback(&DeviceEvent<2>);
    graphics.UnregisterDeviceEventCallback(&DeviceEvent<4>); // unknown: ignored
    // With 1, 2 and 3 registered and 2 taken out, the call order must be 1, 3: removal may not
    // move the last callback into the gap out of turn.
    list.Invoke(0);
    EXPECT_EQ(gEvents, (std::vector<int>{1, 3}));

    // Two callbacks are left at this point, so 62 more registrations fill the list to 64. They all
    // pass the same function, which shows that duplicates are counted and not merged.
    for (uint32_t i = list.count; i < kMaxCallback; ++i)
        graphics.RegisterDeviceEventCallback(&DeviceEvent<5>);
    ASSERT_EQ(list.count, 64u);
    // The hook is in place just for the one registration that must fail, so exactly one message is
    // expected.
    SetLogPreprocessHook(&RecordPluginLog);
    graphics.RegisterDeviceEventCallback(&DeviceEvent<6>);
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(list.count, 64u);
    ASSERT_EQ(gPluginLogged.size(), 1u);
    EXPECT_EQ(gPluginLogged[0], "Callback registration failed. Increase kMaxCallback.");
    // Drops the 1 and 3 of the earlier Invoke, so the count below looks at the full list's calls
    // alone.
    gEvents.clear();
    list.Invoke(0);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), 6), 0);
}
} // namespace
