// Shader objects and programs on the dispatch object: compilation, the failure reports, linking and deletion
// that keeps the cached program consistent.
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
}

// Creates the shader object and starts its compilation without asking for the result; CheckShader
// does that. A return of 0 means refused, and callers treat 0 as a stage that is not there.
GLuint GLDispatchGLES::CompileShader(int stage, const char* text)
{
    // The cast turns a negative stage into a huge number, so one comparison covers both ends: -1
    // becomes 4294967295 and is refused before it can index shaderStage.
    if (uint32_t(stage) >= 6u || text == nullptr)
    {
        ErrorString(FormatString("GLDispatchGLES::CompileShader: stage %d or its text refused", stage));
        return 0;
    }
    const GLuint shader = gl.glCreateShader(m_Constants->shaderStage[stage]);
    // With no length array GL reads the text up to its terminating zero, so the string must be
    // zero-terminated.
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// Takes the name by reference because a failed shader is deleted here and the caller's variable
// becomes kGLDeletedName. That value keeps "was built and failed" apart from 0, "never built".
bool GLDispatchGLES::CheckShader(GLuint& shader)
{
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0)
        LogMessageAt("GLSL compilation failed, no infolog provided", __LINE__, kLogModeError);
    else
    {
        // One zeroed byte beyond the reported length keeps the text terminated whatever the driver
        // writes.
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength >= 1)
        {
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            gl.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            const GLenum stage = ShaderStageFromGLShaderType(GLenum(type));
            const char* stageText = stage < 6 ? m_Constants->shaderStageText[stage] : "0xBEEFBEEF";
            ConsolePrintf("-------- Shader compilation failed\n");
            ConsolePrintLines(source.data(), -1);
            ConsolePrintf("-------- failed compiling:\n");
            ConsolePrintLines(stageText, -1);
            // The driver's log says what failed; it follows the stage it belongs to.
            ConsolePrintLines(log.data(), -1);
        }
    }
    if (shader != 0 && shader != kGLDeletedName)
    {
        gl.glDeleteShader(shader);
        shader = kGLDeletedName;
    }
    return false;
}

// Leaves kGLDeletedName behind, so a second call on the same variable does nothing. GL keeps a
// shader that is still attached to a program alive until that program lets go of it.
void GLDispatchGLES::DeleteShader(GLuint& shader)
{
    if (shader == 0 || shader == kGLDeletedName)
        return;
    gl.glDeleteShader(shader);
    shader = kGLDeletedName;
}

GLuint GLDispatchGLES::CreateProgramEmpty()
{
    return gl.glCreateProgram();
}

// Attaches the stages but does not link, because attribute locations must be bound between the two
// steps. Absent (0) and deleted stages are left out.
GLuint GLDispatchGLES::CreateProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry,
                                     GLuint fragment)
{
    const GLuint program = gl.glCreateProgram();
    for (GLuint shader : {vertex, control, evaluation, geometry, fragment})
        if (shader != 0 && shader != kGLDeletedName)
            gl.glAttachShader(program, shader);
    return program;
}

// Links at once, as a compute program has no vertex inputs to place first; the link status is left
// for CheckProgram.
GLuint GLDispatchGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = gl.glCreateProgram();
    if (compute != 0 && compute != kGLDeletedName)
        gl.glAttachShader(program, compute);
    gl.glLinkProgram(program);
    return program;
}

void GLDispatchGLES::LinkProgram(GLuint program)
{
    gl.glLinkProgram(program);
}

bool GLDispatchGLES::CheckProgram(GLuint& program)
{
    GLint status = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetProgramInfoLog(program, logLength, nullptr, log.data());
        LogMessageAt(FormatString("-------- GLSL link error: %s\n\n", log.data()), __LINE__, kLogModeError);
    }
    else
        LogMessageAt("-------- GLSL link failed, no info log provided.", __LINE__, kLogModeError);
    // Also replaces the caller's name with kGLDeletedName, so a caller that uses 0 for "no
    // program" has to reset it.
    DeleteProgram(program);
    return false;
}

void GLDispatchGLES::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == kGLDeletedName)
        return;
    // The cached program must be forgotten before its name is deleted: GL may give the same number
    // to a later program, which would then look as if it were already in use. Unbinding also lets
    // GL destroy the object now, since deletion of a current program is put off.
    if (m_Program == program)
    {
        m_Program = 0;
        m_ProgramUsesPatches = false;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kGLDeletedName;
}
