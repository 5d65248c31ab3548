/*
 * Times one camera render by using the start of the next one as its end. A callback run before
 * each camera renders starts a GL call counter at the monitor camera's second render; its next
 * call logs the counts, drops the counter and writes the target out as a PNG. The counter pointer
 * doubles as the state, since non-null means a render is being measured. Without QUARN_MONITOR_PNG
 * the callback does nothing.
 */
#include "Classes/Tests/PlayerChecks/MonitorReadBack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace PlayerChecks
{
namespace
{
// Passes 2 only once, so a run makes at most one measurement.
int gMonitorRenders = 0;
/// Counts the GL calls of the monitor camera's second render, up to the next camera's.
GLCallCounter* gMonitorCalls = nullptr;
// Borrowed from the camera when counting starts and used at the next pre-render; null if the
// camera has no target.
RenderTexture* gMonitor = nullptr;

/// Reads the monitor's target as it stands into an ARGB texture and writes its pixels to `path`.
bool ReadMonitorInto(RenderTexture& monitor, const char* path)
{
    // ReadPixels is given no source, so the target has to be the active one first.
    if (!RenderTexture::SetActive(&monitor, 0, -1, 0))
        return false;
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return false;
    const int width = monitor.GetWidth(), height = monitor.GetHeight();
    bool read = texture->Reinitialize(width, height, kTexFormatARGB32, 0, 1, -1, 0);
    if (read)
        texture->ReadPixels(0, 0, 0, width, height, 0, 0, false, false);
    // Runs whether or not Reinitialize succeeded, so that the monitor does not stay active.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    dynamic_array<uint8_t> rgba(kMemTempAlloc);
    read = read && rgba.resize_uninitialized(size_t(width) * size_t(height) * 4);
    // The view points into the storage of `rgba`, so it is built after the resize. A 256 x 128
    // target takes 131072 bytes in rows of 1024.
    const ImageView view(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    dynamic_array<uint8_t> png(kMemTempAlloc);
    read = read && texture->ExtractImage(view, kImageBlitCopy, false, 0) && EncodeImageToPNG(view, png);
    // Outside the `read &&` chain, so the texture goes even when a step before it failed.
    Object::DeleteObject(texture);
    FILE* out = read ? std::fopen(path, "wb") : nullptr;
    if (out == nullptr)
        return false;
    read = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Closing comes first in the expression so that a short write still closes the file; its
    // result counts because buffered bytes may fail only here.
    return std::fclose(out) == 0 && read;
}

void CountAndReadBackTheSecondMonitorRender(Camera* camera)
{
    const char* path = std::getenv("QUARN_MONITOR_PNG");
    if (path == nullptr || camera == nullptr)
        return;
    // Tested before the camera's name, because any camera's pre-render ends the measurement, even
    // the monitor camera's own third.
    if (gMonitorCalls != nullptr)
    {
        // The monitor's camera has rendered its second frame: what it sent to GL, then what it left.
        ConsolePrintf("monitor check: the monitor's render binds %d framebuffer and draws %d\n",
                      GLCallCounter::Count("glBindFramebuffer"),
                      GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
                          GLCallCounter::Count("glDrawArrays"));
        delete gMonitorCalls;
        gMonitorCalls = nullptr;
        RenderTexture* monitor = gMonitor;
        const bool written = monitor != nullptr && ReadMonitorInto(*monitor, path);
        ConsolePrintf(written ? "monitor check: %s read back into %s\n"
                              : "monitor check: %s could not be read into %s\n",
                      monitor != nullptr ? monitor->GetName() : "(no target)", path);
        return;
    }
    // Counted from its second render on, once its texture exists and the first frame's uploads are done.
    if (std::strcmp(camera->GetName(), "Monitor Camera") != 0 || ++gMonitorRenders != 2)
        return;
    gMonitor = camera->GetTargetTexture();
    // Without a GLES device the pointer stays null and nothing is counted or written, as the
    // render count has already moved past 2.
    if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
    {
        gMonitorCalls = new GLCallCounter(device->GetDispatch().gl);
        GLCallCounter::Reset();
    }
}
} // namespace

void InstallMonitorReadBack()
{
    GetEngineEventCallbacks().cameraPreRender.Register(&CountAndReadBackTheSecondMonitorRender);
    // Covers a run that ends before another camera renders; deleting null does nothing.
    GetEngineLifecycleCallbacks().cleanup.Register([] {
        delete gMonitorCalls;
        gMonitorCalls = nullptr;
    });
}
} // namespace PlayerChecks
