#include <gtest/gtest.h>

#include "Runtime/Gfx/GLES/Programs/GlslGpuProgramGLES.h"

TEST(GlslGpuProgramGLES, TheFactoryMakesGLSLProgramsOfTheRequestedKind)
{
    InstallGlslGpuProgramFactory();
    GraphicsCapsGLES es2;
    es2.glesLevel = 1;
    CreateGpuProgramOutput out;
    GpuProgram* program = CreateGpuProgramFor(kGfxRendererOpenGLES20, es2, 5, "#version 100\n", out);
    ASSERT_NE(dynamic_cast<GlslGpuProgramGLES*>(program), nullptr);
    EXPECT_EQ(program->GetKind(), 5);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(static_cast<GlslGpuProgramGLES*>(program)->GetSource(), "#version 100\n");
    delete program;
    EXPECT_EQ(CreateGpuProgramFor(kGfxRendererOpenGLES20, es2, 4, "", out), nullptr);
    SetGlslGpuProgramFactory(nullptr);
}
