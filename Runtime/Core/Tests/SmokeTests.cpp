/*
 * Makes one labelled allocation, checks that it is non-null and 16-byte aligned, then frees it
 * under the same label.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Mutex.h"

TEST(Smoke, LabelledAllocationIsAligned)
{
    void* p = AllocateLabelled(0, 1, kMemDefault, 0, "", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    FreeLabelled(p, kMemDefault);
}
