/*
 * Builds a runtime sub-program from a parsed variant: the constructor takes the code and keywords,
 * then the channel map and parameter table are filled in place. The GPU program is not created
 * here; that waits for SubProgram::EnsureGpuProgram, which may replace both tables. The caller
 * receives the new object.
 */
#include "Runtime/Shaders/Rendering/SubProgramFromParsed.h"

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"

namespace Lumenkit
{
SubProgram* CreateSubProgramFromParsed(const ParsedSubProgram& parsed, const std::string& shaderName,
                                       GpuProgramParameters::NameList* propertyNames)
{
    SubProgram* subProgram = QUARN_NEW(SubProgram, kMemShader)(parsed.programType, parsed.code.data(),
                                                                 parsed.code.size(), parsed.keywords, shaderName,
                                                                 propertyNames);
    VertexChannelMap& channels = subProgram->GetChannels();
    // A target is bound when its mask bit is set and its channel is not negative. Mask 0b101 with
    // channels[0] = 0 and channels[2] = 3 gives Bind(0, 0) and Bind(3, 2).
    if (parsed.bindings.targetMask == 0)
        channels.Bind(0, 0);
    else
        for (int target = 0; target < kChannelBindingTargetCount; ++target)
            if ((parsed.bindings.targetMask >> target & 1) != 0 && parsed.bindings.channels[target] >= 0)
                channels.Bind(parsed.bindings.channels[target], target);
    // Merged with OR so that bits already in the mask survive.
    channels.sourceMask |= parsed.bindings.sourceMask;

    GpuProgramParameters& params = subProgram->GetParams();
    // The -1 marks parameters outside any constant buffer; those inside one pass the index
    // AddConstantBuffer returned, so the buffer has to be added before its members.
    for (const ParsedSubProgram::VectorParam& v : parsed.vectors)
        params.AddVectorParam(v.index, v.dataType, v.columns, v.name.c_str(), -1, propertyNames);
    for (const ParsedSubProgram::MatrixParam& m : parsed.matrices)
        params.AddMatrixParam(m.index, m.dataType, m.name.c_str(), m.rows, 4, -1, propertyNames);
    for (const ParsedSubProgram::ConstantBuffer& cb : parsed.constantBuffers)
    {
        // The first binding with the buffer's name wins.
        int32_t bindPoint = -1;
        for (const ParsedSubProgram::ConstantBufferBinding& binding : parsed.constantBufferBindings)
            if (binding.name == cb.name)
            {
                bindPoint = binding.bindPoint;
                break;
            }
        // Rounds up to a multiple of 16: 20 + 15 = 35 becomes 32, while 16 stays 16. The table and
        // the device must be given this same size.
        const int32_t size = int32_t((int64_t(cb.size) + 15) & ~int64_t(15));
        const int index = params.AddConstantBuffer(cb.name.c_str(), size, bindPoint);
        GetGfxDevice().SetConstantBufferInfo(FastPropertyName::IndexOf(cb.name.c_str()), size);
        for (const ParsedSubProgram::VectorParam& v : cb.vectors)
            params.AddVectorParam(v.index, v.dataType, v.columns, v.name.c_str(), index, propertyNames);
        for (const ParsedSubProgram::MatrixParam& m : cb.matrices)
            params.AddMatrixParam(m.index, m.dataType, m.name.c_str(), m.rows, 4, index, propertyNames);
    }
    for (const ParsedSubProgram::TextureParam& t : parsed.textures)
        params.AddTextureParam(t.index, t.sampler, t.name.c_str(), t.dimension, propertyNames);
    for (const ParsedSubProgram::BufferParam& b : parsed.buffers)
        params.AddBufferParam(b.index, b.name.c_str(), propertyNames, 0, 0);
    return subProgram;
}
} // namespace Lumenkit
