#include "Platform/Display/FrameSink.h"

#include <atomic>

namespace
{
std::atomic<FrameSink*> gProcessSink{nullptr};
} // namespace

void SetProcessFrameSink(FrameSink* sink)
{
    gProcessSink.store(sink);
}

FrameSink* GetProcessFrameSink()
{
    return gProcessSink.load();
}

namespace
{
WindowPointerHandler gPointerHandler = nullptr;
}

void SetWindowPointerHandler(WindowPointerHandler handler)
{
    gPointerHandler = handler;
}

WindowPointerHandler GetWindowPointerHandler()
{
    return gPointerHandler;
}
