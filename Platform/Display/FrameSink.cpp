/*
 * Holds the process-wide display state: the frame sink, the window's input handlers and a one-slot
 * failure note. The setters replace the stored pointer and take no ownership. The sink pointer is
 * atomic, while the note's flag and text change together under a mutex.
 */
#include "Platform/Display/FrameSink.h"

#include <atomic>
#include <mutex>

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

namespace
{
WindowKeyHandler gKeyHandler = nullptr;
WindowTextHandler gTextHandler = nullptr;
} // namespace

void SetWindowKeyHandler(WindowKeyHandler handler)
{
    gKeyHandler = handler;
}

WindowKeyHandler GetWindowKeyHandler()
{
    return gKeyHandler;
}

void SetWindowTextHandler(WindowTextHandler handler)
{
    gTextHandler = handler;
}

WindowTextHandler GetWindowTextHandler()
{
    return gTextHandler;
}

namespace
{
std::mutex gFailureMutex;
// Kept apart from the text so that a note with empty text still counts as a failure.
bool gFailed = false;
std::string gFailure;
} // namespace

void NoteDisplayFailure(const char* what)
{
    std::lock_guard<std::mutex> lock(gFailureMutex);
    if (gFailed)
        return;
    gFailed = true;
    gFailure = what != nullptr ? what : "";
}

bool TakeDisplayFailure(std::string& what)
{
    std::lock_guard<std::mutex> lock(gFailureMutex);
    if (!gFailed)
        return false;
    what = std::move(gFailure);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    gFailure.clear();
    gFailed = false;
    return true;
}
