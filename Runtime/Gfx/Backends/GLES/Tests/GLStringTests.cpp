/*
 * Checks, one table row at a time, two parsers of driver text: the search for a name in an
 * extension list and the split of a GL version string. Both work on plain text, so the tests use
 * no GL context fixture. Null and empty inputs have rows of their own and are part of what the
 * parsers must accept.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Gfx/Backends/GLES/Caps/GLExtensionList.h"
#include "Runtime/Gfx/Backends/GLES/Caps/GLVersionText.h"

namespace
{
// A name counts only when spaces or the ends of the list enclose it, so "GL_A GL_B" is not found
// as one name even where the list holds that very text.
TEST(GLExtensionList, MatchesWholeNamesOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        // A name that first occurs as the start of a longer one is still found on its own further on.
        {"GL_EXT_sRGB_write_control GL_EXT_sRGB", "GL_EXT_sRGB", true},
        {"GL_EXT_sRGB_write_control", "GL_EXT_sRGB", false},
        // A name that occurs only as the end of a longer one is not there.
        {"GL_WEBGL_depth_texture", "WEBGL_depth_texture", false},
        {"GL_WEBGL_depth_texture WEBGL_depth_texture", "WEBGL_depth_texture", true},
        {"GL_OES_texture_3D", "GL_OES_texture_3D", true},
        {"GL_A GL_OES_texture_3D GL_B", "GL_OES_texture_3D", true},
        {"  GL_A   GL_B  ", "GL_B", true},
        {"GL_A GL_B ", "GL_A GL_B", false},
        {"", "GL_A", false},
        {"GL_A", "", false},
        {nullptr, "GL_A", false},
        {"GL_A", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionListContains(c.list, c.name), c.found)
            << "\"" << (c.list ? c.list : "(null)") << "\" / \"" << (c.name ? c.name : "(null)") << "\"";
}

TEST(GLVersionText, SplitsIntoTheESNumberTheDriverTextAndTheShownVersion)
{
    struct Case
    {
        const char* text;
        // Only the major number: "3.2" gives 3. Text that is not ES gives 0, and a number too
        // large for an int stops at 0x7FFFFFFF.
        int esVersion;
        const char* api;
        // The input unchanged, spaces included, except that "OpenGL " is put in front when the
        // word is absent.
        const char* driver;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Apple A7  GPU - 75.9.3", 3, "Apple A7  GPU - 75.9.3", "OpenGL ES 3.0 Apple A7  GPU - 75.9.3"},
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, "Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6"},
        {"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
        {"  OpenGL   ES   3.1   build 7 ", 3, "build 7 ", "  OpenGL   ES   3.1   build 7 "},
        {"4.1 Metal - 76.3", 0, "n/a", "OpenGL 4.1 Metal - 76.3"},
        {"OpenGL 4.5.0 NVIDIA", 0, "n/a", "OpenGL 4.5.0 NVIDIA"},
        {"OpenGL ES", 0, "n/a", "OpenGL ES"},
        {"OpenGL ES 99999999999999999999 x", 0x7FFFFFFF, "x", "OpenGL ES 99999999999999999999 x"},
        {"", 0, "n/a", "OpenGL "},
        {nullptr, 0, "n/a", "OpenGL "},
    };
    for (const Case& c : cases)
    {
        const GLVersionText version = ParseGLVersionText(c.text);
        // A std::string must not be built from a null pointer, so the null row gets a label of its
        // own.
        const std::string label = c.text != nullptr ? c.text : "(null)";
        EXPECT_EQ(version.esVersionNumber, c.esVersion) << label;
        EXPECT_EQ(version.apiString, c.api) << label;
        EXPECT_EQ(version.driverVersion, c.driver) << label;
    }
}
} // namespace
