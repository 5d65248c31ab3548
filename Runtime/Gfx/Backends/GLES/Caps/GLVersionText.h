// The parts of a GL version text capability detection reads: the ES version number, the driver's own version
// text and the driver version shown to the user.
#pragma once

#include <string>

struct GLVersionText
{
    int esVersionNumber = 0;   ///< the number after "OpenGL ES ", 0 when the text is not of that form
    std::string apiString;     ///< the driver's own version text (the fourth word and the rest), else "n/a"
    std::string driverVersion; ///< the text, prefixed with "OpenGL " unless its first word is "OpenGL"
};

/// Splits `version` (null reads as empty) at spaces into at most four words, skipping empty ones; the fourth
/// keeps the rest of the text.
GLVersionText ParseGLVersionText(const char* version);
