// Pushing and popping the calling thread's stack of invoked methods.
#pragma once

#include <cstdint>

namespace tollan
{
class Method;

namespace call_stack
{
constexpr int32_t kRecordedFrames = 256;

struct ThreadCallStack
{
    const Method* frames[kRecordedFrames];
    int32_t depth;
};

extern thread_local constinit ThreadCallStack tStack;
} // namespace call_stack

/// Records a method as running on the calling thread for the lifetime of the scope.
class CallFrame
{
public:
    explicit CallFrame(const Method* method)
    {
        call_stack::ThreadCallStack& stack = call_stack::tStack;
        if (stack.depth < call_stack::kRecordedFrames)
            stack.frames[stack.depth] = method;
        ++stack.depth;
    }
    ~CallFrame() { --call_stack::tStack.depth; }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
};
} // namespace tollan
