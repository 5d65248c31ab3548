/*
 * Drives the labelled allocation functions and the manager behind them through start-up, routing,
 * failure, maintenance and shutdown. The fixture records and attaches the main thread, then its
 * tests allocate under a label and ask the allocators about ownership, counts and sizes. Manager
 * and allocators are shared by the whole process, so allocation counts are compared with a value
 * read earlier in the same test. Printed reports are gathered through a console hook into one
 * global list. Tests that shut the manager down do so in a child process.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Threads/CurrentThread.h"

/// Impossible requests must come back as null from the system heap instead of stopping the sanitizer. (Not
/// weak: a runtime linked statically, as clang's is, holds a weak default of its own that would win.)
extern "C" __attribute__((used)) const char* __asan_default_options()
{
    // AddressSanitizer calls this function at start-up to get its defaults. With the option off, a
    // request of kImpossibleSize that reaches malloc would end the process before a test could
    // check for null.
    return "allocator_may_return_null=1";
}
// ThreadSanitizer asks under its own function name, so the option has to be given a second time.
// The used attribute keeps the function in the object file although no code here calls it.
extern "C" __attribute__((used)) const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace
{
/// Larger than any machine can give, yet clear of the manager's overflow check.
constexpr size_t kImpossibleSize = size_t(1) << 50;

// Filled by the hook in print order and cleared when a capture starts, not when it ends, so the
// texts stay until the next capture. No lock guards it: printing should come from one thread while
// a capture is alive.
std::vector<std::string> g_PrintedReports;

int MemoryManagerCaptureConsole(int, const char* format, va_list args)
{
    // A buffer on the stack lets the text be formatted without asking the heap under test for
    // memory. vsnprintf cuts a longer text at 32767 characters and still ends it with a null.
    char text[32768];
    std::vsnprintf(text, sizeof(text), format, args);
    g_PrintedReports.emplace_back(text);
    return 0;
}

/// Collects everything printed to the console (the log sink prints through it too) while alive.
struct MemoryManagerConsoleCapture
{
    MemoryManagerConsoleCapture()
    {
        // The list is emptied before the hook goes in, so entry 0 is the first text printed during
        // this capture.
        g_PrintedReports.clear();
        SetConsolePrintHook(MemoryManagerCaptureConsole);
    }
    // Clears the hook instead of putting an earlier one back, so captures must not overlap: the
    // end of an inner one would stop the outer one from collecting.
    ~MemoryManagerConsoleCapture() { SetConsolePrintHook(nullptr); }
    std::string All() const
    {
        std::string all;
        for (const std::string& text : g_PrintedReports)
            all += text;
        return all;
    }
};

const char* OwnerName(const void* p)
{
    // The lookup goes by address and not by label, so it tells who really holds the block. A name
    // is returned even when there is no owner, which keeps the result usable in string
    // comparisons.
    BaseAllocator* owner = GetMemoryManager().FindOwningAllocator(p);
    return owner != nullptr ? owner->GetName() : "(none)";
}

/// The runtime start-up: the main thread is recorded and attached, which creates the standard allocators.
class MemoryManagerTest : public ::testing::Test
{
protected:
    // The id is recorded first because the attach treats the main thread differently: it gets a
    // stack of 1 MiB, while the worker in AttachedThreadGetsItsOwnStackAllocator gets 64 KiB.
    void SetUp() override
    {
        SetMainThreadID();
        GetMemoryManager().AttachCurrentThread(0);
    }
};

/// Runs `body` in a child process (it may shut the manager down) and expects it to exit with 0.
#define EXPECT_IN_CHILD(body) EXPECT_EXIT({ body; std::fflush(stderr); _exit(0); }, ::testing::ExitedWithCode(0), "")
// The parent judges the child by its exit status, so a failed gtest assertion in there could pass
// unnoticed. This check prints the condition and leaves with status 1, which EXPECT_IN_CHILD does
// not accept.
#define CHILD_CHECK(condition)                                                                                       \
    do                                                                                                               \
    {                                                                                                                \
        if (!(condition))                                                                                            \
        {                                                                                                            \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                                  \
            _exit(1);                                                                                                \
        }                                                                                                            \
    } while (0)
} // namespace

// The expected list fixes the index order, which is also the order of the lines in the
// out-of-memory report. The fallback and the thread temporary allocator have accessors of their
// own and do not appear in the indexed list.
TEST_F(MemoryManagerTest, SetUpCreatesTheStandardAllocatorsInOrder)
{
    MemoryManager& manager = GetMemoryManager();
    EXPECT_TRUE(manager.IsActive());
    EXPECT_TRUE(manager.IsSetupDone());

    const std::vector<std::string> expected = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                                               "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        names.push_back(manager.GetAllocatorAt(i)->GetName());
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(manager.GetFallbackAllocator()->GetName(), "ALLOC_FALLBACK");
    ASSERT_NE(manager.GetThreadTempAllocator(), nullptr);
    EXPECT_STREQ(manager.GetThreadTempAllocator()->GetName(), "ALLOC_TEMP_THREAD");

    // The main thread's stack allocator is 1 MiB.
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetRegionSize(), 1048576u);
}

// Checks the route twice: what GetAllocator gives for the label, and who owns a block really
// allocated under it. The two can differ, as a temporary label also depends on the calling thread.
TEST_F(MemoryManagerTest, LabelsRouteToTheirAllocators)
{
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    };
    // Labels 12 to 16 and 18 share ALLOC_GFX while 17 between them goes to ALLOC_DEFAULT, so the
    // routing is no plain range. Label 1 ends at ALLOC_TEMP_THREAD because this runs on the
    // attached main thread.
    const Case cases[] = {
        {0, "ALLOC_DEFAULT"},      {1, "ALLOC_TEMP_THREAD"},  {2, "ALLOC_TEMP_JOB"},   {3, "ALLOC_DEFAULT"},
        {5, "ALLOC_DEFAULT"},      {7, "IOS new_delete"},     {11, "ALLOC_DEFAULT"},   {12, "ALLOC_GFX"},
        {13, "ALLOC_GFX"},         {14, "ALLOC_GFX"},         {15, "ALLOC_GFX"},       {16, "ALLOC_GFX"},
        {17, "ALLOC_DEFAULT"},     {18, "ALLOC_GFX"},         {49, "ALLOC_GAMEOBJECT"}, {55, "ALLOC_DEFAULT"},
        {56, "ALLOC_PROFILER"},    {57, "ALLOC_PROFILER"},    {58, "ALLOC_PROFILER"},  {59, "ALLOC_DEFAULT"},
        {65, "ALLOC_DEFAULT"},     {120, "ALLOC_DEFAULT"},
    };
    MemoryManager& manager = GetMemoryManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_NE(manager.GetAllocator(c.label), nullptr);
        EXPECT_STREQ(manager.GetAllocator(c.label)->GetName(), c.allocator);
        void* p = AllocateLabelled(48, 16, c.label, 0, "", __LINE__);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, 48);
        EXPECT_STREQ(OwnerName(p), c.allocator);
        FreeLabelled(p, c.label);
    }
    // Label 120 in the table above is still valid and 121 is past the end; labels outside the
    // range, negative ones included, give null.
    EXPECT_EQ(manager.GetAllocator(121), nullptr);
    EXPECT_EQ(manager.GetAllocator(-1), nullptr);
}

TEST_F(MemoryManagerTest, AlignmentIsRoundedUpToSixteen)
{
    // A request for 0 bytes with alignment 1 still yields a real block, at a multiple of 16 and
    // with at least one usable byte.
    void* p = AllocateLabelled(0, 1, kMemDefault, 0, "", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_GE(GetMemoryManager().GetAllocator(kMemDefault)->BlockSize(p), 1u);
    FreeLabelled(p, kMemDefault);

    struct Case
    {
        size_t requested;
        size_t served;
    };
    // Alignments below 16 are raised to 16, and the others go up to the next power of two: 17 and
    // 24 both become 32, while 32, 64 and 4096 stay as they are.
    const Case cases[] = {{0, 16}, {1, 16}, {8, 16}, {16, 16}, {17, 32}, {24, 32}, {32, 32}, {64, 64}, {4096, 4096}};
    for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "label " << label << " alignment " << c.requested);
            // Odd-sized neighbours shift the free position, so a lucky alignment cannot pass for a served one.
            std::vector<std::pair<void*, void*>> blocks;
            for (int i = 0; i < 6; ++i)
            {
                // The filler sizes run 1, 17, 33, 49, 65 and 81 bytes, one more than a multiple of
                // 16 each time.
                void* filler = AllocateLabelled(16 * size_t(i) + 1, 16, label, 0, "", __LINE__);
                void* aligned = AllocateLabelled(40, c.requested, label, 0, "", __LINE__);
                ASSERT_NE(filler, nullptr);
                ASSERT_NE(aligned, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % c.served, 0u);
                blocks.emplace_back(filler, aligned);
            }
            // Blocks go back newest first, the aligned one before its filler, which is the order
            // that suits the stack allocator behind kMemTempAlloc.
            for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            {
                FreeLabelled(it->second, label);
                FreeLabelled(it->first, label);
            }
        }
    }
}

// Written without the fixture, whose SetUp would attach the thread. Once another test has attached
// it the starting state is gone for this process, so the test runs for real only when it comes
// first, for instance when a filter selects it alone.
TEST(MemoryManagerBootstrap, TemporaryLabelsBeforeSetUpComeFromTheFallback)
{
    MemoryManager& manager = GetMemoryManager();
    if (manager.IsSetupDone())
        GTEST_SKIP() << "needs a process in which the main thread has not attached yet";

    EXPECT_FALSE(manager.IsActive());
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    // Counts the temporary-label blocks that the fallback has handed out and not yet got back. The
    // kMemDefault block further down does not change it, and releasing the temporary one brings it
    // back to this value.
    const int32_t before = manager.GetBootstrapTempCount();

    void* temp = AllocateLabelled(100, 16, kMemTempAlloc, 0, "", __LINE__);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(fallback->Owns(temp));
    EXPECT_EQ(manager.GetBootstrapTempCount(), before + 1);

    void* regular = AllocateLabelled(100, 16, kMemDefault, 0, "", __LINE__);
    ASSERT_NE(regular, nullptr);
    EXPECT_TRUE(fallback->Owns(regular));
    EXPECT_EQ(manager.GetBootstrapTempCount(), before + 1);

    FreeLabelled(temp, kMemTempAlloc);
    EXPECT_EQ(manager.GetBootstrapTempCount(), before);
    FreeLabelled(regular, kMemDefault);

    // A temporary block kept across set-up goes back to the fallback, not to the temporary allocators.
    void* kept = AllocateLabelled(100, 16, kMemTempJobAlloc, 0, "", __LINE__);
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 0x11, 100);
    // Set-up is done by hand while the block is live. From here on its label routes to another
    // allocator, so the release has to find the owner by address.
    SetMainThreadID();
    manager.AttachCurrentThread(0);
    ASSERT_TRUE(manager.IsActive());
    // Read after the attach, so that blocks taken or returned by the set-up itself do not disturb
    // the comparison.
    const int32_t fallbackCount = fallback->AllocationCount();
    // A block without an owner would cause a report, so an empty capture shows that the late
    // release was recognised.
    MemoryManagerConsoleCapture capture;
    FreeLabelled(kept, kMemTempJobAlloc);
    EXPECT_EQ(fallback->AllocationCount(), fallbackCount - 1);
    EXPECT_EQ(capture.All(), "");
}

// A thread without a stack allocator is served from ALLOC_TEMP_JOB under kMemTempAlloc, and its
// reallocation and release must work there too. The worker stores its findings in locals, which
// are read after the join and so without a race.
TEST_F(MemoryManagerTest, TemporaryAllocationOnAThreadThatNeverAttached)
{
    std::string owner;
    bool aligned = false;
    std::thread worker([&] {
        void* p = AllocateLabelled(256, 16, kMemTempAlloc, 0, "", __LINE__);
        owner = OwnerName(p);
        aligned = reinterpret_cast<uintptr_t>(p) % 16 == 0;
        std::memset(p, 0x33, 256);
        p = ReallocateLabelled(p, 512, 16, kMemTempAlloc, 0, "", __LINE__);
        FreeLabelled(p, kMemTempAlloc);
    });
    worker.join();
    EXPECT_EQ(owner, "ALLOC_TEMP_JOB");
    EXPECT_TRUE(aligned);
    // The cast relies on kMemTempJobAlloc being served by a ThreadsafeLinearAllocator. A live
    // count of 0 in the current frame shows that the 256-byte block and its 512-byte successor
    // were both given back.
    auto* job = static_cast<ThreadsafeLinearAllocator*>(GetMemoryManager().GetAllocator(kMemTempJobAlloc));
    EXPECT_EQ(job->GetFrameLiveCount(job->GetFrameIndex()), 0);
}

TEST_F(MemoryManagerTest, AttachedThreadGetsItsOwnStackAllocator)
{
    auto* tls = GetMemoryManager().GetThreadTempAllocator();
    const int registered = tls->GetRegisteredCount();
    size_t regionSize = 0;
    bool ownStack = false;
    int registeredWhileAttached = 0;
    // The current allocator is a per-thread value, so the main thread's has to be read here,
    // outside the lambda, to be compared with the worker's.
    StackAllocator* mainStack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    std::thread worker([&] {
        GetMemoryManager().AttachCurrentThread(0);
        StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
        regionSize = stack != nullptr ? stack->GetRegionSize() : 0;
        void* p = AllocateLabelled(100, 16, kMemTempAlloc, 0, "", __LINE__);
        // The first block on a fresh stack starts 16 bytes into the region, so this address shows
        // that the worker's own stack served it.
        ownStack = stack != nullptr && stack != mainStack && p == stack->GetRegionStart() + 16;
        FreeLabelled(p, kMemTempAlloc);
        registeredWhileAttached = tls->GetRegisteredCount();
        // Detaching has to happen on the worker itself, before it ends. It takes the worker's
        // stack out of the registry but leaves the manager active, unlike a detach of the main
        // thread.
        GetMemoryManager().DetachCurrentThread();
    });
    worker.join();
    EXPECT_EQ(regionSize, 65536u);
    EXPECT_TRUE(ownStack);
    EXPECT_EQ(registeredWhileAttached, registered + 1);
    EXPECT_EQ(tls->GetRegisteredCount(), registered);
    EXPECT_TRUE(GetMemoryManager().IsActive());
}

TEST_F(MemoryManagerTest, ReleaseUnderAnotherLabelReachesTheOwner)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* gameObject = manager.GetAllocator(kMemBaseObject);
    BaseAllocator* defaults = manager.GetAllocator(kMemDefault);
    const int32_t gameObjectCount = gameObject->AllocationCount();
    const int32_t defaultCount = defaults->AllocationCount();

    void* p = AllocateLabelled(64, 16, kMemBaseObject, 0, "", __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gameObject->AllocationCount(), gameObjectCount + 1);
    // The label does not decide where the block goes: the kMemBaseObject count falls back, and the
    // kMemDefault count does not move.
    FreeLabelled(p, kMemDefault);
    EXPECT_EQ(gameObject->AllocationCount(), gameObjectCount);
    EXPECT_EQ(defaults->AllocationCount(), defaultCount);

    // Reallocating under a label that does not own the block moves it there, contents kept.
    char* q = static_cast<char*>(AllocateLabelled(64, 16, kMemBaseObject, 0, "", __LINE__));
    // The values 0 to 63 are all different, so a shifted or partial copy would show.
    for (int i = 0; i < 64; ++i)
        q[i] = char(i);
    char* moved = static_cast<char*>(ReallocateLabelled(q, 128, 16, kMemDefault, 0, "", __LINE__));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(defaults->Owns(moved));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], char(i));
    // The count is back at its start, so the move released the source block and q must not be used
    // after the reallocation.
    EXPECT_EQ(gameObject->AllocationCount(), gameObjectCount);
    FreeLabelled(moved, kMemDefault);
    EXPECT_EQ(defaults->AllocationCount(), defaultCount);
}

TEST_F(MemoryManagerTest, ReallocatingMemoryNoAllocatorOwnsIsReportedAndLeftAlone)
{
    // Memory no allocator recorded: its size and its release are unknown, so nothing may read its heap
    // header or hand it to the system heap.
    static char staticBuffer[64];
    char stackBuffer[64];
    // Taken from malloc directly, this block bypasses the labelled functions and the manager has
    // no record of it.
    char* systemBlock = static_cast<char*>(std::malloc(64));
    ASSERT_NE(systemBlock, nullptr);
    struct Case
    {
        const char* what;
        char* pointer;
    };
    const Case pointers[] = {{"static", staticBuffer}, {"stack", stackBuffer}, {"system heap", systemBlock}};
    for (MemoryLabel label : {kMemDefault, kMemBaseObject, kMemNewDelete})
    {
        for (const Case& c : pointers)
        {
            SCOPED_TRACE(std::string(c.what) + " under label " + std::to_string(label));
            // Refilled on each pass, so the byte check at the end speaks for this call alone.
            std::memset(c.pointer, 0x5A, 64);
            BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
            const int32_t count = allocator->AllocationCount();
            MemoryManagerConsoleCapture capture;
            // With the old size unknown the contents could not be copied, so the call gives null
            // although 128 bytes would be easy to serve.
            EXPECT_EQ(ReallocateLabelled(c.pointer, 128, 16, label, 0, "", __LINE__), nullptr);
            EXPECT_NE(capture.All().find("no allocator owns"), std::string::npos);
            EXPECT_EQ(allocator->AllocationCount(), count) << "no block is left behind under the label";
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(c.pointer[i], char(0x5A));
        }
    }
    std::free(systemBlock); // still the caller's
}

TEST_F(MemoryManagerTest, ASecondReleaseOfABlockIsReportedAndLeftAlone)
{
    // The second release finds no owner: the address sits after the block's header, so it is not one the
    // system heap handed out and must not reach it.
    for (MemoryLabel label : {kMemDefault, kMemBaseObject, kMemNewDelete})
    {
        for (size_t size : {size_t(24), size_t(4096)})
        {
            SCOPED_TRACE(std::to_string(size) + " bytes under label " + std::to_string(label));
            BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
            const int32_t count = allocator->AllocationCount();
            void* block = AllocateLabelled(size, 16, label, 0, "", __LINE__);
            ASSERT_NE(block, nullptr);
            FreeLabelled(block, label);
            // The capture starts after the rightful release, so a report found in it comes from
            // the second one.
            MemoryManagerConsoleCapture capture;
            FreeLabelled(block, label);
            EXPECT_NE(capture.All().find("no allocator owns"), std::string::npos);
            // A count one lower would mean that the second release had been booked as well.
            EXPECT_EQ(allocator->AllocationCount(), count);
            // The heap still hands out and takes back blocks of that size.
            void* next = AllocateLabelled(size, 16, label, 0, "", __LINE__);
            ASSERT_NE(next, nullptr);
            FreeLabelled(next, label);
            EXPECT_EQ(allocator->AllocationCount(), count);
        }
    }
}

TEST_F(MemoryManagerTest, MayFailRequestReturnsNullSilently)
{
    MemoryManagerConsoleCapture capture;
    for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject})
    {
        SCOPED_TRACE(label);
        // The option turns the report off; without it, OutOfMemoryReportText gets the full text
        // for the same size. The silence also has to hold for whatever the temporary labels fall
        // back on.
        EXPECT_EQ(AllocateLabelled(kImpossibleSize, 16, label, kAllocateOptionMayFail, "", __LINE__), nullptr);
    }
    void* p = AllocateLabelled(32, 16, kMemDefault, 0, "", __LINE__);
    EXPECT_EQ(ReallocateLabelled(p, kImpossibleSize, 16, kMemDefault, kAllocateOptionMayFail, "", __LINE__), nullptr);
    // The failed reallocation left p with its owner, so it still has to be released.
    FreeLabelled(p, kMemDefault);
    EXPECT_EQ(capture.All(), "");
}

TEST_F(MemoryManagerTest, OutOfMemoryReportText)
{
    MemoryManager& manager = GetMemoryManager();
    MemoryManagerConsoleCapture capture;
    // The report shows the alignment that would be served, not the one asked for: 24 is rounded up
    // to 32 before the text is built. The byte count in it is kImpossibleSize, 2 to the power of
    // 50, and file and line are the last two arguments.
    EXPECT_EQ(AllocateLabelled(kImpossibleSize, 24, kMemBaseObject, 0, "SomeFile", 77), nullptr);

    std::string expected = "Could not allocate memory: System out of memory!\n"
                           "Trying to allocate: 1125899906842624B with 32 alignment. MemoryLabel: BaseObject\n"
                           "Allocation happend at: Line:77 in SomeFile\n"
                           "Memory overview\n\n";
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        const BaseAllocator* a = manager.GetAllocatorAt(i);
        char line[256];
        // The comparison is exact, so even the space before the newline counts, and a change to
        // the manager's format has to be repeated here.
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                      a->UsedBytes(), a->PeakUsedBytes(), a->ReservedBytes());
        expected += line;
    }
    // Printed to the console once as it stands, then logged as an error carrying the same text.
    ASSERT_GE(g_PrintedReports.size(), 2u);
    // The first entry must match to the letter, while the logged one is searched, which leaves the
    // log room for text of its own around it.
    EXPECT_EQ(g_PrintedReports[0], expected);
    EXPECT_NE(g_PrintedReports[1].find(expected), std::string::npos);
}

TEST_F(MemoryManagerTest, OverflowingSizesAreRefused)
{
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    // Size, rounded alignment and 65536 together must not pass SIZE_MAX. The second case is one
    // byte over that limit. In the last, alignment 0 counts as 16, which puts the sum 16 over;
    // taken as 0 it would just fit.
    const Case cases[] = {{SIZE_MAX, 16}, {SIZE_MAX - 65536 - 16 + 1, 16}, {1, SIZE_MAX}, {SIZE_MAX - 65536, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.alignment);
        for (MemoryLabel label : {kMemTempAlloc, kMemDefault})
        {
            MemoryManagerConsoleCapture capture;
            // The overflow report is printed although the option is set, unlike a plain lack of
            // memory, where the same option means silence.
            EXPECT_EQ(AllocateLabelled(c.size, c.alignment, label, kAllocateOptionMayFail, "", 1), nullptr);
            EXPECT_NE(capture.All().find("Overflow in memory allocator"), std::string::npos);
        }
        void* p = AllocateLabelled(16, 16, kMemDefault, 0, "", 1);
        MemoryManagerConsoleCapture capture;
        EXPECT_EQ(ReallocateLabelled(p, c.size, c.alignment, kMemDefault, 0, "", 1), nullptr);
        EXPECT_NE(capture.All().find("Overflow in memory allocator"), std::string::npos);
        FreeLabelled(p, kMemDefault);
    }
    // Just inside the limit the check stays quiet (the request then fails in the allocator).
    MemoryManagerConsoleCapture capture;
    // Here the sum is exactly SIZE_MAX, one byte less than in the refused second case.
    EXPECT_EQ(AllocateLabelled(SIZE_MAX - 65536 - 16, 16, kMemDefault, kAllocateOptionMayFail, "", 1), nullptr);
    EXPECT_EQ(capture.All().find("Overflow in memory allocator"), std::string::npos);
}

// A failed reallocation may neither free nor alter the old block. The caller keeps it, with its
// owner unchanged, and must still release it.
TEST_F(MemoryManagerTest, ReallocateKeepsTheOldBlockWhenItFails)
{
    for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject})
    {
        SCOPED_TRACE(label);
        char* p = static_cast<char*>(AllocateLabelled(64, 16, label, 0, "", __LINE__));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x7C, 64);
        EXPECT_EQ(ReallocateLabelled(p, kImpossibleSize, 16, label, kAllocateOptionMayFail, "", __LINE__), nullptr);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(p[i], char(0x7C));
        EXPECT_NE(GetMemoryManager().FindOwningAllocator(p), nullptr);
        FreeLabelled(p, label);
    }
}

// Covers the two ends of reallocation: a null block turns it into an allocation, and a size of 0
// turns it into a release that returns null.
TEST_F(MemoryManagerTest, ReallocateNullAndZero)
{
    BaseAllocator* defaults = GetMemoryManager().GetAllocator(kMemDefault);
    const int32_t count = defaults->AllocationCount();
    char* p = static_cast<char*>(ReallocateLabelled(nullptr, 40, 16, kMemDefault, 0, "", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(defaults->Owns(p));
    // Nine bytes are the eight letters and the closing null, so the grown block can be read as a
    // string.
    std::memcpy(p, "labelled", 9);
    p = static_cast<char*>(ReallocateLabelled(p, 4000, 16, kMemDefault, 0, "", __LINE__));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "labelled");
    EXPECT_EQ(ReallocateLabelled(p, 0, 16, kMemDefault, 0, "", __LINE__), nullptr);
    // The count is back where it began, so size 0 freed the block and left no empty one in its
    // place.
    EXPECT_EQ(defaults->AllocationCount(), count);
    FreeLabelled(nullptr, kMemDefault);
}

TEST_F(MemoryManagerTest, ResizeThreadTempAllocatorNeedsAnEmptyStack)
{
    MemoryManager& manager = GetMemoryManager();
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    // One live block of 16 bytes is enough to have the resize refused, since replacing the region
    // would leave the pointer dangling.
    void* live = AllocateLabelled(16, 16, kMemTempAlloc, 0, "", __LINE__);
    {
        MemoryManagerConsoleCapture capture;
        EXPECT_FALSE(manager.ResizeThreadTempAllocator(262144));
        EXPECT_NE(capture.All(), "");
    }
    EXPECT_EQ(stack->GetRegionSize(), 1048576u);
    FreeLabelled(live, kMemTempAlloc);

    // With the stack empty again the resize goes through. The test does not put the 1 MiB back, so
    // tests that expect that size belong ahead of this one.
    EXPECT_TRUE(manager.ResizeThreadTempAllocator(262144));
    EXPECT_EQ(stack->GetRegionSize(), 262144u);
    EXPECT_EQ(stack->ReservedBytes(), 262144u);
    // 200000 bytes fit into 262144, so the block must lie in the new region, 16 bytes from its
    // start, and not come from an overflow.
    void* p = AllocateLabelled(200000, 16, kMemTempAlloc, 0, "", __LINE__);
    EXPECT_EQ(p, stack->GetRegionStart() + 16);
    FreeLabelled(p, kMemTempAlloc);
}

TEST_F(MemoryManagerTest, MaintainAllocatorsReachesTheTemporaryAllocators)
{
    MemoryManager& manager = GetMemoryManager();
    auto* job = static_cast<ThreadsafeLinearAllocator*>(manager.GetAllocator(kMemTempJobAlloc));
    const int32_t frame = job->GetFrameIndex();
    manager.MaintainAllocators(false);
    // The frame index runs round three values: 0 to 1, 1 to 2, and 2 back to 0.
    EXPECT_EQ(job->GetFrameIndex(), (frame + 1) % 3);

    // An overflow of the main thread's stack makes the next maintenance grow it.
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    void* big = AllocateLabelled(2 * 1048576, 16, kMemTempAlloc, 0, "", __LINE__);
    ASSERT_NE(big, nullptr);
    // The overflow is counted by the requested size with no header added. The release below brings
    // the current figure to 0, but the peak stays for the maintenance to read.
    EXPECT_EQ(stack->GetOverflowBytes(), 2u * 1048576u);
    FreeLabelled(big, kMemTempAlloc);
    EXPECT_EQ(stack->GetOverflowBytes(), 0u);
    // The peak overflow is 2 MiB. With a region of 1 MiB the sum is 3 MiB; with the 256 KiB left
    // by a resize it is 2.25 MiB, which the 1 MiB steps round up to 3 MiB as well.
    manager.MaintainThreadTempAllocator();
    // At least peak overflow + region size (3 MiB): past 2 MiB the region grows in 1 MiB steps.
    EXPECT_EQ(stack->GetRegionSize(), 3u * 1048576u);
    EXPECT_EQ(stack->GetPeakOverflowBytes(), 0u);

    MemoryManagerConsoleCapture capture;
    manager.MaintainAllocators(true);
    EXPECT_EQ(capture.All(), "");
}

// Detaching the main thread shuts the manager down for good, which would spoil the tests that
// follow in the same process, so it happens in a child.
TEST_F(MemoryManagerTest, MainThreadDetachFallsBackForTheRestOfTheProcess)
{
    // The macro takes the whole body as one argument. Commas in it must sit inside parentheses,
    // because braces do not shield them from the preprocessor.
    EXPECT_IN_CHILD({
        MemoryManager& manager = GetMemoryManager();
        void* before = AllocateLabelled(64, 16, kMemBaseObject, 0, "", __LINE__);
        manager.MaintainAllocators(true);
        manager.DetachCurrentThread();
        CHILD_CHECK(!manager.IsActive());
        CHILD_CHECK(manager.GetAllocatorCount() == 0);
        CHILD_CHECK(manager.GetThreadTempAllocator() == nullptr);
        CHILD_CHECK(TLSAllocator<StackAllocator>::GetCurrentAllocator() == nullptr);
        BaseAllocator* fallback = manager.GetFallbackAllocator();
        for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject})
        {
            // After the shutdown these labels all lead to the fallback, the temporary ones
            // included, so code that runs late in the process still gets memory.
            CHILD_CHECK(manager.GetAllocator(label) == fallback);
            void* p = AllocateLabelled(100, 16, label, 0, "", __LINE__);
            CHILD_CHECK(p != nullptr && fallback->Owns(p));
            p = ReallocateLabelled(p, 300, 16, label, 0, "", __LINE__);
            CHILD_CHECK(p != nullptr && fallback->Owns(p));
            FreeLabelled(p, label);
        }
        int* object = new int(5);
        CHILD_CHECK(fallback->Owns(object));
        delete object;
        // A block of an allocator that is gone is left alone.
        FreeLabelled(before, kMemBaseObject);
        // Attaching again finds no thread temporary allocator and changes nothing.
        manager.AttachCurrentThread(0);
        CHILD_CHECK(!manager.IsActive());
    });
}

// The allocator behind global new must outlive the shutdown. Its pointer is fetched before the
// detach, because afterwards GetAllocator gives the fallback for kMemNewDelete.
TEST_F(MemoryManagerTest, GlobalNewBlocksDeletedAfterShutdownAreReleased)
{
    // The vector object and the storage for its 100 elements are separate blocks from global new,
    // and the delete after the shutdown releases both. The ownership checks follow the object's
    // own address.
    EXPECT_IN_CHILD({
        MemoryManager& manager = GetMemoryManager();
        // A system library's static made while the engine runs and deleted at process exit.
        auto* early = new std::vector<int>(100, 3);
        BaseAllocator* owner = manager.FindOwningAllocator(early);
        CHILD_CHECK(owner != nullptr && std::string(owner->GetName()) == "IOS new_delete");
        manager.MaintainAllocators(true);
        manager.DetachCurrentThread();
        CHILD_CHECK(owner->Owns(early));
        // The address alone is asked about once the block is gone.
        volatile uintptr_t address = reinterpret_cast<uintptr_t>(early);
        delete early;
        CHILD_CHECK(!owner->Owns(reinterpret_cast<const void*>(address)));
    });
}
