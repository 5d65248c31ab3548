// GraphicsContext: the shell's rendering API choice and its one GL context, made current on the calling
// thread. The context is an OpenGL ES context without a window surface; the main display's surface
// (MainDisplaySurface.h) is the framebuffer it renders into.
#pragma once

/// Rendering API codes the shell selects from.
enum QuarnRenderingAPI : int
{
    kQuarnRenderingAPINone = 0,
    kQuarnRenderingAPIOpenGLES2 = 2,
    kQuarnRenderingAPIOpenGLES3 = 3,
    kQuarnRenderingAPIMetal = 4,
};

/// The API the shell created its surface for (0 until one is selected).
int QuarnSelectedRenderingAPI();
/// Records the selected API. Any value is kept as given; the device code maps the ones it does not know to
/// no renderer.
void QuarnSetSelectedRenderingAPI(int api);

/// The shell's GL context (a GLContext, GLContext.h): made on the first call for the selected API (storing API 2
/// for API 2, 3 otherwise) and kept until QuarnDestroyGraphicsContexts; later selections keep it. Null (with the
/// reason in QuarnGetGraphicsContextError) when the system gives no context.
void* QuarnGetGLContext();
/// The GLContext current on the calling thread, null when none.
void* QuarnGetCurrentGLContext();

/// Takes the shell's context as the master context, sets up the main display's surface and makes the context
/// current with that surface bound. `api` is not read. True when a master context exists.
bool CreateMasterGraphicsContext(int api);
/// Makes the main display's context current on the calling thread; true when it is.
bool MakeMainGraphicsContextCurrent();
/// Leaves the calling thread without a current context.
void ClearCurrentGraphicsContext();
/// Makes `context` (a GLContext) current on the calling thread; null leaves none current. False when refused.
bool QuarnMakeGLContextCurrent(void* context);
/// Stores false in `lost` (contexts are never lost on this platform) and answers true.
bool QueryGraphicsContextLost(bool& lost);

/// The address of a GL extension entry point as the system's GL library gives it. The system answers every
/// name, so callers ask only for names whose extension the context advertises.
void* QuarnGetGLExtensionProcAddress(const char* name);

/// Destroys the main display's surface and the context; a later
/// QuarnGetGLContext makes a new one.
void QuarnDestroyGraphicsContexts();

/// Why the last context request failed; empty when it did not.
const char* QuarnGetGraphicsContextError();
/// Sets that text (the surface code reports through it); null clears it.
void SetGraphicsContextError(const char* text);
