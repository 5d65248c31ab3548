// GLContext: an OpenGL ES rendering context of the shell. Every context is an OpenGL ES 3.2 context of the
// system's GL driver on a surfaceless display (no window system), but it keeps and reports the API it was
// asked for, so code that branches on "API 3 or higher" reads the stored API. Contexts made with another as
// parent share its group (textures, buffers, renderbuffers). A layer (GLLayer.h) gives the bound
// renderbuffer its storage; presenting that renderbuffer hands its pixels to the layer's frame sink.
#pragma once

#include <cstdint>
#include <vector>

class GLLayer;
struct GLShareGroup;

/// Stored API codes of a context (the shell's rendering API codes for OpenGL ES).
enum GLContextAPI : int
{
    kGLContextAPIOpenGLES2 = 2,
    kGLContextAPIOpenGLES3 = 3,
};

class GLContext
{
public:
    /// A new context reporting `api` (2 or 3); with a parent it takes the parent's API and share group instead
    /// and `api` is not read. Null, with the reason logged, for another API or when the system gives none.
    static GLContext* Create(int api, GLContext* parent = nullptr);
    /// Destroys the context; when it is current, no context is current afterwards. Null is ignored.
    static void Destroy(GLContext* context);

    /// Makes `context` current on the calling thread; null leaves no context current. False (logged) when
    /// the system refuses.
    static bool SetCurrent(GLContext* context);
    /// The calling thread's current context, null when none.
    static GLContext* GetCurrent();

    /// The API the context was made for (not the version the driver gives, which is always 3.2).
    int GetAPI() const;
    /// Identifies the share group: equal for a context and every context made with it as parent.
    const GLShareGroup* GetShareGroup() const;
    /// The system's context handle.
    void* GetNativeHandle() const;

    /// Gives the renderbuffer bound to GL_RENDERBUFFER in this context (which must be current) RGBA8 storage of
    /// the layer's pixel size (bounds × contents scale) and ties it to the layer; a null layer unties the bound
    /// renderbuffer and leaves it without storage. `target` must be GL_RENDERBUFFER. False, logged, when the
    /// context is not current, no renderbuffer is bound, or the size is 0 or above the maximum.
    bool RenderbufferStorageFromLayer(unsigned target, GLLayer* layer);
    /// Reads back the bound renderbuffer tied to a layer (rows turned top-down) into the layer's frame sink.
    /// False, logged, when the context is not current, no tied renderbuffer is bound or the sink refuses.
    bool PresentRenderbuffer(unsigned target);

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

private:
    GLContext() = default;
    ~GLContext();
    friend struct GLContextAccess;
    friend class GLLayer;
    /// Unties a layer that goes away from every renderbuffer of every group.
    static void ForgetLayer(GLLayer* layer);

    void* m_Native = nullptr;
    int m_API = 0;
    GLShareGroup* m_Group = nullptr;
    unsigned m_ReadFramebuffer = 0;
    unsigned m_ReadAttachment = 0;
    uint64_t m_ReadGeneration = 0;
    std::vector<uint8_t> m_Pixels;
};

/// The largest renderbuffer side the system's contexts take (GL_MAX_RENDERBUFFER_SIZE), asked once of a
/// short-lived context; 0, logged, when no context can be made.
int GetMaxGLRenderbufferSize();
