#include <gtest/gtest.h>

#include "Runtime/Gfx/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/GLES/Tests/GLTestSupport.h"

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
