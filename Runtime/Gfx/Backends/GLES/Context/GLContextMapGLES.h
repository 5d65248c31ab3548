// GLContextMapGLES: the native GL contexts the device has rendered with, each with the framebuffer it renders
// into by default and its own vertex array object; making one current resets the GL state cache for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"
#include "Runtime/Gfx/Backends/GLES/Framebuffers/FramebufferManagerGLES.h"

class GLDispatchGLES;
struct RenderSurfaceBase;

/// What the device keeps per native context.
struct GLContextRecordGLES
{
    GLuint defaultFramebuffer = 0; ///< the shell's surface framebuffer for its context, else 0
    GLuint vertexArray = 0;        ///< 0 without vertex array objects
    std::unique_ptr<FramebufferManagerGLES> framebuffers;
};

class GLContextMapGLES
{
public:
    explicit GLContextMapGLES(GLDispatchGLES& dispatch);
    /// Deletes the vertex arrays of the records (in the current context).
    ~GLContextMapGLES();
    GLContextMapGLES(const GLContextMapGLES&) = delete;
    GLContextMapGLES& operator=(const GLContextMapGLES&) = delete;

    /// The value that names the first context made current.
    static void* FirstContextMarker() { return reinterpret_cast<void*>(uintptr_t(1)); }

    /// Makes the record of `context` current (made when new; the first-context marker selects the first one,
    /// or the context current on this thread when there is none yet), then resets the GL state cache.
    GLContextRecordGLES* MakeCurrent(void* context);
    GLContextRecordGLES* CurrentRecord() const { return m_Current; }
    void* CurrentContext() const { return m_CurrentContext; }
    GLuint DefaultFramebuffer() const;
    /// The current context's framebuffer manager; null before a context was made current.
    FramebufferManagerGLES* CurrentFramebufferManager() const
    {
        return m_Current != nullptr ? m_Current->framebuffers.get() : nullptr;
    }
    /// Leaves the surface's texture and renderbuffers for the other contexts to drop their framebuffer objects
    /// when they are next current.
    void DeferSurfaceDeletion(const RenderSurfaceBase* surface);
    /// The same for a renderbuffer deleted by its name.
    void DeferRenderbufferDeletion(GLuint renderbuffer);
    /// The GL contexts are gone: every manager forgets its framebuffer objects without GL calls.
    void ForgetAll();
    /// The current record's vertex array, made again when GL no longer knows it.
    GLuint DefaultVertexArray();
    size_t Size() const { return m_Records.size(); }

private:
    GLDispatchGLES& m_Dispatch;
    std::map<void*, GLContextRecordGLES> m_Records;
    void* m_CurrentContext = nullptr;
    GLContextRecordGLES* m_Current = nullptr;
    void* m_FirstContext = nullptr;
};
