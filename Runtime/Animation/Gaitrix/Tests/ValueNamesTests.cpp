// The value-name table: its IDs are CRC-32s of the names and racing first calls build it once.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
uint32_t ValueNameCrc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}
} // namespace

// ctest runs each test in a process of its own, so here the two threads race for the first build.
TEST(ValueNames, ConcurrentFirstCallsBuildTheTableOnce)
{
    const gaitrix::ValueName* seen[2] = {};
    std::thread first([&] { seen[0] = gaitrix::GetValueNameTable(); });
    std::thread second([&] { seen[1] = gaitrix::GetValueNameTable(); });
    first.join();
    second.join();
    EXPECT_EQ(gaitrix::detail::GetValueNameTableBuildCount(), 1);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0][gaitrix::kPositionXValueName].id, ValueNameCrc("PositionX"));
}

TEST(ValueNames, IdsAreTheCrcOfTheirNames)
{
    // Known values of the standard CRC-32 tie the table to the checksum, not just to itself.
    EXPECT_EQ(ValueNameCrc("123456789"), 0xCBF43926u);
    EXPECT_EQ(gaitrix::GetValueNameID(0), ValueNameCrc("T"));
    EXPECT_EQ(gaitrix::GetValueNameID(12), ValueNameCrc("Result"));
    EXPECT_EQ(gaitrix::GetValueNameID(gaitrix::kGravityWeightValueName), ValueNameCrc("GravityWeight"));
    EXPECT_EQ(gaitrix::GetValueNameID(gaitrix::kPositionXValueName), ValueNameCrc("PositionX"));
    EXPECT_EQ(gaitrix::GetValueNameID(gaitrix::kQuaternionXValueName), ValueNameCrc("QuaternionX"));
    EXPECT_EQ(gaitrix::GetValueNameID(gaitrix::kScaleXValueName), ValueNameCrc("ScaleX"));
    const gaitrix::ValueName* table = gaitrix::GetValueNameTable();
    EXPECT_STREQ(table[102].name, "DynamicCurve");
    for (int32_t i = 0; i < gaitrix::kValueNameCount; ++i)
        EXPECT_EQ(table[i].id, ValueNameCrc(table[i].name)) << table[i].name;
}
