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
