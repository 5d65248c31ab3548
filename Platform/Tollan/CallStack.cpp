/*
 * Reports the managed methods running on the calling thread, as a depth, as copied frames or as
 * text. Each thread has its own stack, so nothing here takes a lock.
 */
#include "Platform/Tollan/CallStack.h"

#include <algorithm>

#include "Platform/Tollan/Internal/CallFrame.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
namespace call_stack
{
thread_local constinit ThreadCallStack tStack{};
} // namespace call_stack

int32_t GetCallDepth()
{
    return call_stack::tStack.depth;
}

int32_t GetCallStack(const Method** frames, int32_t capacity)
{
    const call_stack::ThreadCallStack& stack = call_stack::tStack;
    if (frames == nullptr || capacity <= 0)
        return 0;
    // The depth goes on counting past the recorded levels, so both limits apply: at depth 300 with
    // 256 recorded and a capacity of 10, entries 255 down to 246 are copied.
    const int32_t recorded = std::min(stack.depth, call_stack::kRecordedFrames);
    const int32_t count = std::min(recorded, capacity);
    for (int32_t i = 0; i < count; ++i)
        frames[i] = stack.frames[recorded - 1 - i];
    return count;
}

std::string FormatMethod(const Method* method)
{
    if (method == nullptr)
        return "<unknown method>";
    std::string line;
    // A class in the global namespace gets no leading dot.
    if (!method->klass->nameSpace.empty())
    {
        line.append(method->klass->nameSpace);
        line.push_back('.');
    }
    line.append(method->klass->name);
    line.push_back(':');
    line.append(method->name);
    line.append(" (");
    for (size_t i = 0; i < method->params.size(); ++i)
    {
        if (i != 0)
            line.push_back(',');
        // The name is allocated text, given back with FreeText once the line holds a copy.
        char* name = GetTypeName(method->params[i]);
        if (name != nullptr)
            line.append(name);
        FreeText(name);
    }
    line.push_back(')');
    return line;
}

std::string FormatCallStack()
{
    const Method* frames[call_stack::kRecordedFrames];
    const int32_t count = GetCallStack(frames, call_stack::kRecordedFrames);
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        text.append(FormatMethod(frames[i]));
        text.push_back('\n');
    }
    return text;
}
} // namespace tollan
