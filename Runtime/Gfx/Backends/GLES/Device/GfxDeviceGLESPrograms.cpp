// The GL device's programs: the active GLSL program and its parameters, values from property sheets, the
// uniform-buffer shadows, and the built-in matrices uploaded before draws.
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

namespace
{
// Holds one active GLSL program together with the parameter description it was set with, and sends
// values through that pair. SetShadersThreadable chooses the pair; SetShaderProperties and
// UploadBuiltinMatrices do nothing unless both halves are present. Matrix uploads are filtered
// against a snapshot of the last one, keyed by program and parameters, so destroying a program
// must also drop its snapshot.
constexpr int kVertexProgramSlot = 1;
} // namespace

// Reads only slot 1 of each array, and any of the three arrays may be null. No byte count comes
// with the buffers, so the size limit passed on is the largest size_t and the buffer has to fit
// the parameters.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* params[],
                                         const uint8_t* const buffers[])
{
    GpuProgram* program = programs != nullptr ? programs[kVertexProgramSlot] : nullptr;
    if (program == nullptr || program->GetKind() != kGpuProgramKindGLSL)
    {
        // Both are cleared together, so no parameters of an earlier program stay behind without
        // it.
        m_ActiveGlslProgram = nullptr;
        m_ActiveParams = nullptr;
        return;
    }
    m_ActiveGlslProgram = static_cast<GlslGpuProgramGLES*>(program);
    m_ActiveParams = params != nullptr ? params[kVertexProgramSlot] : nullptr;
    if (m_ActiveParams != nullptr)
        m_ActiveGlslProgram->ApplyParameterBuffer(*this, *m_ActiveParams,
                                                  buffers != nullptr ? buffers[kVertexProgramSlot] : nullptr,
                                                  std::numeric_limits<size_t>::max());
    else
        BindProgram(m_ActiveGlslProgram->GetProgram(), m_ActiveGlslProgram->UsesPatches(),
                    m_ActiveGlslProgram->GetPatchVertices());
    m_DirtyMask |= 7;
}

void GfxDeviceGLES::SetShaderProperties(const ShaderPropertySheet& properties)
{
    if (m_ActiveGlslProgram == nullptr || m_ActiveParams == nullptr)
        return;
    // The scratch storage is a member shared by all calls; clearing it first keeps the previous
    // sheet's values out of the size passed below.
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
    if (program != nullptr && program == m_ActiveGlslProgram)
    {
        m_ActiveGlslProgram = nullptr;
        m_ActiveParams = nullptr;
    }
    // The snapshot holds a bare address. If it stayed, a new program allocated at the same address
    // could match it and miss its first matrices.
    ForgetBuiltinMatrixUpload(program);
    delete program;
}

void GfxDeviceGLES::SetConstantBufferInfo(int id, int size)
{
    m_ConstantBuffers.Add(id, size);
}

// Example: if only the view moved, changed is 2, which meets the needs 7, 3, 3 and 3 of entries 0,
// 1, 4 and 5, while world and inverse world (needs 1) are skipped.
void GfxDeviceGLES::UploadBuiltinMatrices()
{
    if (m_ActiveGlslProgram == nullptr || m_ActiveParams == nullptr)
        return;
    const Matrix4x4f& view = m_BuiltinParamValues.Matrix(kShaderMatView);
    BuiltinMatrixUpload& last = m_LastMatrixUpload;
    // Bit 1 world, 2 view, 4 projection changed since the last upload; another program takes every matrix.
    uint32_t changed = 7;
    if (last.program == m_ActiveGlslProgram && last.params == m_ActiveParams)
    {
        changed = 0;
        // The comparison is bitwise: 0 and -0 count as different, which costs one extra upload,
        // and a NaN with unchanged bits counts as equal.
        if (std::memcmp(last.world.m_Data, m_World.m_Data, sizeof(m_World.m_Data)) != 0)
            changed |= 1;
        if (std::memcmp(last.view.m_Data, view.m_Data, sizeof(view.m_Data)) != 0)
            changed |= 2;
        if (std::memcmp(last.projection.m_Data, m_Projection.m_Data, sizeof(m_Projection.m_Data)) != 0)
            changed |= 4;
        if (changed == 0)
            return;
    }
    last.program = m_ActiveGlslProgram;
    last.params = m_ActiveParams;
    last.world = m_World;
    last.view = view;
    last.projection = m_Projection;
    // Model-view-projection, model-view, world, inverse world, transposed and inverse-transposed model-view,
    // each computed only when the program has it and a matrix it depends on changed. The world-view matrix
    // is current here (BeforeDrawCall).
    const uint32_t needs[6] = {7, 3, 1, 1, 3, 3};
    for (int i = 0; i < 6; ++i)
    {
        const GpuProgramParameters::BuiltinMatrixParameter& entry = m_ActiveParams->GetBuiltinMatrix(i);
        // A negative index means the program does not use this matrix.
        if (entry.index < 0 || (changed & needs[i]) == 0)
            continue;
        Matrix4x4f value;
        switch (i)
        {
        case 0:
            MultiplyMatrices4x4(m_Projection, m_WorldView, value);
            break;
        case 1:
            value = m_WorldView;
            break;
        case 2:
            value = m_World;
            break;
        case 3:
            InvertMatrix4x4Affine(m_World, value);
            break;
        case 4:
            Simd::TransposeMatrix4x4f(m_WorldView, value);
            break;
        default:
        {
            // Inversion comes before the transpose because transposing moves the translation into
            // the last row, and the result would no longer be affine.
            Matrix4x4f inverse;
            InvertMatrix4x4Affine(m_WorldView, inverse);
            Simd::TransposeMatrix4x4f(inverse, value);
            break;
        }
        }
        if (entry.constantBuffer == 0)
        {
            // glUniform writes to the program in use, so the active program must already be bound
            // here.
            m_Dispatch.gl.glUniformMatrix4fv(entry.index, 1, GL_FALSE, value.m_Data);
            continue;
        }
        // The low 16 bits are the buffer's id and the high bits a further key: 0x00020005 looks up
        // 5 with 2. If no shadow is found, the matrix is skipped.
        const int shadow = m_ConstantBuffers.Find(entry.constantBuffer & 0xFFFF, -1, entry.constantBuffer >> 16);
        if (shadow >= 0)
            m_ConstantBuffers.Write(shadow, entry.index, value.m_Data, 64);
    }
}

void GfxDeviceGLES::ForgetBuiltinMatrixUpload(const GpuProgram* program)
{
    // A null program never equals the active one, so the next upload sends every matrix.
    if (program != nullptr && m_LastMatrixUpload.program == program)
        m_LastMatrixUpload.program = nullptr;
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
