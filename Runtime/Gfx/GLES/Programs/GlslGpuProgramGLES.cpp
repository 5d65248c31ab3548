// The GL back end's program objects made by the factory.
#include "Runtime/Gfx/GLES/Programs/GlslGpuProgramGLES.h"

GlslGpuProgramGLES::GlslGpuProgramGLES(int kind, const std::string& source, CreateGpuProgramOutput&)
    : m_Source(source)
{
    // Set in the body because m_Kind is inherited, and a constructor's initializer list can name
    // only the class's own members and its bases.
    m_Kind = kind;
}

void GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*)
{
}

void InstallGlslGpuProgramFactory()
{
    SetGlslGpuProgramFactory([](int kind, const std::string& source, CreateGpuProgramOutput& out) -> GpuProgram* {
        return new GlslGpuProgramGLES(kind, source, out);
    });
}
