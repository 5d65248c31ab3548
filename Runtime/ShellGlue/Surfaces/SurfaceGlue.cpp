// Surface records of the shell's buffers on the GL device.
#include "Runtime/ShellGlue/Surfaces/SurfaceGlue.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

RenderSurfaceBase* QuarnUpdateRenderSurfaceGLES(RenderSurfaceBase* record, bool isColor, unsigned texture,
                                                unsigned renderbuffer, unsigned format, const RenderBufferDesc& desc)
{
    // The device is passed on unchecked; a null one is left to the called function.
    return GLESRenderSurfaceFromNames(GetRealGfxDeviceGLES(), record, isColor, texture, renderbuffer, format, desc);
}

// Takes one of three ways: a null record gets a new unbacked one, a record without a GL device
// comes back unchanged, and otherwise the record is stripped of its GL names and refilled from the
// description.
RenderSurfaceBase* QuarnUpdateDummySurface(RenderSurfaceBase* record, bool isColor, const RenderBufferDesc& desc)
{
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (record == nullptr)
        return GLESUnbackedSurface(device, isColor, desc);
    if (device == nullptr)
        return record;
    if (record->textureID != 0)
    {
        // The ID is zeroed right after the delete, so a second call on the same record does not
        // delete it again.
        device->DeleteTexture(record->textureID);
        record->textureID = 0;
    }
    // Reset in place, so holders of the record keep a valid pointer; the names it had are gone.
    auto* surface = static_cast<RenderSurfaceGLES*>(record);
    // Only a framebuffer the record owns is deleted; one that belongs to someone else is merely
    // forgotten.
    if (surface->ownsFramebuffer != 0)
        device->DeleteFramebuffer(surface->framebuffer);
    surface->framebuffer = 0;
    surface->ownsFramebuffer = 0;
    // The renderbuffer name is dropped without a delete, so whoever made it still has to delete
    // it.
    surface->renderbuffer = 0;
    record->width = desc.width;
    record->height = desc.height;
    record->depth = 1;
    record->samples = 1;
    record->colorSurface = isColor ? 1 : 0;
    // Replaces all earlier flags: a description flag of 0 leaves none set, any other value leaves
    // just kSurfaceShellStorage.
    record->flags = desc.flag != 0 ? kSurfaceShellStorage : 0;
    return record;
}

void QuarnDestroyRenderSurface(RenderSurfaceBase* record)
{
    // The device check must come first because GetRealGfxDevice answers a reference and has no
    // null to report. The record must not be used after this call.
    if (record == nullptr || !IsGfxDeviceCreated())
        return;
    RenderSurfaceHandle handle{record};
    GetRealGfxDevice().DestroyRenderSurface(handle);
}

void QuarnRegisterFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
{
    GLESRegisterSurfaceFramebuffer(color, depth, framebuffer);
}

void QuarnBindGLESFramebuffer(int kind, unsigned framebuffer)
{
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (device == nullptr)
        return;
    // Checked before the context switch, so a refused kind changes nothing on the device.
    if (kind != 0 && kind != 1)
    {
        ErrorString(FormatString("Framebuffer bind of kind %d refused: 0 draws, 1 reads.", kind));
        return;
    }
    device->UseCurrentContext();
    // Goes through the dispatch and not straight to GL, so that the cached binding stays in step
    // with the real one.
    device->GetDispatch().BindFramebuffer(kind, framebuffer);
}

namespace
{
/// The device with the calling thread's context as its active one; null without a GL device.
GfxDeviceGLES* DeviceForShellDeletion()
{
    // The three deletions below share this step: GL names belong to a context, so the device must
    // first take up the one current on this thread. A null answer becomes their false.
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (device != nullptr)
        device->UseCurrentContext();
    return device;
}
} // namespace

bool QuarnDeleteGLESTexture(unsigned texture)
{
    GfxDeviceGLES* device = DeviceForShellDeletion();
    if (device == nullptr)
        return false;
    device->DeleteTextureName(texture);
    // True says that the device was given the name, not that GL knew it; the renderbuffer and
    // framebuffer versions answer alike.
    return true;
}

bool QuarnDeleteGLESRenderbuffer(unsigned renderbuffer)
{
    GfxDeviceGLES* device = DeviceForShellDeletion();
    if (device == nullptr)
        return false;
    device->DeleteRenderbufferName(renderbuffer);
    return true;
}

bool QuarnDeleteGLESFramebuffer(unsigned framebuffer)
{
    GfxDeviceGLES* device = DeviceForShellDeletion();
    if (device == nullptr)
        return false;
    // Deletes whatever name it is given, with no ownership test like the one in
    // QuarnUpdateDummySurface.
    device->DeleteFramebuffer(framebuffer);
    return true;
}
