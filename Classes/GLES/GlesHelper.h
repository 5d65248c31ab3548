// The shell's OpenGL ES context operations: a context in the engine's share group, a scoped switch of the
// current context, layer storage for the bound renderbuffer and the error check after every GL call.
#pragma once

class GLContext;
class GLLayer;
struct QuarnDisplaySurfaceBase;

/// With a parent: a new context of the parent's API in its share group (`api` is not read); else a new
/// context of `api`. Null when none can be made.
GLContext* CreateSharedGLContext(GLContext* parent, int api);

/// Makes a context current for its lifetime and restores the one that was current, when the two differ.
class GLContextScope
{
public:
    explicit GLContextScope(GLContext* context);
    /// A GLES record's context; a Metal record (or null) does nothing.
    explicit GLContextScope(const QuarnDisplaySurfaceBase* surface);
    ~GLContextScope();
    GLContextScope(const GLContextScope&) = delete;
    GLContextScope& operator=(const GLContextScope&) = delete;

private:
    GLContext* m_Previous = nullptr;
    GLContext* m_Made = nullptr;
};

/// Layer storage for the renderbuffer bound in `context` (which is current); false when refused.
bool AttachLayerStorage(GLContext* context, GLLayer* layer);
/// Leaves the bound renderbuffer without layer storage.
void DetachLayerStorage(GLContext* context);

/// Prints "OpenGLES error 0x%04X in %s:%i\n" for a pending GL error and goes on.
void CheckGLError(const char* source, int line);
#define QUARN_GL_CHECK() CheckGLError("Classes/Quarn/GlesHelper", __LINE__)
