// GLContextMapGLES: the native GL contexts the device has rendered with, each with the framebuffer it renders
// into by default and its own vertex array object; making one current resets the GL state cache for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/Gfx/GLES/Dispatch/GLHeaders.h"

class GLDispatchGLES;

/// What the device keeps per native context.
struct GLContextRecordGLES
{
    GLuint defaultFramebuffer = 0; ///< the shell's surface framebuffer for its context, else 0
    GLuint vertexArray = 0;        ///< 0 without vertex array objects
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
