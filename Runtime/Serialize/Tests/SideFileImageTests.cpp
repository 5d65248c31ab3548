// The side-file image holds a whole side file in memory and serves ranges of it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/SerializedFile/SideFileImage.h"

namespace
{
class SideFileImageTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CreateFileSystem();
        char pattern[] = "/tmp/quarn-sidefile-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        m_Path = pattern;
        ASSERT_EQ(write(fd, "0123456789", 10), 10);
        close(fd);
    }
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        std::string().swap(m_Path); // released while the memory manager that allocated it is attached
        DestroyFileSystem();
        ObjectFixture::TearDown();
    }
    std::string m_Path;
};
} // namespace

TEST_F(SideFileImageTest, HoldsTheWholeFileAndRefusesRangesOutsideIt)
{
    SideFileImage image(m_Path.c_str());
    ASSERT_EQ(image.GetSize(), 10u);
    ASSERT_NE(image.GetData(), nullptr);

    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, true, "0123456789"},
        {7, 3, true, "789"},
        {10, 0, true, ""},
        {8, 3, false, ""},
        {11, 0, false, ""},
        {1, ~0ull, false, ""}, // offset + size would wrap
    };
    for (const Case& c : cases)
    {
        char buffer[16] = {};
        EXPECT_EQ(image.Read(buffer, c.offset, c.size), c.ok) << c.offset << "+" << c.size;
        EXPECT_STREQ(buffer, c.text);
    }

    const std::string missingPath = m_Path + ".missing";
    SideFileImage missing(missingPath.c_str());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetData(), nullptr);
    char buffer[4] = {};
    EXPECT_FALSE(missing.Read(buffer, 0, 1));
}
