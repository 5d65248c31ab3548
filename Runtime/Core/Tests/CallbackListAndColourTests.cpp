// Fixed callback lists and the conversion of float colours to colour bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/FixedCallbackList.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Math/ColorRGBA32.h"

namespace
{
// Steps append here when they run, so its size after an Invoke counts the calls made, provided it
// was cleared first.
std::vector<std::string> gOrder;
void InitializeStep() { gOrder.push_back("initialize"); }
void CleanupStep() { gOrder.push_back("cleanup"); }

int gErrors = 0;
// Only messages at kConsoleError are counted; other levels pass through without effect.
int CountErrors(int level, const char*, va_list)
{
    if (level == kConsoleError)
        ++gErrors;
    return 0;
}

// The counter and the hook are global, so each test starts from zero and TearDown unhooks them
// even when an ASSERT ends the test early.
class StartupServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gErrors = 0;
        SetConsolePrintHook(&CountErrors);
    }
    void TearDown() override { SetConsolePrintHook(nullptr); }
};
} // namespace

TEST_F(StartupServicesTest, FixedCallbackListHoldsAtMost64Callbacks)
{
    FixedCallbackList<> list{};
    for (uint32_t i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(list.Register(&InitializeStep));
    // The list is already full here. Both refused calls leave count unchanged and together report
    // two errors.
    EXPECT_FALSE(list.Register(&CleanupStep));
    EXPECT_FALSE(list.Register(nullptr));
    EXPECT_EQ(list.count, kMaxCallback);
    EXPECT_EQ(gErrors, 2);
    gOrder.clear();
    list.Invoke();
    // One function was registered in every slot and runs once per slot, so duplicates are kept.
    EXPECT_EQ(gOrder.size(), size_t(kMaxCallback));
}

TEST_F(StartupServicesTest, FloatColoursConvertPerChannelWithClamping)
{
    // FromFloatColor accepts this local type, so it can rely only on the r, g, b and a members.
    struct FloatColor
    {
        float r, g, b, a;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are clamped, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and becomes 128,
    // 0.499 gives 127.2 and becomes 127. NaN has no order to clamp by, so its result of 0 is
    // pinned separately.
    const struct
    {
        float in;
        uint8_t out;
    } cases[] = {{0.0f, 0},   {-0.5f, 0},      {1.0f, 255},     {1.5f, 255}, {0.5f, 128},
                 {0.499f, 127}, {1.0f / 255.0f, 1}, {0.0019f, 0}, {0.002f, 1},  {nan, 0},
                 {std::numeric_limits<float>::infinity(), 255}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorRGBA32::FromFloatChannel(c.in), c.out) << c.in;

    ColorRGBA32 converted = ColorRGBA32::FromFloatColor(FloatColor{1.0f, 0.0f, 0.5f, 2.0f});
    EXPECT_EQ(converted.r, 255);
    EXPECT_EQ(converted.g, 0);
    EXPECT_EQ(converted.b, 128);
    EXPECT_EQ(converted.a, 255);
}
