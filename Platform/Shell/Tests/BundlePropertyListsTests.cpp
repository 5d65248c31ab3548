// The bundle's property lists: the information dictionary and the list inside a provisioning profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Shell/BundlePropertyLists.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
const std::string kList = "<plist version=\"1.0\"><dict><key>TeamName</key><string>Quarn Team</string>"
                          "<key>Count</key><integer>3</integer></dict></plist>";

TEST(ProvisioningProfile, ThePropertyListBetweenTheSignatureBytes)
{
    struct Case
    {
        std::string text;
        bool found;
    };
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
    EXPECT_FALSE(ReadPropertyListString("<plist><dict><key>", "TeamName", value));
    EXPECT_FALSE(ReadPropertyListString("", "TeamName", value));
}

TEST(InfoPlist, StoryboardNameFromTheBundle)
{
    const std::string bundle = testing::TempDir() + "InfoPlistBundle";
    ASSERT_EQ(std::system(("mkdir -p '" + bundle + "'").c_str()), 0);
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
    QuarnSetBundlePath(nullptr);
}
} // namespace
