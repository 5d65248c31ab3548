// Program entry's console hook: installed only when the standard output is not a file, it sends every engine
// console line to the system log and lets it through to the output as well.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Classes/Drivers/ProgramEntry.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/ShellGlue/LogCallback.h"

namespace
{
TEST(ProgramEntry, ConsoleLinesReachTheSystemLogOnlyWhenTheOutputIsNotAFile)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(BeginProgramEntry(file));
    testing::internal::CaptureStderr();
    ConsolePrintf("a line for the file\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::fclose(file);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE* pipeOut = fdopen(ends[1], "w");
    ASSERT_NE(pipeOut, nullptr);
    EXPECT_TRUE(BeginProgramEntry(pipeOut));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ConsolePrintf("frame %d done\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "frame 7 done\n") << "the line still reaches the output";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "frame 7 done\n");
    QuarnSetLogCallback(nullptr);
    std::fclose(pipeOut);
    close(ends[0]);
}
} // namespace
