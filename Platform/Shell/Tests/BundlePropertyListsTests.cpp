// The bundle's property lists: the information dictionary and the list inside a provisioning profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Shell/BundlePropertyLists.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
// Holds one string and one integer, so that tests can ask for a key that exists but has another
// type. It is also the exact text expected back from the extraction.
const std::string kList = "<plist version=\"1.0\"><dict><key>TeamName</key><string>Quarn Team</string>"
                          "<key>Count</key><integer>3</integer></dict></plist>";

TEST(ProvisioningProfile, ThePropertyListBetweenTheSignatureBytes)
{
    // The text to search, and whether a property list should be found in it.
    struct Case
    {
        std::string text;
        bool found;
    };
    // Rows two to four lack the XML declaration, and the second shows that a complete list is
    // refused without it. The last two have no closing plist tag either.
    const Case cases[] = {
        {std::string("\x30\x82signature<?xml version=\"1.0\"?>\n", 30) + kList + "\x01\x02tail", true},
        {kList, false},
        {"signature only", false},
        {"sig<plist><dict>", false},
    };
    for (const Case& c : cases)
    {
        std::string list;
        EXPECT_EQ(ExtractProvisioningPropertyList(c.text, list), c.found) << c.text;
        if (c.found)
        {
            // The result runs from the opening plist tag to the closing one: neither the
            // declaration before it nor the bytes after it are kept.
            EXPECT_EQ(list, kList);
        }
    }
}

TEST(ProvisioningProfile, StringsOfTheDictionaryOnly)
{
    std::string value;
    EXPECT_TRUE(ReadPropertyListString(kList, "TeamName", value));
    EXPECT_EQ(value, "Quarn Team");
    EXPECT_FALSE(ReadPropertyListString(kList, "Count", value)) << "not a string";
    EXPECT_FALSE(ReadPropertyListString(kList, "Missing", value));
    // Text that breaks off inside a key, and the empty text below, must give a plain false.
    EXPECT_FALSE(ReadPropertyListString("<plist><dict><key>", "TeamName", value));
    EXPECT_FALSE(ReadPropertyListString("", "TeamName", value));
}

TEST(InfoPlist, StoryboardNameFromTheBundle)
{
    const std::string bundle = testing::TempDir() + "InfoPlistBundle";
    ASSERT_EQ(std::system(("mkdir -p '" + bundle + "'").c_str()), 0);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(bundle + "/Info.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                             "<key>UILaunchStoryboardName</key><string>LaunchScreen</string>"
                                             "</dict></plist>";
    QuarnSetBundlePath(bundle.c_str());
    std::string value;
    EXPECT_TRUE(QuarnGetInfoString("UILaunchStoryboardName", value));
    EXPECT_EQ(value, "LaunchScreen");
    ASSERT_NE(QuarnGetLaunchStoryboardName(), nullptr);
    EXPECT_STREQ(QuarnGetLaunchStoryboardName(), "LaunchScreen");
    EXPECT_FALSE(QuarnGetProvisioningString("TeamName", value)) << "this bundle has no profile";
    // The bundle path is shared by the whole process, so it is put back for the tests that follow.
    QuarnSetBundlePath(nullptr);
}

// Mode 4 needs ProvisionsAllDevices to be true and wins over a device list. Otherwise a
// ProvisionedDevices array gives 2 when get-task-allow is true and 3 when it is false, missing or
// of the wrong type. Whatever is left, unreadable text included, gives 1.
TEST(ProvisioningProfile, InstallModeFollowsTheDeviceListsAndTheirEntitlements)
{
    // Wraps the entries in a complete list, so that each row shows just the keys that decide its
    // mode.
    auto profile = [](const std::string& entries) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
    };
    // An array with one device. A row further down gives the same key a string instead, which does
    // not count as a device list and yields 1.
    const std::string devices = "<key>ProvisionedDevices</key><array><string>00008</string></array>";
    const struct
    {
        std::string propertyList;
        int mode;
    } cases[] = {
        {profile("<key>Name</key><string>Store</string>"), 1},
        {profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>"), 2},
        {profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>"), 3},
        {profile(devices), 3},
        // A flag of the wrong type counts as not set.
        {profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><string>yes</string></dict>"), 3},
        {profile(devices + "<key>Entitlements</key><string>none</string>"), 3},
        {profile("<key>ProvisionedDevices</key><string>x</string>"), 1},
        {profile("<key>ProvisionsAllDevices</key><true/>" + devices), 4},
        {profile("<key>ProvisionsAllDevices</key><false/>"), 1},
        {"<plist><array/></plist>", 1},
        {"not a list", 1},
        {"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallModeOfProvisioningPropertyList(c.propertyList), c.mode) << c.propertyList;
}

// Zero means that the bundle has no profile file, while 1 is also the answer for a profile without
// a readable list. The three readings in a row, 0, 4 and 1, show that the mode follows the file as
// it changes, with no cache to reset.
TEST(ProvisioningProfile, TheBundlesProfileGivesTheInstallModeAndNoProfileGivesZero)
{
    const std::string bundle = testing::TempDir() + "ProfileBundle";
    // The folder name is the same in every run, so a profile left by an interrupted run would
    // spoil the first expectation of 0.
    ASSERT_EQ(std::system(("rm -rf '" + bundle + "' && mkdir -p '" + bundle + "'").c_str()), 0);
    QuarnSetBundlePath(bundle.c_str());
    EXPECT_EQ(QuarnGetInstallMode(), 0);
    std::ofstream(bundle + "/embedded.mobileprovision", std::ios::binary)
        << "\x30\x82signature<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProvisionsAllDevices</key>"
           "<true/></dict></plist>\x00\x01trailer";
    EXPECT_EQ(QuarnGetInstallMode(), 4);
    // The file still exists but holds no list, so the mode falls to 1 and not back to 0.
    std::ofstream(bundle + "/embedded.mobileprovision", std::ios::binary | std::ios::trunc) << "no list inside";
    EXPECT_EQ(QuarnGetInstallMode(), 1);
    // A folder where a file is expected reads as no file.
    ASSERT_EQ(std::system(("mkdir -p '" + bundle + "/Info.plist'").c_str()), 0);
    std::string value;
    // Info.plist is now a folder. Opening one for reading can succeed on some systems, so the
    // failure has to be noticed at the read as well.
    EXPECT_FALSE(QuarnGetInfoString("CFBundleIdentifier", value));
    QuarnSetBundlePath(nullptr);
    ASSERT_EQ(std::system(("rm -rf '" + bundle + "'").c_str()), 0);
}
} // namespace
