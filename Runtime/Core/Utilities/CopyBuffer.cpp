// The process-wide copy buffer, guarded by a mutex.
#include "Runtime/Core/Utilities/CopyBuffer.h"

#include <mutex>

namespace
{
// Holds one shared text behind a mutex; the getter copies it under the lock, so callers never hold
// a reference that a concurrent setter could change.
struct CopyBufferState
{
    std::mutex mutex;
    std::string text;
};

CopyBufferState& GetState()
{
    // Constructed on first use, which C++ makes thread-safe.
    static CopyBufferState s_State;
    return s_State;
}
} // namespace

std::string GetCopyBuffer()
{
    CopyBufferState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.text;
}

void SetCopyBuffer(const char* text)
{
    CopyBufferState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.text = text != nullptr ? text : "";
}
