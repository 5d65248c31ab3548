/*
 * Runs the replaced global new and delete operators against the manager, before and after its
 * set-up and with requests that cannot be met. One helper goes through the operator forms in
 * whatever state the manager is in, and the tests around it choose that state. Since attaching the
 * main thread changes the whole process, the test for the earlier state skips itself once that has
 * happened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
constexpr size_t kNewDeleteImpossibleSize = size_t(1) << 50;

// The alignment pads the 300 bytes to a size of 512. Being above the default for new, it makes the
// compiler pick the operators that take an alignment.
struct alignas(256) Wide
{
    char bytes[300];
};

/// Every form of the replaced operators, at every alignment, in whatever state the manager is in.
void ExerciseAllForms()
{
    // Looked up on each call, since the allocator behind the label depends on whether set-up has
    // run.
    BaseAllocator* newDelete = GetMemoryManager().GetAllocator(kMemNewDelete);
    void* zero = ::operator new(0);
    void* zeroArray = ::operator new[](0);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(zeroArray, nullptr);
    // Two live blocks of size 0 must still have different addresses, as the language demands of
    // operator new.
    EXPECT_NE(zero, zeroArray);
    EXPECT_TRUE(newDelete->Owns(zero));
    EXPECT_GE(newDelete->BlockSize(zero), 4u);
    ::operator delete(zero);
    ::operator delete[](zeroArray);

    void* nothrowZero = ::operator new(0, std::nothrow);
    EXPECT_NE(nothrowZero, nullptr);
    ::operator delete(nothrowZero, std::nothrow);

    for (size_t alignment : {size_t(1), size_t(16), size_t(32), size_t(64), size_t(256), size_t(4096)})
    {
        SCOPED_TRACE(alignment);
        const std::align_val_t al{alignment};
        void* blocks[4] = {::operator new(100, al), ::operator new[](100, al), ::operator new(100, al, std::nothrow),
                           ::operator new[](100, al, std::nothrow)};
        for (void* p : blocks)
        {
            ASSERT_NE(p, nullptr);
            // Alignment 1 is held to 16, the least that the manager serves.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (alignment < 16 ? 16 : alignment), 0u);
            std::memset(p, 0xEE, 100);
        }
        ::operator delete(blocks[0], al);
        ::operator delete[](blocks[1], size_t(100), al);
        ::operator delete(blocks[2], al, std::nothrow);
        ::operator delete[](blocks[3], al, std::nothrow);
    }

    Wide* wide = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 256, 0u);
    delete[] wide;
    auto* sized = new std::vector<int>(1000, 7);
    delete sized;
}
} // namespace

TEST(NewDelete, WorksBeforeSetUp)
{
    if (GetMemoryManager().IsSetupDone())
        GTEST_SKIP() << "needs a process in which the main thread has not attached yet";
    ExerciseAllForms();
}

TEST(NewDelete, WorksAfterSetUpAndReleasesEarlierBlocks)
{
    int* early = new int(41);
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    ExerciseAllForms();
    char* later = new char[8];
    EXPECT_STREQ(GetMemoryManager().FindOwningAllocator(later)->GetName(), "IOS new_delete");
    delete[] later;
    // A block from before set-up is released by the allocator that made it.
    BaseAllocator* fallback = GetMemoryManager().GetFallbackAllocator();
    // The block comes from the fallback only if no earlier test attached the thread. Otherwise it
    // belongs to the regular allocator, and there is no fallback count to compare.
    if (fallback->Owns(early))
    {
        const int32_t count = fallback->AllocationCount();
        delete early;
        EXPECT_EQ(fallback->AllocationCount(), count - 1);
    }
    else
        delete early;
}

// The plain forms must throw bad_alloc, since their callers do not check for null, while the
// nothrow forms report the same failure as null.
TEST(NewDelete, FailureThrowsOrReturnsNull)
{
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    EXPECT_THROW((void)::operator new(kNewDeleteImpossibleSize), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](kNewDeleteImpossibleSize), std::bad_alloc);
    EXPECT_THROW((void)::operator new(kNewDeleteImpossibleSize, std::align_val_t{64}), std::bad_alloc);
    EXPECT_EQ(::operator new(kNewDeleteImpossibleSize, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kNewDeleteImpossibleSize, std::nothrow), nullptr);
    EXPECT_EQ(::operator new(kNewDeleteImpossibleSize, std::align_val_t{64}, std::nothrow), nullptr);
}
