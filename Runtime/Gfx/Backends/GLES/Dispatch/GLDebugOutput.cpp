// GL debug output: the callback that prints the driver's messages, the markers and the object labels.
#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDebugOutput.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

// The texts are string literals, so a caller may keep the pointer and must not free it.
const char* GLDebugSourceText(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API:
        return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
        return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER:
        return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY:
        return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION:
        return "Application";
    case GL_DEBUG_SOURCE_OTHER:
        return "Other";
    default:
        return nullptr;
    }
}

const char* GLDebugTypeText(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR:
        return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "performance";
    case GL_DEBUG_TYPE_OTHER:
        return "message";
    case GL_DEBUG_TYPE_MARKER:
        return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP:
        return "push group";
    case GL_DEBUG_TYPE_POP_GROUP:
        return "pop group";
    default:
        return nullptr;
    }
}

const char* GLDebugSeverityText(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH:
        return "high";
    case GL_DEBUG_SEVERITY_MEDIUM:
        return "medium";
    case GL_DEBUG_SEVERITY_LOW:
        return "low";
    case GL_DEBUG_SEVERITY_NOTIFICATION:
        return "notification";
    default:
        return nullptr;
    }
}

// SetupDebugOutput turns synchronous output on, so the driver runs this inside the GL call that
// raised the message and the call-site record can still describe that call. GL forbids GL calls
// from within a debug callback, so only recorded data is read here.
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                        const GLchar* message, const void* userData)
{
    // The pointer received is that of the record's function field, so the field's offset is taken
    // off to reach the start of the record. With 8-byte pointers, function lies 8 bytes in, after
    // dispatch. Null is tested first, because null minus 8 would look like a valid record below.
    const auto* site = static_cast<const GLDebugCallSite*>(
        userData != nullptr ? static_cast<const void*>(static_cast<const char*>(userData) -
                                                       offsetof(GLDebugCallSite, function))
                            : nullptr);
    const char* function = site != nullptr ? site->function : nullptr;
    const char* file = site != nullptr ? site->file : nullptr;
    const long line = site != nullptr ? long(site->line) : 0;
    // The id alone drops nothing: the record must also name glClear and the current caps must
    // report Tegra. Without a record, a function name or caps, the message is printed.
    if (id == 131222 && function != nullptr && std::strcmp(function, "glClear") == 0)
    {
        const GraphicsCapsGLES* caps = GetCurrentGraphicsCapsGLES();
        if (caps != nullptr && caps->isTegra)
            return;
    }
    // Passing null for %s is undefined behaviour, and an unknown enum value or an empty call site
    // does yield null here.
    auto orEmpty = [](const char* text) { return text != nullptr ? text : ""; };
    // Values without a text print as empty text.
    ConsolePrintf("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", orEmpty(GLDebugSourceText(source)),
                  orEmpty(GLDebugTypeText(type)), orEmpty(GLDebugSeverityText(severity)), int(id), orEmpty(message),
                  orEmpty(file), line, orEmpty(function));
}

void GLDispatchGLES::SetupDebugOutput()
{
    const GraphicsCapsGLES& caps = m_Caps->gles;
    if (!caps.hasDebugOutput || gl.glDebugMessageCallback == nullptr || gl.glDebugMessageControl == nullptr)
        return;
    // The mask has one bit per GLEnableCap, laid out like m_EnabledCaps. GL_DEBUG_OUTPUT is a
    // capability of KHR_debug only, so its bit is added and enabled just in that case.
    m_DebugOutputCaps = uint64_t(1) << kGLDebugOutputSynchronous;
    if (caps.hasKHRDebug)
    {
        m_DebugOutputCaps |= uint64_t(1) << kGLDebugOutput;
        Enable(kGLDebugOutput);
    }
    Enable(kGLDebugOutputSynchronous);
    // The record is emptied before the callback is registered, so a message raised during the
    // set-up calls below prints no stale location.
    m_DebugCallSite->function = nullptr;
    m_DebugCallSite->file = nullptr;
    m_DebugCallSite->line = 0;
    // GL stores this address and hands it back with each message, so the record has to stay in
    // place while the callback is registered. Passing another field would break the offset
    // arithmetic in GLDebugMessageCallback.
    gl.glDebugMessageCallback(&GLDebugMessageCallback, &m_DebugCallSite->function);
    // A later rule overrides an earlier one for the messages it matches, so everything is switched
    // on first and the noisy kinds are muted afterwards. In the opposite order this call would
    // undo the mutes.
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (caps.hasKHRDebug)
    {
        // The notification severity and the group types exist only with KHR_debug; without it
        // these calls would raise GL_INVALID_ENUM.
        gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                                 GL_FALSE);
        gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                                 GL_FALSE);
        gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                                 GL_FALSE);
    }
}

void GLDispatchGLES::InsertDebugMarker(const char* text)
{
    const GraphicsCapsGLES& caps = m_Caps->gles;
    if (!caps.hasDebugOutput || gl.glDebugMessageInsert == nullptr || text == nullptr)
        return;
    // Type and severity match a combination SetupDebugOutput mutes in either case, so markers do
    // not come back through the callback and flood the console. A length of -1 tells GL that the
    // text is null-terminated.
    gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                            caps.hasKHRDebug ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

void GLDispatchGLES::SetObjectLabel(GLLabelKind kind, GLuint name, GLsizei length, const char* text)
{
    const GraphicsCapsGLES& caps = m_Caps->gles;
    // The unsigned comparison also rejects negative kinds: -1 becomes 0xFFFFFFFF, which is above
    // the count. This keeps the table index below in range.
    if (!caps.hasDebugLabels || uint32_t(kind) >= uint32_t(kGLLabelKindCount))
        return;
    const GLenum glKind = m_Tables->labelKind[kind];
    // The length is passed on unchanged, and the two extensions mark null-terminated text
    // differently, so an explicit length suits both.
    if (caps.hasKHRDebug)
    {
        if (gl.glObjectLabel != nullptr)
            gl.glObjectLabel(glKind, name, length, text);
    }
    else if (gl.glLabelObjectEXT != nullptr)
        gl.glLabelObjectEXT(glKind, name, length, text);
}

// When labels are unavailable, the kind is out of range or the entry point is missing, neither
// length nor text is written, so a caller should initialise both beforehand.
void GLDispatchGLES::GetObjectLabel(GLLabelKind kind, GLuint name, GLsizei bufferSize, GLsizei* length, char* text)
{
    const GraphicsCapsGLES& caps = m_Caps->gles;
    if (!caps.hasDebugLabels || uint32_t(kind) >= uint32_t(kGLLabelKindCount))
        return;
    const GLenum glKind = m_Tables->labelKind[kind];
    if (caps.hasKHRDebug)
    {
        if (gl.glGetObjectLabel != nullptr)
            gl.glGetObjectLabel(glKind, name, bufferSize, length, text);
    }
    else if (gl.glGetObjectLabelEXT != nullptr)
        gl.glGetObjectLabelEXT(glKind, name, bufferSize, length, text);
}
