/*
 * Backs the shell's tests with a working GLES device and a main display whose view delivers its
 * frames to an in-memory sink. SetUp builds the chain from device to screen manager to view to
 * display connection, and TearDown takes it apart, ending the displays before the view and window
 * they use. Tests call Recreate before ClearEngineColor or PresentMain, which work on the surface
 * the display holds at that moment. Assertion messages go to one list in this file, which every
 * AssertionCapture reads.
 */
#include "Classes/Tests/ShellTestSupport.h"

#include <cstring>

#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/DisplayEntryPoints.h"
#include "Classes/Display/DisplayManager.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/GLES/GlesSurface.h"
#include "Classes/Support/ShellAssertions.h"
#include "Classes/Views/RenderingView.h"
#include "Platform/Display/GLLayer.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"

namespace
{
const GfxDeviceCreationServices kServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

std::vector<std::string> gAssertions;
void CollectAssertion(const char* message)
{
    gAssertions.emplace_back(message);
}
} // namespace

bool CapturingFrameSink::PutFrame(const FrameImage& frame)
{
    width = frame.width;
    height = frame.height;
    // The copy is packed without padding, while the source steps by rowStride, so rows are copied
    // one at a time. At width 1136 each stored row takes 4544 bytes.
    pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(width) * 4, frame.top + ptrdiff_t(y) * frame.rowStride,
                    size_t(width) * 4);
    ++frames;
    return true;
}

AssertionCapture::AssertionCapture()
{
    // Clearing here and not in the destructor means one capture at a time: a second would empty
    // the first's list.
    gAssertions.clear();
    SetShellAssertionHandler(&CollectAssertion);
}

AssertionCapture::~AssertionCapture()
{
    SetShellAssertionHandler(nullptr);
}

const std::vector<std::string>& AssertionCapture::Messages() const
{
    return gAssertions;
}

void ShellSurfaceTest::SetUp()
{
    GLContextTest::SetUp();
    SetGfxDeviceCreationServices(&kServices);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    // A failed ASSERT leaves SetUp at once, yet TearDown still runs, so the members set further
    // down may still be null there.
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    m_Device = GetRealGfxDeviceGLES();
    ASSERT_NE(m_Device, nullptr);
    InstallScreenManagerIPhone();
    CreateScreenManager();
    ResetScreens(1136, 640, 2.0f);
    QuarnRenderingView::InitializeForAPI(kQuarnRenderingAPIOpenGLES3);
    // The size is in points: 568 x 320 at scale 2 matches the 1136 x 640 pixels given to
    // ResetScreens.
    m_View = new QuarnRenderingView(568.0f, 320.0f);
    m_View->SetContentScaleFactor(2.0f);
    m_View->GetGLLayer()->SetFrameSink(&m_Sink);
    m_Window = new ShellWindow();
    DisplayManager::Initialize();
    m_Main = DisplayManager::Instance().GetMainDisplay();
    ASSERT_NE(m_Main, nullptr);
    m_Main->CreateWithWindow(m_Window, m_View);
    InitRenderingGLES();
    InstallShellDisplayServices();
    m_Main->InitRendering();
}

void ShellSurfaceTest::TearDown()
{
    {
        // The blitter is released under the main surface's context, and the braces end that scope
        // before the displays are destroyed.
        GLContextScope scope(m_Main != nullptr ? m_Main->GetSurface() : nullptr);
        ReleaseFinalBlitter();
    }
    DisplayManager::Destroy();
    delete m_View;
    delete m_Window;
    if (IsGfxDeviceCreated())
        DestroyGfxDevice(&GetGfxDevice());
    SetGfxDeviceCreationServices(nullptr);
    DestroyScreenManager();
    MakeMainGraphicsContextCurrent();
}

QuarnDisplaySurfaceGLES* ShellSurfaceTest::Recreate(const RenderingSurfaceParams& params)
{
    m_Main->RecreateSurface(params);
    QuarnDisplaySurfaceGLES* surface = m_Main->GetSurfaceGLES();
    GLContextScope scope(surface);
    // The engine must be given the new buffers after each recreation, or it would go on with those
    // of the previous surface.
    QuarnSetBackBufferSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
    return surface;
}

void ShellSurfaceTest::ClearEngineColor(const float rgba[4])
{
    QuarnDisplaySurfaceGLES* surface = m_Main->GetSurfaceGLES();
    GLContextScope scope(surface);
    QuarnBindRenderTarget(surface->engineColorBuffer, surface->engineDepthBuffer);
    m_Device->Clear(1, rgba, 1.0f, 0);
}

void ShellSurfaceTest::PresentMain()
{
    GLContextScope scope(m_Main->GetSurface());
    m_Main->Present();
}
