// Program entry's console hook: installed only when the standard output is not a file, it sends every engine
// console line to the system log and lets it through to the output as well, unless both are one file.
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

    // Where the system log and the output are one file (a terminal), the line is written there once.
    FILE* both = std::tmpfile();
    ASSERT_NE(both, nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    dup2(fileno(both), STDOUT_FILENO);
    dup2(fileno(both), STDERR_FILENO);
    ConsolePrintf("printed once\n");
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    std::rewind(both);
    char text[128] = {};
    const size_t read = std::fread(text, 1, sizeof(text) - 1, both);
    EXPECT_EQ(std::string(text, read), "printed once\n");
    std::fclose(both);

    QuarnSetLogCallback(nullptr);
    std::fclose(pipeOut);
    close(ends[0]);
}
} // namespace
