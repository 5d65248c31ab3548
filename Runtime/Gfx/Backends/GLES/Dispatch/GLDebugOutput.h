// The GL debug callback and the texts it prints for the driver's source, type and severity values.
#pragma once

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

/// Texts of the debug values; null for values outside the known ones.
const char* GLDebugSourceText(GLenum source);
const char* GLDebugTypeText(GLenum type);
const char* GLDebugSeverityText(GLenum severity);

/// Prints one driver message as "OPENGL DEBUG: source: type(severity) id: message (file:line, function)".
/// `userData` is the address of the call-site record's function field (or null). The message 131222 about
/// glClear is dropped on Tegra GPUs.
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                        const GLchar* message, const void* userData);
