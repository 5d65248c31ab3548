// The completeness check of a framebuffer and its report.
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

#ifndef GL_FRAMEBUFFER_INCOMPLETE_FORMATS
#define GL_FRAMEBUFFER_INCOMPLETE_FORMATS 0x8CDA
#endif
#ifndef GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER
#define GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER 0x8CDB
#endif
#ifndef GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER
#define GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER 0x8CDC
#endif

namespace
{
const char* StatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS:
        return "INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return "unknown error";
    }
}

// Any type besides the two object kinds prints as GL_NONE.
const char* ObjectTypeName(GLint type)
{
    switch (type)
    {
    case GL_RENDERBUFFER:
        return "GL_RENDERBUFFER";
    case GL_TEXTURE:
        return "GL_TEXTURE";
    default:
        return "GL_NONE";
    }
}
} // namespace

// Binds the framebuffer through the cached setter, asks GL for its status and binds the previous
// one again. Only bit 0 of reportFlags matters: 1 or 3 logs a failure, 0 or 2 just returns it.
bool GLDispatchGLES::CheckFramebufferComplete(GLuint framebuffer, int reportFlags)
{
    // Without the entry point the answer is false, the same as for an incomplete framebuffer, and
    // nothing is logged.
    if (gl.glCheckFramebufferStatus == nullptr)
        return false;
    const GLuint previous = m_Framebuffers[0];
    BindFramebuffer(0, framebuffer);
    // GL_FRAMEBUFFER means the draw binding in this query, which is the one set at index 0.
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete && (reportFlags & 1) != 0)
    {
        std::string report = FormatString("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n",
                                          StatusName(status));
        // The default framebuffer has no attachment points to name.
        if (framebuffer != 0 && gl.glGetFramebufferAttachmentParameteriv != nullptr)
        {
            // Adds one line for an attachment point that holds an object. The leading arguments
            // fill the format before type and name, so colour point 2 passes its index for the
            // first %d while depth and stencil pass nothing.
            auto attachment = [&](GLenum point, const char* format, auto... leading) {
                GLint type = GL_NONE;
                GLint name = 0;
                gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                         &type);
                // An empty point has no object to name, so it adds no line.
                if (type == GL_NONE)
                    return;
                gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                         &name);
                if (name != 0)
                    report += FormatString(format, leading..., ObjectTypeName(type), int(name));
            };
            // maxMRTs bounds the walk: with 4, colour points 0 to 3 are read.
            for (int i = 0; i < m_Caps->maxMRTs; ++i)
                attachment(GLenum(GL_COLOR_ATTACHMENT0 + i), "GL_COLOR_ATTACHMENT%d Type:%s Value:%d\n", i);
            attachment(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT Type:%s Value:%d\n");
            attachment(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT Type:%s Value:%d\n");
        }
        ErrorString(report);
    }
    // The attachment queries above read the bound framebuffer, so the old binding returns only
    // after the report is built.
    BindFramebuffer(0, previous);
    return complete;
}
