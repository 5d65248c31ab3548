// The main-thread call queue: calls posted from any thread and run by the main thread once per frame.
#pragma once

#include <type_traits>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"

/// A call to run on the main thread. Posted calls are allocated with label 88 ("MessageLoop").
class MainThreadCall
{
public:
    virtual ~MainThreadCall() = default;
    virtual void Run() = 0;
};

/// Queues `call` (made with QUARN_NEW(..., kMemMessageLoop)); the queue owns it from now on.
/// From any thread. False, with a logged error and the call released, when the queue does not exist.
bool PostMainThreadCall(MainThreadCall* call);

/// Queues a function object to run on the main thread.
template <typename Function> bool PostMainThreadFunction(Function&& function)
{
    struct FunctionCall final : MainThreadCall
    {
        explicit FunctionCall(Function&& f) : function(std::forward<Function>(f)) {}
        void Run() override { function(); }
        std::decay_t<Function> function;
    };
    return PostMainThreadCall(QUARN_NEW(FunctionCall, kMemMessageLoop)(std::forward<Function>(function)));
}

/// Runs every queued call, including those posted meanwhile, then releases it. Main thread, once per frame.
void DrainMainThreadCalls();
