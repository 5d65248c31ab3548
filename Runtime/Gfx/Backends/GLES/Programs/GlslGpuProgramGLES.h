// GlslGpuProgramGLES: one GL program built from a GLSL text holding every stage in "#ifdef VERTEX" ...
// "#endif" style blocks. Creation cuts and compiles the stages, binds the vertex inputs by name, links and
// reflects the uniforms into the program's parameter table; the device applies it with a values buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslStageTexts.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"

class GfxDeviceGLES;
class GLDispatchGLES;

/// The program's stages, as its stage flags are indexed.
enum GlslStageGLES : int
{
    kGlslStageVertex = 1,
    kGlslStageFragment = 2,
    kGlslStageGeometry = 3,
    kGlslStageHull = 4,
    kGlslStageDomain = 5,
};

/// GLSL program kind, whatever GLSL type it was made from.
inline constexpr int32_t kGpuProgramKindGLSL = 6;

class GlslGpuProgramGLES : public GpuProgram
{
public:
    /// An empty source gives a supported program without GL objects. A failure prints "Note: Creation of
    /// internal variant of shader '%s' failed.\n" and leaves the program unsupported.
    GlslGpuProgramGLES(const std::string& source, CreateGpuProgramOutput& out, const char* shaderName = nullptr);
    ~GlslGpuProgramGLES() override;
    /// Empty: the device applies GL programs through ApplyParameterBuffer.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}

    /// Binds the program and applies a values buffer: the global values, one block per constant buffer of
    /// the parameters (into its shadow), the textures and the buffers. `size` bounds every read.
    void ApplyParameterBuffer(GfxDeviceGLES& device, const GpuProgramParameters& params, const uint8_t* buffer,
                              size_t size);

    GLuint GetProgram() const { return m_Program; }
    bool HasStage(int stage) const { return stage > 0 && stage < 6 && m_Stages[stage]; }
    int GetGeometryInputTopology() const { return m_GeometryTopology; }
    int GetPatchVertices() const { return m_PatchVertices; }
    bool UsesPatches() const { return m_Stages[kGlslStageHull] || m_Stages[kGlslStageDomain]; }

private:
    bool BuildFromSource(GLDispatchGLES& dispatch, const std::string& source, VertexChannelMap& channels);
    bool CompileAndLink(GLDispatchGLES& dispatch, const std::string texts[6], VertexChannelMap& channels);
    /// After a failed fragment compile: where the device needs it and the text has cube lookups with a level
    /// or gradients, compiles the text again with them rewritten (and says so); true when that compiles.
    bool RetryFragmentWithCubeLodWorkaround(GLDispatchGLES& dispatch, const std::string& fragment);
    /// Reflects the linked program into the parameters; false (logged) for a uniform it cannot name safely.
    bool PrepareParameters(GfxDeviceGLES& device, GpuProgramParameters& params);
    void SetCachedUniform(GLDispatchGLES& dispatch, int columns, bool isInt, int location, const float* value);

    std::vector<uint8_t> m_UniformCache; ///< 16 bytes per uniform location, all 0xFF at first
    GLuint m_Shaders[6] = {};
    bool m_Stages[6] = {};
    GLuint m_Program = 0;
    int32_t m_GeometryTopology = 0;
    int32_t m_PatchVertices = 0;
};

/// Installs the GLSL program factory of this back end (the GL device does so when it is created).
void InstallGlslGpuProgramFactory();
