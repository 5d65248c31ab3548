/*
 * Splits a GL version string into words and reads the ES number and driver text from them. "OpenGL
 * ES 3.2 build 7" gives number 3, API text "build 7" and the whole text as driver version, while
 * "4.6.0 Core" gives 0, "n/a" and "OpenGL 4.6.0 Core".
 */
#include "Runtime/Gfx/Backends/GLES/Caps/GLVersionText.h"

#include <cstdlib>
#include <vector>

GLVersionText ParseGLVersionText(const char* version)
{
    const std::string text = version != nullptr ? version : "";
    std::vector<std::string> words;
    size_t position = 0;
    while (position < text.size() && words.size() < 4)
    {
        while (position < text.size() && text[position] == ' ')
            ++position;
        if (position >= text.size())
            break;
        // With three words taken, the rest goes in unsplit, inner spaces included, so a driver
        // text of several words survives whole.
        if (words.size() == 3)
        {
            words.push_back(text.substr(position));
            break;
        }
        const size_t end = text.find(' ', position);
        words.push_back(text.substr(position, end == std::string::npos ? std::string::npos : end - position));
        position = end == std::string::npos ? text.size() : end;
    }

    GLVersionText result;
    result.apiString = "n/a";
    if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        // The leading integer of the word, as atoi reads it, but clamped instead of overflowing.
        const long number = std::strtol(words[2].c_str(), nullptr, 10);
        result.esVersionNumber = number > 0x7FFFFFFFL ? 0x7FFFFFFF : (number < -0x7FFFFFFFL ? -0x7FFFFFFF : int(number));
        if (words.size() == 4)
            result.apiString = words[3];
    }
    result.driverVersion = !words.empty() && words[0] == "OpenGL" ? text : "OpenGL " + text;
    return result;
}
