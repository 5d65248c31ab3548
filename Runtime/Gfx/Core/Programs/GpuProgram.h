// GpuProgram: the base of every back end's compiled program of one stage, the factory that turns a program
// type and its source into one, and the output a creation fills.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Gfx/Core/Caps/GraphicsCapsGLES.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GpuProgramParameters;
class VertexChannelMap;

/// Program types of the binary shader data: 2-5 OpenGL ES GLSL, 6-8 OpenGL core GLSL, 23/24 Metal.
enum GpuProgramType : int32_t
{
    kGpuProgramNone = 0,
    kGpuProgramLegacy = 1,
    kGpuProgramGLES31AEP = 2,
    kGpuProgramGLES31 = 3,
    kGpuProgramGLES3 = 4,
    kGpuProgramGLES = 5,
    kGpuProgramGLCore32 = 6,
    kGpuProgramGLCore41 = 7,
    kGpuProgramGLCore43 = 8,
    kGpuProgramMetalVS = 23,
    kGpuProgramMetalFS = 24,
};

class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    /// Binds the program and uploads the values of one values buffer.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valuesBuffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }
    int32_t GetKind() const { return m_Kind; }

protected:
    int32_t m_Kind = -1;
    intptr_t m_BackEndValue = 0;
    bool m_NotSupported = false;
};

/// What a creation fills: the parameter table and the vertex channel map, each made on first request and
/// freed with the output.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& GetParams();
    VertexChannelMap& GetChannels();
    GpuProgramParameters* params = nullptr;
    VertexChannelMap* channels = nullptr;
};

/// Makes a GLSL program of `kind`; installed by the GL back end.
using GlslGpuProgramFactory = GpuProgram* (*)(int kind, const std::string& source, CreateGpuProgramOutput& out);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);

/// The program for `type` on the real device (its renderer and GL level), or null. Types 0 and above 24 log
/// "GpuProgram creation error: ..." as a warning; types the device cannot run give null silently.
GpuProgram* CreateGpuProgram(int type, const std::string& source, CreateGpuProgramOutput& out);
/// The same for an explicit renderer and GL caps block.
GpuProgram* CreateGpuProgramFor(GfxDeviceRenderer renderer, const GraphicsCapsGLES& gles, int type,
                                const std::string& source, CreateGpuProgramOutput& out);
/// Whether the current device cannot use programs of `type`.
bool IsGpuProgramTypeUnsupported(int type);
bool IsGpuProgramTypeUnsupportedFor(GfxDeviceRenderer renderer, const GraphicsCapsGLES& gles, int type);
