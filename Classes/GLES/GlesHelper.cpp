// Context operations of the shell.
#include "Classes/GLES/GlesHelper.h"

#include <GLES3/gl3.h>

#include <cstdio>

#include "Classes/Display/DisplaySurface.h"
#include "Platform/Display/GLContext.h"

// Creates contexts, switches the current one for a scope and manages layer storage through
// GLContext, with a null context making the switch and storage calls do nothing.
GLContext* CreateSharedGLContext(GLContext* parent, int api)
{
    return GLContext::Create(parent != nullptr ? parent->GetAPI() : api, parent);
}

GLContextScope::GLContextScope(GLContext* context)
{
    m_Previous = GLContext::GetCurrent();
    m_Made = context;
    if (m_Made != nullptr && m_Made != m_Previous)
        GLContext::SetCurrent(m_Made);
}

// The api test precedes the cast, because a record with api 4 is not a GLES record and has no such
// context to read.
GLContextScope::GLContextScope(const QuarnDisplaySurfaceBase* surface)
    : GLContextScope(surface != nullptr && surface->api != 4
                         ? static_cast<const QuarnDisplaySurfaceGLES*>(surface)->context
                         : nullptr)
{
}

GLContextScope::~GLContextScope()
{
    // Same test as in the constructor, so a scope that switched nothing restores nothing.
    if (m_Made != nullptr && m_Made != m_Previous)
        GLContext::SetCurrent(m_Previous);
}

bool AttachLayerStorage(GLContext* context, GLLayer* layer)
{
    return context != nullptr && context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, layer);
}

void DetachLayerStorage(GLContext* context)
{
    if (context != nullptr)
        context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, nullptr);
}

void CheckGLError(const char* source, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), source, line);
}
