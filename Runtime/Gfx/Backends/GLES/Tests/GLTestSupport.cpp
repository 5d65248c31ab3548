#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

#include "Platform/Display/GraphicsContext.h"
#include "Platform/Display/MainDisplaySurface.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

namespace
{
bool s_Ready = false;
std::string s_Error;

/// Keeps the GL driver (the shared objects loaded from a "dri" folder) mapped until the process ends.
/// Terminating the display unloads it, and blocks that only the driver's own globals still point at would
/// then read as this program's leaks, with frames in an unmapped library that no report can name.
void KeepGLDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/dri/") != nullptr)
                static_cast<std::vector<std::string>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // The references are taken after the walk, which holds the loader's lock, and never dropped.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

/// Owns the program's one GL context: made once before the first test, destroyed after the last.
class GLContextEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QuarnSelectedRenderingAPI() == kQuarnRenderingAPINone)
            QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
        s_Ready = CreateMasterGraphicsContext(kQuarnRenderingAPIOpenGLES3);
        KeepGLDriverLoaded();
        if (!s_Ready)
            s_Error = QuarnGetGraphicsContextError();
    }
    void TearDown() override
    {
        QuarnDestroyGraphicsContexts();
        s_Ready = false;
    }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLContextEnvironment);

std::vector<std::string> s_LogMessages;
bool s_LogCapturing = false;
void CollectLog(const char* message, const char*, LogType, bool)
{
    if (s_LogCapturing)
        s_LogMessages.emplace_back(message != nullptr ? message : "");
}

std::string s_ConsoleText;
int CollectConsole(int level, const char* format, va_list args)
{
    if (level == kConsolePlain)
    {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        s_ConsoleText += buffer;
    }
    return 0;
}
} // namespace

bool GLTestContextReady()
{
    return s_Ready;
}

const std::string& GLTestContextError()
{
    return s_Error;
}

TestDispatch::TestDispatch(int requestedLevel) : level(requestedLevel), contexts(dispatch)
{
    MakeMainGraphicsContextCurrent();
    dispatch.Init(&level, caps);
    contexts.MakeCurrent(QuarnGetCurrentGLContext());
}

TestDispatch::~TestDispatch()
{
    if (GetCurrentGraphicsCapsGLES() == &caps.gles)
        SetCurrentGraphicsCapsGLES(nullptr);
}

std::vector<uint8_t> ReadPixel(GLDispatchGLES& dispatch, int x, int y)
{
    std::vector<uint8_t> pixel(4, 0);
    dispatch.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

LogCapture::LogCapture()
{
    s_LogMessages.clear();
    s_LogCapturing = true;
    GetEngineEventCallbacks().logMessage.Register(&CollectLog);
}

LogCapture::~LogCapture()
{
    GetEngineEventCallbacks().logMessage.Unregister(&CollectLog);
    s_LogCapturing = false;
}

const std::vector<std::string>& LogCapture::Messages() const
{
    return s_LogMessages;
}

void LogCapture::Clear()
{
    s_LogMessages.clear();
}

ConsoleCapture::ConsoleCapture()
{
    s_ConsoleText.clear();
    SetConsolePrintHook(&CollectConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsolePrintHook(nullptr);
}

const std::string& ConsoleCapture::Text() const
{
    return s_ConsoleText;
}

namespace
{
const GfxDeviceCreationServices kTestDeviceServices{
    [](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr, nullptr, nullptr};
} // namespace

GfxDeviceGLES* StartTestDeviceGLES()
{
    SetGfxDeviceCreationServices(&kTestDeviceServices);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    return InitializeGfxDevice(0) != nullptr ? GetRealGfxDeviceGLES() : nullptr;
}

void StopTestDeviceGLES()
{
    if (IsGfxDeviceCreated())
        DestroyGfxDevice(&GetGfxDevice());
    SetGfxDeviceCreationServices(nullptr);
    // The device's texture records went with it; the map goes too, so that its table, made in this test's
    // memory manager, is not grown and freed in a later test's.
    DestroyTextureIdMap();
}
