// Device identity: generations and densities by model, the vendor identifier kept across runs and the
// advertising identifier, which is withheld while tracking is off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
// Density is looked up by generation, not by model, so each row checks two steps: "iPhone5,3"
// gives generation 17, and 17 gives 326.
TEST(DeviceIdentity, GenerationAndDensityByModel)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    // Two different models may share a generation, as "iPad5,1" and "iPad6,11" share 10002.
    // "AppleTV5,3" gives generation 0, whose density is 0.
    for (const Case& c : {Case{"iPhone5,3", 17, 326}, Case{"iPhone5,1", 13, 326}, Case{"iPad4,7", 23, 326},
                          Case{"iPad4,4", 20, 326}, Case{"iPad4,1", 19, 264}, Case{"iPad5,1", 10002, 264},
                          Case{"iPad6,11", 10002, 264}, Case{"AppleTV5,3", 0, 0}, Case{"iPhone7,1", 22, 401},
                          Case{"iPhone2,1", 3, 163}, Case{"iPod4,1", 9, 326}})
    {
        EXPECT_EQ(QuarnDeviceGenerationOfModel(c.model), c.generation) << c.model;
        EXPECT_EQ(QuarnScreenDPIOfGeneration(c.generation), c.dpi) << c.model;
    }
}

TEST(DeviceIdentity, SystemVersionDefaultsAndCanBeSet)
{
    EXPECT_STREQ(QuarnGetSystemVersion(), "9.1");
    QuarnSetSystemVersion("8.0");
    EXPECT_STREQ(QuarnGetSystemVersion(), "8.0");
    // Null brings the default version back, which also undoes the change for later tests.
    QuarnSetSystemVersion(nullptr);
    EXPECT_STREQ(QuarnGetSystemVersion(), "9.1");
    EXPECT_NE(QuarnGetDeviceModel()[0], '\0');
    // The list has sixteen names, at indexes 0 to 15, and a null pointer after them that tells a
    // caller where to stop.
    EXPECT_STREQ(QuarnGetSystemFontFallbacks()[15], ".LastResort");
    EXPECT_EQ(QuarnGetSystemFontFallbacks()[16], nullptr);
}

TEST(DeviceIdentity, VendorIdentifierIsKeptInTheLibraryFolder)
{
    const std::string folder = testing::TempDir() + "VendorIdentifier";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    QuarnSetLibraryPath(folder.c_str());
    QuarnResetVendorIdentifierCache();
    // Copied into a string, as the cache is reset before the comparison.
    const std::string first = QuarnGetVendorIdentifier();
    // The text form of a UUID: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    QuarnResetVendorIdentifierCache();
    EXPECT_EQ(std::string(QuarnGetVendorIdentifier()), first) << "read back, not made anew";
    QuarnSetLibraryPath(nullptr);
    QuarnResetVendorIdentifierCache();
}

// Kept outside the test so that the provider's lambdas, which capture nothing, can read them and
// the test can change them between calls.
bool gTracking = true;
std::string gIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";

TEST(DeviceIdentity, AdvertisingIdentifierIsWithheldWhileTrackingIsOff)
{
    // Holds only while no provider is registered, so the test relies on others taking theirs away
    // again.
    EXPECT_EQ(QuarnGetAdvertisingIdentifier(), nullptr) << "no advertising service";
    EXPECT_FALSE(QuarnIsAdvertisingTrackingEnabled());
    const AdvertisingIdentifierProvider provider{[] { return gIdentifier.c_str(); }, [] { return gTracking; }};
    QuarnSetAdvertisingIdentifierProvider(&provider);
    gTracking = true;
    const char* first = QuarnGetAdvertisingIdentifier();
    ASSERT_NE(first, nullptr);
    // Compares the two pointers, not the characters: the same address must come back while the
    // identifier is unchanged.
    EXPECT_EQ(QuarnGetAdvertisingIdentifier(), first) << "an unchanged identifier keeps its copy";
    // A changed identifier must show up at the next call, so the kept copy can't be returned
    // unchecked.
    gIdentifier = "00000000-8246-4BA4-AE5B-76104861E7DC";
    EXPECT_STREQ(QuarnGetAdvertisingIdentifier(), gIdentifier.c_str());
    gTracking = false;
    EXPECT_EQ(QuarnGetAdvertisingIdentifier(), nullptr);
    // The provider is a local variable, so it is unregistered before it goes out of scope.
    QuarnSetAdvertisingIdentifierProvider(nullptr);
}
} // namespace
