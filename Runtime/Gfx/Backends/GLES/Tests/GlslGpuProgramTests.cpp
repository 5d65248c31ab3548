#include <gtest/gtest.h>

#include <string>

#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslStageTexts.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

// Whatever GLSL type a program came from, it is of the one GLSL kind the device binds; without a GL device
// a non-empty text cannot be built.
TEST(GlslGpuProgramGLES, TheFactoryMakesGLSLProgramsOfTheOneGLSLKind)
{
    InstallGlslGpuProgramFactory();
    GraphicsCapsGLES es2;
    es2.glesLevel = 1;
    CreateGpuProgramOutput out;
    GpuProgram* program = CreateGpuProgramFor(kGfxRendererOpenGLES20, es2, 5, "", out);
    ASSERT_NE(dynamic_cast<GlslGpuProgramGLES*>(program), nullptr);
    EXPECT_EQ(program->GetKind(), kGpuProgramKindGLSL);
    EXPECT_TRUE(program->IsSupported()) << "an empty text is a program without GL objects";
    delete program;
    {
        ConsoleCapture console;
        program = CreateGpuProgramFor(kGfxRendererOpenGLES20, es2, 5, "#version 100\n", out);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetKind(), kGpuProgramKindGLSL);
        EXPECT_FALSE(program->IsSupported());
        EXPECT_EQ(console.Text(), "Note: Creation of internal variant of shader '<unknown>' failed.\n");
        delete program;
    }
    EXPECT_EQ(CreateGpuProgramFor(kGfxRendererOpenGLES20, es2, 4, "", out), nullptr);
    SetGlslGpuProgramFactory(nullptr);
}

// Cube lookups with a level or gradients are renamed in place: the text keeps its length and the rest.
TEST(GlslCubeLodWorkaround, CubeLodAndGradLookupsAreRenamedInPlace)
{
    struct Case
    {
        const char* text;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {"c = textureCubeLodEXT(s, d, 2.0);", true, "c = textureCubeLod   (s, d, 2.0);"},
        {"c = textureCubeGradEXT(s, d, x, y) + textureCubeLodEXT(s, d, 0.0);", true,
         "c = textureCubeGradARB(s, d, x, y) + textureCubeLod   (s, d, 0.0);"},
        {"c = textureCube(s, d) + texture2DLodEXT(t, uv, 1.0);", false,
         "c = textureCube(s, d) + texture2DLodEXT(t, uv, 1.0);"},
        {"textureCubeLod", false, "textureCubeLod"},
        {"textureCubeLodEXT", true, "textureCubeLod   "},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(RewriteCubeLodLookups(text), c.found) << c.text;
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(text.size(), std::string(c.text).size());
    }
}
