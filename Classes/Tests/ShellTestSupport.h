// Fixtures of the shell's tests: the GL device on the program's context with the main display connected to
// a rendering view of the main screen, a frame sink that keeps the last frame, and an assertion catcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Display/DisplaySurface.h"
#include "Platform/Display/FrameSink.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

class DisplayConnection;
class GfxDeviceGLES;
class QuarnRenderingView;
class ShellWindow;

/// Keeps a copy of every frame it is given (rows from the top).
class CapturingFrameSink : public FrameSink
{
public:
    bool PutFrame(const FrameImage& frame) override;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int frames = 0;
};

/// The shell's assertion messages while it lives.
class AssertionCapture
{
public:
    AssertionCapture();
    ~AssertionCapture();
    const std::vector<std::string>& Messages() const;
};

/// The GL device of API 3 made global on the program's context; a 1136 x 640 @ 2 main screen whose display
/// connection has a rendering view and its GLES record (not yet created).
class ShellSurfaceTest : public GLContextTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// The main record, recreated with the parameters.
    QuarnDisplaySurfaceGLES* Recreate(const RenderingSurfaceParams& params);
    /// Clears the record's engine colour surface to the colour through the device.
    void ClearEngineColor(const float rgba[4]);
    /// Presents the main display into the sink.
    void PresentMain();

    GfxDeviceGLES* m_Device = nullptr;
    QuarnRenderingView* m_View = nullptr;
    ShellWindow* m_Window = nullptr;
    DisplayConnection* m_Main = nullptr;
    CapturingFrameSink m_Sink;
};
