// The GL context of this test program (one per program, made by a test environment), the process-wide GL
// device on it, and helpers for reading pixels back and catching log messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

/// Whether the program's GL context exists, and why not.
bool GLTestContextReady();
const std::string& GLTestContextError();

/// Base of tests that need the GL context: fails (never skips) when there is none.
class GLContextTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError(); }
};

class GfxDeviceGLES;

/// Makes the process-wide device an OpenGL ES 3 device on the program's context; null when that fails.
GfxDeviceGLES* StartTestDeviceGLES();
/// Destroys the process-wide device, when there is one, and forgets the creation services.
void StopTestDeviceGLES();

/// A dispatch object initialised on the program's context at `level`, with its caps in `caps` (not the
/// process-wide record), and the cache reset for the context's main display framebuffer.
struct TestDispatch
{
    GraphicsCaps caps;
    GLDispatchGLES dispatch;
    int level;
    GLContextMapGLES contexts;

    explicit TestDispatch(int requestedLevel);
    ~TestDispatch();
    /// Resets the GL context and the cache (the cache is valid afterwards).
    void Invalidate() { dispatch.InvalidateState(&contexts); }
};

/// The RGBA bytes of one pixel of the bound read framebuffer.
std::vector<uint8_t> ReadPixel(GLDispatchGLES& dispatch, int x, int y);

/// Collects the log messages (errors and warnings) logged while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Messages() const;
    size_t Count() const { return Messages().size(); }
    void Clear();
};

/// Collects the plain console output printed while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const std::string& Text() const;
};
