/*
 * Counts what chosen frames cost and logs it to the console: native and managed allocations and
 * collections over a window of frames, and the GL calls of a single frame. Two environment
 * variables choose the frames, and with neither set nothing is hooked up. The camera pre-render
 * callback marks the frame boundaries: the first camera of a new frame closes the frame before and
 * then opens its own. All counts live in one heap state, made on install and freed by the cleanup
 * callback, which first reports a window still open.
 */
#include "Classes/Tests/PlayerChecks/FrameCounts.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Platform/Tollan/Collector.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Player/TimeManager.h"

namespace PlayerChecks
{
namespace
{
struct FrameCountState
{
    long steadyFirst = 0, steadyLast = -1; ///< the steady window; empty when last < first
    long glFrame = 0;                      ///< the frame whose GL calls are counted; 0 for none
    // The engine's frame count at the first camera seen, which becomes frame 1; -1 until then.
    int32_t firstEngineFrame = -1;
    long frame = 0; ///< the frame being drawn, from 1

    // The frame's starting values.
    uint64_t requests = 0;
    // The steady window's sums.
    bool steadyStarted = false, steadyLogged = false;
    uint64_t steadyRequests = 0, worstRequests = 0;
    long allocatingFrames = 0;
    long worstFrame = 0;
    // Running totals read at the window's two ends; the log prints their differences.
    uint64_t managedAtStart = 0;
    uint64_t collectionsAtStart = 0;
    uint64_t managedAtEnd = 0;
    uint64_t collectionsAtEnd = 0;

    // Owned here, and non-null only while the chosen frame is being counted.
    GLCallCounter* gl = nullptr;
};
FrameCountState* gFrameCounts = nullptr;

int CountedFrameDraws()
{
    return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
           GLCallCounter::Count("glDrawArrays") + GLCallCounter::Count("glDrawElementsInstanced") +
           GLCallCounter::Count("glDrawArraysInstanced");
}

void LogSteadyFrameCounts(FrameCountState& c)
{
    // Both the window's last frame and the cleanup can lead here, so the flag keeps the line to
    // one per run.
    if (c.steadyLogged || !c.steadyStarted)
        return;
    c.steadyLogged = true;
    ConsolePrintf("steady frames %ld-%ld: %" PRIu64 " native allocations in %ld frames, at most %" PRIu64
                  " in frame %ld; %" PRIu64 " managed bytes, %" PRIu64 " collections\n",
                  c.steadyFirst, c.steadyLast, c.steadyRequests, c.allocatingFrames, c.worstRequests, c.worstFrame,
                  c.managedAtEnd - c.managedAtStart,
                  c.collectionsAtEnd - c.collectionsAtStart);
}

/// A frame ended (the next one's first camera is about to render): its counts join the sums.
void EndCountedFrame(FrameCountState& c, long ended)
{
    // Taken before anything is logged, so that the logging below stays out of the ended frame's
    // count.
    const uint64_t requests = tThreadAllocationRequests - c.requests;
    if (ended >= c.steadyFirst && ended <= c.steadyLast)
    {
        c.steadyRequests += requests;
        c.allocatingFrames += requests != 0 ? 1 : 0;
        // The first frame of the window is taken even with no requests, so the line names a real
        // frame; a tie keeps the earlier one. Requests of 3, 0 and 7 in frames 100 to 102 give 10
        // in 2 frames, at most 7 in frame 102.
        if (requests > c.worstRequests || c.worstFrame == 0)
            c.worstRequests = requests, c.worstFrame = ended;
        if (ended == c.steadyLast)
        {
            c.managedAtEnd = tollan::GetManagedBytesAllocated();
            c.collectionsAtEnd = tollan::GetCollectionCount();
            LogSteadyFrameCounts(c);
        }
    }
    if (ended == c.glFrame && c.gl != nullptr)
    {
        ConsolePrintf("frame %ld GL: %d clears, %d draws, %d blits, %d read-backs, %d framebuffer binds, %d "
                      "invalidates\n",
                      ended, GLCallCounter::Count("glClear"), CountedFrameDraws(), GLCallCounter::Count("glBlitFramebuffer"),
                      GLCallCounter::Count("glReadPixels"), GLCallCounter::Count("glBindFramebuffer"),
                      GLCallCounter::Count("glInvalidateFramebuffer"));
        delete c.gl;
        c.gl = nullptr;
    }
}

void BeginCountedFrame(FrameCountState& c, long frame)
{
    c.frame = frame;
    if (frame == c.steadyFirst)
    {
        c.steadyStarted = true;
        c.managedAtStart = tollan::GetManagedBytesAllocated();
        c.collectionsAtStart = tollan::GetCollectionCount();
    }
    if (frame == c.glFrame)
        if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
        {
            // Without a GLES device the pointer stays null and no GL line is printed for the
            // frame.
            c.gl = new GLCallCounter(device->GetDispatch().gl);
            GLCallCounter::Reset();
        }
    // Read last, so that what the counts above allocated falls before the frame's start.
    c.requests = tThreadAllocationRequests;
}

void NoteCountedFrameCamera(Camera* camera)
{
    FrameCountState& c = *gFrameCounts;
    const TimeManager* time = GetTimeManager();
    if (camera == nullptr || time == nullptr)
        return;
    if (c.firstEngineFrame < 0)
        c.firstEngineFrame = time->GetFrameCount();
    // With a first engine frame of 3, engine frame 7 is counted as frame 5.
    const long frame = long(time->GetFrameCount() - c.firstEngineFrame) + 1;
    // Further cameras of the same frame stop here, so only the first one moves the boundary.
    if (frame == c.frame)
        return;
    // Zero means that no frame has begun yet, so there is nothing to close.
    if (c.frame != 0)
        EndCountedFrame(c, c.frame);
    BeginCountedFrame(c, frame);
}
} // namespace

void InstallFrameCounts()
{
    const char* steady = std::getenv("QUARN_STEADY_FRAMES");
    const char* gl = std::getenv("QUARN_FRAME_GL");
    if (steady == nullptr && gl == nullptr)
        return;
    gFrameCounts = new FrameCountState();
    if (steady != nullptr && std::sscanf(steady, "%ld-%ld", &gFrameCounts->steadyFirst, &gFrameCounts->steadyLast) != 2)
        std::fprintf(stderr, "QUARN_STEADY_FRAMES: \"%s\" is not <first>-<last>\n", steady);
    // The first frame's camera draws are counted by the player itself, with the process's one GL counter.
    if (gl != nullptr && (std::sscanf(gl, "%ld", &gFrameCounts->glFrame) != 1 || gFrameCounts->glFrame < 5))
    {
        std::fprintf(stderr, "QUARN_FRAME_GL: \"%s\" is not a frame from 5 on\n", gl);
        // Frames count from 1, so 0 matches none and turns the GL count off, while a steady window
        // still runs.
        gFrameCounts->glFrame = 0;
    }
    GetEngineEventCallbacks().cameraPreRender.Register(&NoteCountedFrameCamera);
    GetEngineLifecycleCallbacks().cleanup.Register([] {
        // A run that ends inside the window reports what it counted.
        if (gFrameCounts->steadyStarted && !gFrameCounts->steadyLogged)
        {
            gFrameCounts->managedAtEnd = tollan::GetManagedBytesAllocated();
            gFrameCounts->collectionsAtEnd = tollan::GetCollectionCount();
            // The window is cut to the frame reached: 100-500 ended in frame 230 is logged as
            // 100-230.
            gFrameCounts->steadyLast = gFrameCounts->frame;
            LogSteadyFrameCounts(*gFrameCounts);
        }
        // Still set only if the run ends during the GL frame; otherwise this deletes null, which
        // does nothing.
        delete gFrameCounts->gl;
        delete gFrameCounts;
        gFrameCounts = nullptr;
    });
}
} // namespace PlayerChecks
