/*
 * Creates EGL contexts without surfaces, ties renderbuffers to layers and reads presented pixels
 * back for a frame sink. A process-wide registry maps native handles to GLContext objects and
 * lists the share groups; its mutex also guards each group's context count, layer ties and storage
 * generation. The usual order is Create, SetCurrent, RenderbufferStorageFromLayer, drawing, then
 * PresentRenderbuffer with the same renderbuffer bound. Storage and present calls act on the
 * calling thread's current context and fail on any other.
 */
#include "Platform/Display/GLContext.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GLLayer.h"

/// A renderbuffer whose storage a layer gave, with the size it got.
struct GLLayerStorage
{
    // Not owned; ForgetLayer removes the entry when the layer goes away, so the pointer does not
    // dangle.
    GLLayer* layer = nullptr;
    // The size at allocation, which present reads back even if the layer has changed size since.
    int width = 0;
    int height = 0;
};

/// What the contexts of one group share: the renderbuffers tied to layers.
struct GLShareGroup
{
    // The destructor that brings this to 0 deletes the group.
    int contexts = 0;
    std::map<GLuint, GLLayerStorage> layers;
    /// Counts storage given from layers: a context's read framebuffer is attached again after any (a deleted
    /// renderbuffer's name may come back for a new one).
    uint64_t storageGeneration = 0;
};

// GLContext's constructor and destructor are private; this friend is the one place that calls new
// and delete on it.
struct GLContextAccess
{
    static GLContext* Make() { return new GLContext(); }
    static void Free(GLContext* context) { delete context; }
};

namespace
{
struct Registry
{
    // Not recursive: code holding it must not call Display() or GLContext::GetCurrent(), which
    // lock it themselves.
    std::mutex mutex;
    EGLDisplay display = EGL_NO_DISPLAY;
    std::map<EGLContext, GLContext*> contexts;
    std::vector<GLShareGroup*> groups;
};

Registry& Contexts()
{
    static Registry s_Registry;
    return s_Registry;
}

void LogEGL(const char* what)
{
    // eglGetError reports the calling thread's most recent EGL call and resets the error, so log
    // before making another EGL call.
    std::fprintf(stderr, "GL context: %s (EGL error 0x%04X)\n", what, unsigned(eglGetError()));
}

/// The surfaceless display, opened once for the life of the process (terminating it would end the
/// contexts of every other user).
EGLDisplay Display()
{
    Registry& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.display != EGL_NO_DISPLAY)
        return registry.display;
    // Querying without a display lists the client extensions; the result is null where EGL does
    // not support that query.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr || std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr)
    {
        std::fprintf(stderr, "GL context: the system's EGL offers no surfaceless platform\n");
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        LogEGL("eglGetPlatformDisplayEXT is missing");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        LogEGL("no surfaceless EGL display");
        return EGL_NO_DISPLAY;
    }
    // Stored only after initialization succeeded, so a failed attempt is repeated on the next
    // call.
    registry.display = display;
    return display;
}

EGLContext MakeNative(EGLDisplay display, EGLContext share)
{
    // The bound API is per-thread state that eglCreateContext reads, so it is set before each
    // creation.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        LogEGL("eglBindAPI(EGL_OPENGL_ES_API) failed");
        return EGL_NO_CONTEXT;
    }
    // The driver's newest OpenGL ES whatever API is stored: the contexts render only into framebuffer
    // objects, so they need no config.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
    if (context == EGL_NO_CONTEXT)
        LogEGL("eglCreateContext failed");
    return context;
}

// A context that is not current also leaves a display failure note, which ends the run; a wrong
// target is only logged and refused.
bool CheckCurrent(const GLContext* context, unsigned target, const char* what)
{
    if (GLContext::GetCurrent() != context)
    {
        std::fprintf(stderr, "GL context: %s needs the context to be current\n", what);
        NoteDisplayFailure("a layer's renderbuffer was used without its GL context current");
        return false;
    }
    if (target != GL_RENDERBUFFER)
    {
        std::fprintf(stderr, "GL context: %s takes GL_RENDERBUFFER, not 0x%04X\n", what, target);
        return false;
    }
    return true;
}

GLuint BoundRenderbuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    return GLuint(bound);
}
} // namespace

GLContext* GLContext::Create(int api, GLContext* parent)
{
    // Replaced before the check below, so a caller's api value is neither used nor rejected when
    // there is a parent.
    if (parent != nullptr)
        api = parent->m_API;
    if (api != kGLContextAPIOpenGLES2 && api != kGLContextAPIOpenGLES3)
    {
        std::fprintf(stderr, "GL context: API %d is not OpenGL ES 2 or 3\n", api);
        return nullptr;
    }
    EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EGLContext native = MakeNative(display, parent != nullptr ? EGLContext(parent->m_Native) : EGL_NO_CONTEXT);
    if (native == EGL_NO_CONTEXT)
        return nullptr;
    GLContext* context = GLContextAccess::Make();
    context->m_Native = native;
    context->m_API = api;
    Registry& registry = Contexts();
    // Locked only now because Display() above takes the same mutex.
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (parent != nullptr)
        context->m_Group = parent->m_Group;
    else
    {
        context->m_Group = new GLShareGroup();
        registry.groups.push_back(context->m_Group);
    }
    ++context->m_Group->contexts;
    // This entry lets GetCurrent find the object from the handle EGL reports.
    registry.contexts[native] = context;
    return context;
}

void GLContext::Destroy(GLContext* context)
{
    if (context != nullptr)
        GLContextAccess::Free(context);
}

GLContext::~GLContext()
{
    EGLDisplay display = Display();
    // Framebuffer objects are not shared between contexts, so the name may be deleted only while
    // this context is current; otherwise it goes with the context. GetCurrent locks the registry,
    // so this has to come before the lock below.
    if (m_ReadFramebuffer != 0 && GetCurrent() == this)
        glDeleteFramebuffers(1, &m_ReadFramebuffer);
    // EGL defers destroying a context that is still current, so it is released first.
    if (eglGetCurrentContext() == EGLContext(m_Native))
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, EGLContext(m_Native));
    Registry& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.contexts.erase(EGLContext(m_Native));
    if (--m_Group->contexts == 0)
    {
        std::erase(registry.groups, m_Group);
        delete m_Group;
    }
}

void GLContext::ForgetLayer(GLLayer* layer)
{
    Registry& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Every group is searched because one layer may have given storage in several. Only the tie
    // goes: the renderbuffers keep their GL storage, so the generation stays as it is.
    for (GLShareGroup* group : registry.groups)
        std::erase_if(group->layers, [layer](const auto& entry) { return entry.second.layer == layer; });
}

bool GLContext::SetCurrent(GLContext* context)
{
    EGLDisplay display = Display();
    // Without a display no context of this class can be current, so asking for none succeeds.
    if (display == EGL_NO_DISPLAY)
        return context == nullptr;
    EGLContext native = context != nullptr ? EGLContext(context->m_Native) : EGL_NO_CONTEXT;
    if (eglGetCurrentContext() == native)
        return true;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, native) != EGL_TRUE)
    {
        LogEGL("eglMakeCurrent failed");
        NoteDisplayFailure("a GL context could not be made current; frames cannot be drawn");
        return false;
    }
    return true;
}

GLContext* GLContext::GetCurrent()
{
    EGLContext native = eglGetCurrentContext();
    if (native == EGL_NO_CONTEXT)
        return nullptr;
    Registry& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // A context made current by other code is not in the registry and gives null.
    auto found = registry.contexts.find(native);
    return found != registry.contexts.end() ? found->second : nullptr;
}

int GLContext::GetAPI() const
{
    return m_API;
}

const GLShareGroup* GLContext::GetShareGroup() const
{
    return m_Group;
}

void* GLContext::GetNativeHandle() const
{
    return m_Native;
}

bool GLContext::RenderbufferStorageFromLayer(unsigned target, GLLayer* layer)
{
    if (!CheckCurrent(this, target, "renderbuffer storage from a layer"))
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    if (renderbuffer == 0)
    {
        std::fprintf(stderr, "GL context: no renderbuffer is bound to take a layer's storage\n");
        return false;
    }
    if (layer == nullptr)
    {
        {
            // The inner block releases the mutex before the GL call.
            std::lock_guard<std::mutex> lock(Contexts().mutex);
            m_Group->layers.erase(renderbuffer);
            ++m_Group->storageGeneration;
        }
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    const int width = layer->GetPixelWidth();
    const int height = layer->GetPixelHeight();
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
    if (width < 1 || height < 1 || width > maximum || height > maximum)
    {
        std::fprintf(stderr, "GL context: a layer of %d x %d pixels is outside 1 to %d\n", width, height, int(maximum));
        return false;
    }
    // GL keeps earlier errors until they are read; they are drained so that the check below sees
    // only the storage call's own error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
    {
        std::fprintf(stderr, "GL context: the layer's storage of %d x %d failed (GL error 0x%04X)\n", width, height,
                     error);
        return false;
    }
    std::lock_guard<std::mutex> lock(Contexts().mutex);
    // Recorded only once GL accepted the storage. Giving storage to the same renderbuffer again
    // overwrites its entry, and the raised generation makes the next present attach it anew.
    m_Group->layers[renderbuffer] = GLLayerStorage{layer, width, height};
    ++m_Group->storageGeneration;
    return true;
}

bool GLContext::PresentRenderbuffer(unsigned target)
{
    if (!CheckCurrent(this, target, "present"))
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    GLLayerStorage storage;
    uint64_t generation = 0;
    {
        // The tie and the generation are copied under one lock so they match, and the lock is
        // dropped before the slow readback and the calls into layer and sink.
        std::lock_guard<std::mutex> lock(Contexts().mutex);
        auto found = m_Group->layers.find(renderbuffer);
        if (renderbuffer != 0 && found != m_Group->layers.end())
            storage = found->second;
        generation = m_Group->storageGeneration;
    }
    // Also covers renderbuffer 0, for which nothing was copied.
    if (storage.layer == nullptr)
    {
        std::fprintf(stderr, "GL context: the bound renderbuffer has no layer storage to present\n");
        return false;
    }
    GLLayer* layer = storage.layer;
    FrameSink* sink = layer->GetFrameSink();
    const int width = storage.width;
    const int height = storage.height;
    if (sink == nullptr)
        return true; // nowhere to show it
    // Skipping avoids the readback, which makes the CPU wait for the GPU. The layer still counts
    // the frame as presented, but its kept pixels are not updated.
    if (!sink->WantsNextFrame())
    {
        sink->SkipFrame();
        layer->NotePresented();
        return true;
    }

    // The caller's read framebuffer is remembered and bound again after the readback, so
    // presenting does not disturb its drawing state.
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    if (m_ReadFramebuffer == 0)
        glGenFramebuffers(1, &m_ReadFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ReadFramebuffer);
    // The name alone is not enough: if renderbuffer 5 is deleted and a new one gets name 5 and
    // layer storage, the name matches but the generation has gone from, say, 3 to 4, so it is
    // attached again.
    if (m_ReadAttachment != renderbuffer || m_ReadGeneration != generation)
    {
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        m_ReadAttachment = renderbuffer;
        m_ReadGeneration = generation;
    }
    // Rows of 4-byte pixels are packed tightly at every alignment but 8 with an odd width.
    GLint previousPack = 4;
    // At width 3 a row is 12 bytes, which alignment 8 would pad to 16 and overrun the buffer;
    // alignment 4 keeps it at 12. An even width gives a multiple of 8. previousPack stays 4 when
    // nothing needs restoring.
    if (width % 2 != 0)
    {
        glGetIntegerv(GL_PACK_ALIGNMENT, &previousPack);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    // Widened before multiplying so that the byte count is not computed in int.
    m_Pixels.resize(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    if (previousPack != 4)
        glPixelStorei(GL_PACK_ALIGNMENT, previousPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));

    // GL rows run bottom-up: the frame starts at the last row and steps back.
    const ptrdiff_t stride = ptrdiff_t(width) * 4;
    FrameImage frame;
    // For 4 x 3 pixels the stride is 16: top points at byte 32, the next row down is at 16 and the
    // last at 0. The frame points into m_Pixels, so the buffer must stay unchanged until PutFrame
    // returns.
    frame.top = m_Pixels.data() + stride * (height - 1);
    frame.width = width;
    frame.height = height;
    frame.rowStride = -stride;
    if (!sink->PutFrame(frame))
    {
        NoteDisplayFailure("a presented frame could not be shown or written");
        return false;
    }
    // Reached only when the sink took the frame, so a refused one is neither counted nor kept.
    layer->NotePresented();
    layer->KeepShownPixels(m_Pixels, width, height);
    return true;
}

int GetMaxGLRenderbufferSize()
{
    // -1 means not asked yet. Only a successful query is stored, so after a failure, which returns
    // 0, the next call tries again.
    static int s_Maximum = -1;
    if (s_Maximum >= 0)
        return s_Maximum;
    // Remembered because the probe must be made current to be asked.
    GLContext* previous = GLContext::GetCurrent();
    GLContext* probe = GLContext::Create(kGLContextAPIOpenGLES3);
    if (probe == nullptr || !GLContext::SetCurrent(probe))
    {
        // Destroy ignores null, so this serves both a failed creation and a failed switch.
        GLContext::Destroy(probe);
        return 0;
    }
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
    // Destroying the current probe leaves no context current, so the caller's is restored
    // afterwards.
    GLContext::Destroy(probe);
    GLContext::SetCurrent(previous);
    s_Maximum = maximum;
    return s_Maximum;
}
