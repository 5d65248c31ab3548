// GlslGpuProgramGLES: a GLSL program of one stage on the GL back end, as far as the program factory makes it
// (its kind and source); compilation per stage block and uniform reflection come with the GL device's programs.
#pragma once

#include <string>

#include "Runtime/Gfx/Programs/GpuProgram.h"

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(int kind, const std::string& source, CreateGpuProgramOutput& out);
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valuesBuffer) override;
    const std::string& GetSource() const { return m_Source; }

private:
    std::string m_Source;
};

/// Installs the GLSL program factory of this back end (the GL device does so when it is created).
void InstallGlslGpuProgramFactory();
