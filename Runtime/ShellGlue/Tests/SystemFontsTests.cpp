// System fonts: an installed family found with its traits and file; a family that is not installed gives
// the empty record although the system's matching always finds some font.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Runtime/ShellGlue/Services/DeviceTexts.h"
#include "Runtime/ShellGlue/Services/SystemFonts.h"

namespace
{
TEST(SystemFonts, AnInstalledFamilyIsFoundWithItsTraitsAndFile)
{
    struct Case
    {
        bool bold, italic;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}})
    {
        const SystemFontInfo font = FindSystemFont("DejaVu Sans", c.bold, c.italic);
        EXPECT_EQ(font.familyName, "DejaVu Sans");
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_FALSE(font.fontName.empty());
        EXPECT_FALSE(font.styleName.empty());
        struct stat info{};
        EXPECT_EQ(stat(font.filePath.c_str(), &info), 0) << font.filePath;
    }
    EXPECT_NE(FindSystemFont("DejaVu Sans", true, false).filePath, FindSystemFont("DejaVu Sans", false, false).filePath);
}

TEST(SystemFonts, AnotherFamilysMatchIsTheEmptyRecord)
{
    for (const char* family : {"No Such Family Anywhere", "", static_cast<const char*>(nullptr)})
    {
        const SystemFontInfo font = FindSystemFont(family, true, true);
        EXPECT_TRUE(font.fontName.empty());
        EXPECT_TRUE(font.familyName.empty());
        EXPECT_TRUE(font.styleName.empty());
        EXPECT_TRUE(font.filePath.empty());
        EXPECT_FALSE(font.bold);
        EXPECT_FALSE(font.italic);
    }
    EXPECT_EQ(GetProcessorFrequency(), 0);
}
} // namespace
