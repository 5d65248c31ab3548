// The result texts: 0 and 37 as published, our texts between, "Unknown error." outside the table.
#include <gtest/gtest.h>
#include <string>

#include "Platform/AudioKit/Result.h"

TEST(AudioKitResult, TextsCoverTheTableAndNothingBeyond)
{
    EXPECT_STREQ(AudioKit::ResultString(0), "No errors.");
    EXPECT_STREQ(AudioKit::ResultString(37), "An invalid parameter was passed to this function. ");
    for (int code = 1; code <= 95; ++code)
        EXPECT_FALSE(std::string(AudioKit::ResultString(code)).empty()) << code;
    EXPECT_STREQ(AudioKit::ResultString(96), "Unknown error.");
    EXPECT_STREQ(AudioKit::ResultString(-1), "Unknown error.");
}
