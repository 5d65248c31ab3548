// The GL device's programs: the active GLSL program and its parameters, values from property sheets, the
// uniform-buffer shadows, and the built-in matrices uploaded before draws.
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"

#include <limits>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Gfx/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Programs/GpuProgramParameters.h"

namespace
{
constexpr int kVertexProgramSlot = 1;
} // namespace

// Just the kVertexProgramSlot entry of each array is read. A null array, a null entry or a program
// of another kind clears both active pointers, which turns the property and matrix uploads below
// into no-ops.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* params[],
                                         const uint8_t* const buffers[])
{
    GpuProgram* program = programs != nullptr ? programs[kVertexProgramSlot] : nullptr;
    if (program == nullptr || program->GetKind() != kGpuProgramKindGLSL)
    {
        m_ActiveGlslProgram = nullptr;
        m_ActiveParams = nullptr;
        return;
    }
    m_ActiveGlslProgram = static_cast<GlslGpuProgramGLES*>(program);
    m_ActiveParams = params != nullptr ? params[kVertexProgramSlot] : nullptr;
    // The raw buffer comes without a length, so the largest size_t is passed as its size. Without
    // parameters the program is simply bound.
    if (m_ActiveParams != nullptr)
        m_ActiveGlslProgram->ApplyParameterBuffer(*this, *m_ActiveParams,
                                                  buffers != nullptr ? buffers[kVertexProgramSlot] : nullptr,
                                                  std::numeric_limits<size_t>::max());
    else
        BindProgram(m_ActiveGlslProgram->GetProgram(), m_ActiveGlslProgram->UsesPatches(),
                    m_ActiveGlslProgram->GetPatchVertices());
    // A newly set program has not received the current matrices, so all three bits are raised and
    // each built-in matrix counts as changed.
    m_DirtyMask |= 7;
}

void GfxDeviceGLES::SetShaderProperties(const ShaderPropertySheet& properties)
{
    if (m_ActiveGlslProgram == nullptr || m_ActiveParams == nullptr)
        return;
    // The scratch vector is a member reused between calls, so the values of the previous sheet
    // must go first.
    m_ScratchValues.clear();
    const_cast<GpuProgramParameters*>(m_ActiveParams)->WriteValues(properties, m_ScratchValues);
    m_ActiveGlslProgram->ApplyParameterBuffer(*this, *m_ActiveParams, m_ScratchValues.data(), m_ScratchValues.size());
}

bool GfxDeviceGLES::IsShaderActive(ShaderType stage) const
{
    return m_ActiveGlslProgram != nullptr && m_ActiveGlslProgram->HasStage(stage);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The active pointers are dropped before the delete, otherwise the next property or matrix
    // upload would go through a freed program.
    if (program != nullptr && program == m_ActiveGlslProgram)
    {
        m_ActiveGlslProgram = nullptr;
        m_ActiveParams = nullptr;
    }
    delete program;
}

void GfxDeviceGLES::SetConstantBufferInfo(int id, int size)
{
    m_ConstantBuffers.Add(id, size);
}

void GfxDeviceGLES::UploadBuiltinMatrices(uint32_t dirty)
{
    if (m_ActiveGlslProgram == nullptr || m_ActiveParams == nullptr || (dirty & 7) == 0)
        return;
    const Matrix4x4f& view = m_BuiltinParamValues.Matrix(kShaderMatView);
    Matrix4x4f matrices[6];
    // The world-view product comes first because the next line, the transposes and the inverse are
    // built from it.
    MultiplyMatrices4x4(view, m_World, matrices[1]);
    MultiplyMatrices4x4(m_Projection, matrices[1], matrices[0]);
    matrices[2] = m_World;
    InvertMatrix4x4Affine(m_World, matrices[3]);
    Simd::TransposeMatrix4x4f(matrices[1], matrices[4]);
    Matrix4x4f inverse;
    InvertMatrix4x4Affine(matrices[1], inverse);
    // The transposed inverse of world-view keeps normals perpendicular to their surfaces under
    // non-uniform scale.
    Simd::TransposeMatrix4x4f(inverse, matrices[5]);
    // Each mask names the inputs of the matrix with that index: 1 is world, 2 view, 4 projection.
    // With dirty = 4 only entry 0 is sent, as 7 & 4 is set while 3 & 4 and 1 & 4 are zero.
    const uint32_t needs[6] = {7, 3, 1, 1, 3, 3};
    for (int i = 0; i < 6; ++i)
    {
        const GpuProgramParameters::BuiltinMatrixParameter& entry = m_ActiveParams->GetBuiltinMatrix(i);
        if (entry.index < 0 || (dirty & needs[i]) == 0)
            continue;
        if (entry.constantBuffer == 0)
        {
            m_Dispatch.gl.glUniformMatrix4fv(entry.index, 1, GL_FALSE, matrices[i].m_Data);
            continue;
        }
        // The low 16 bits are the buffer's id and the rest is Find's last argument: 0x00400003
        // splits into 3 and 0x40. The 64 bytes written are sixteen floats.
        const int shadow = m_ConstantBuffers.Find(entry.constantBuffer & 0xFFFF, -1, entry.constantBuffer >> 16);
        if (shadow >= 0)
            m_ConstantBuffers.Write(shadow, entry.index, matrices[i].m_Data, 64);
    }
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    GfxThreadableDevice::SetGpuProgramName(program, name);
    if (program == nullptr || name == nullptr || program->GetKind() != kGpuProgramKindGLSL)
        return;
    const GLuint glName = static_cast<GlslGpuProgramGLES*>(program)->GetProgram();
    if (glName != 0 && glName != kGLDeletedName)
        m_Dispatch.SetObjectLabel(kGLLabelProgram, glName, 0, name);
}
